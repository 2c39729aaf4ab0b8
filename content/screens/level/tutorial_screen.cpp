// The tutorial's template: one card at the bottom of the view per step, in the order of the
// TutorialState steps (turning, the gates, the radar, the legend, the first gate). The second
// card comes with the radar switched on and the third with the legend, so each card talks
// about what has just appeared. Cards change by themselves every 4 seconds; a bar along each
// card's bottom edge shows the time left.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/level/level_screen_layout.h"
#include "content/screens/level/tutorial_art.h"
#include "engine/core/world.h"
#include "src/level/loading_bar.h"
#include "src/level/tutorial_manager.h"

namespace content {

namespace ui = eng::ui;
using levelui::TutorialPicture;

eng::GameObject* makeTutorialTemplate(eng::World& w) {
  auto* root = ui::canvas(w, "Tutorial", layers::kTutorial);
  auto* tutorial = root->addComponent<TutorialManager>();
  struct Step {
    const char* name;
    const char* title;
    const char* text;
    TutorialPicture picture;
  };
  const Step steps[] = {
      {"Turns", "TURNING", "Hold LEFT or RIGHT to turn, UP or DOWN to climb and dive. On a keyboard: A, D, W and S.",
       TutorialPicture::Turns},
      {"Checkpoints", "FLY THROUGH THE GATES",
       "Fly through every gate in order before the clock runs out. They show on your radar.", TutorialPicture::Gates},
      {"Radar", "YOUR RADAR", "The radar shows the gates around you. The legend on the left tells its marks apart.",
       TutorialPicture::Radar},
      {"Legend", "THE LEGEND",
       "Solid yellow: the gate to fly through now. Hollow white: the one after it. Red: a mine.",
       TutorialPicture::Legend},
      {"CP1", "YOUR FIRST GATE", "Your first gate is straight ahead. Steer for the solid yellow ring!",
       TutorialPicture::FirstGate},
  };
  const int count = static_cast<int>(std::size(steps));
  for (int i = 0; i < count; ++i) {
    const Step& s = steps[i];
    auto* card = ui::panel(root, s.name, ui::at(ui::anchor::Bottom, {0, 128}, {820, 200}), ui::theme().panel);
    card->raycastTarget = false;  // the view behind stays the player's while a card is up
    auto* go = &card->gameObject();
    ui::image(go, "Picture", ui::at(ui::anchor::Left, {20, 0}, {160, 160}), levelui::tutorialPicture(s.picture))
        ->raycastTarget = false;
    ui::label(go, "Title", s.title, ui::at(ui::anchor::TopLeft, {200, -16}, {600, 44}), 34, levelui::yellow(),
              ui::TextAnchor::MiddleLeft);
    ui::label(go, "Text", s.text, ui::at(ui::anchor::TopLeft, {200, -64}, {596, 100}), 25, eng::Color::white(),
              ui::TextAnchor::UpperLeft);
    ui::label(go, "Step", std::to_string(i + 1) + "/" + std::to_string(count),
              ui::at(ui::anchor::TopRight, {-16, -16}, {80, 30}), 20, {1, 1, 1, 0.6f}, ui::TextAnchor::MiddleRight);
    auto* bar = ui::panel(go, "Timer", ui::at(ui::anchor::StretchBottom, {0, 0}, {0, 6}), levelui::yellow());
    bar->type = ui::ImageType::Filled;
    auto* lb = go->addComponent<LoadingBar>();
    lb->fill = bar;
    lb->seconds = 4.0f;
    tutorial->panels.push_back(go);
  }
  return root;
}

}  // namespace content
