// The tutorial's template: one card at the bottom of the view per step, in the order of the
// TutorialState steps (turning, the gates, which gate, the legend, the first gate). The second
// card comes with the radar switched on (where a level has one) and the third with the legend. Cards change by
// themselves every 4 seconds; a bar along each card's bottom edge shows the time left.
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
  // Each card names only what the level shows: the gates in the world, the counter and the
  // clock, the legend. (A radar card belongs here once the levels carry a radar.)
  const Step steps[] = {
      {"Turns", "FLYING",
       "Hold LEFT or RIGHT to turn, UP or DOWN to climb and dive. Keyboard: A and D turn, K climbs, I dives, "
       "J and L roll, W and S set the speed.",
       TutorialPicture::Turns},
      {"Checkpoints", "FLY THROUGH THE GATES",
       "Fly through every gate in order before the clock runs out. The counter at the top shows your progress.",
       TutorialPicture::Gates},
      {"Gates", "WHICH GATE",
       "The gate to fly through now is the solid yellow ring with arrows. The dashed ring is the one after it.",
       TutorialPicture::FirstGate},
      {"Legend", "THE LEGEND",
       "The legend on the left names what you meet: solid yellow the gate now, dashed white the next, red a mine.",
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
