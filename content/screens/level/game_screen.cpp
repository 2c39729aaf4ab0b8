// The game manager's template: the attempt controller on a root that stays active for the whole
// run, and below it the in-level screen (GameManager and GameView on its canvas, shown only
// while a level is on screen).
//
// Layout, at the 1280x720 reference: the level's name top left with the map legend beside it
// and the notifications under it (notifications.cpp), the countdown top centre, the gate
// counter and the pause button top right with the radar under them, the speed between the
// flight controls at the bottom; result cards in the middle. The middle of the screen stays
// clear for the plane and the gates ahead. Nothing sits in the outer 24 units, so 20:9 phones
// with rounded corners keep every control.
#include <tuple>

#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/level/ghost_race_layout.h"
#include "content/screens/level/level_screen_layout.h"
#include "engine/core/world.h"
#include "src/hud/hud_scale.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/loading_bar.h"
#include "src/level/mark_colours.h"

namespace content {

namespace ui = eng::ui;
using namespace levelui;

namespace {

// A mark's shape for the legend, in its kind's colour (MarkColours keeps the palette's): a thick
// solid ring for the gate now, a broken ring for the next, an X for a mine. Read by shape alone
// as well as by colour.
void markSwatch(eng::GameObject* row, MarkKind kind, MarkColours& colours) {
  auto* box = ui::node(row, "Swatch", ui::at(ui::anchor::Left, {0, 0}, {20, 20}));
  auto& list = colours.marks[static_cast<int>(kind)];
  const auto part = [&](const char* name, const ui::Place& p) {
    auto* img = ui::panel(box, name, p, {1, 1, 1, 1});
    img->raycastTarget = false;
    list.push_back(img);
    return img;
  };
  switch (markStyle(MarkPalette::Standard, kind).shape) {
    case MarkShape::SolidRingWithArrows:
      part("Top", ui::at(ui::anchor::StretchTop, {0, 0}, {0, 5}));
      part("Bottom", ui::at(ui::anchor::StretchBottom, {0, 0}, {0, 5}));
      part("Left", ui::at(ui::anchor::StretchLeft, {0, 0}, {5, 0}));
      part("Right", ui::at(ui::anchor::StretchRight, {0, 0}, {5, 0}));
      break;
    case MarkShape::DashedRing:
      for (const auto& a : {ui::anchor::TopLeft, ui::anchor::TopRight, ui::anchor::BottomLeft, ui::anchor::BottomRight})
        part("Dash", ui::at(a, {0, 0}, {7, 7}));
      break;
    case MarkShape::Cross:
      for (float angle : {45.0f, -45.0f})
        part("Bar", ui::centered({25, 5}))->gameObject().transform().setLocalEulerAngles({0, 0, angle});
      break;
  }
}

// The map legend: a compact key in the top bar, between the level's name and the
// clock, so that nothing hangs down into the sky ahead where the gates come into view.
eng::GameObject* legend(eng::GameObject* parent) {
  auto* panel = &ui::panel(parent, "LegendPanel", ui::at(ui::anchor::TopLeft, {250, -20}, {274, 80}), ui::theme().panel)
                     ->gameObject();
  auto* colours = panel->addComponent<MarkColours>();
  struct Row {
    const char* name;
    const char* text;
    MarkKind kind;
    eng::Vec2 at;
  };
  // What the player meets in the world (no radar marks: the levels carry no radar yet).
  const Row rows[] = {{"Current", "CURRENT GATE", MarkKind::Current, {10, -8}},
                      {"Next", "NEXT GATE", MarkKind::Next, {10, -44}},
                      {"Mine", "MINE", MarkKind::Mine, {184, -8}}};
  for (const Row& r : rows) {
    auto* row = ui::node(panel, r.name, ui::at(ui::anchor::TopLeft, r.at, {176, 28}));
    markSwatch(row, r.kind, *colours);
    ui::label(row, "Text", r.text, ui::at(ui::anchor::Left, {28, 0}, {148, 28}), 17, {1, 1, 1, 1},
              ui::TextAnchor::MiddleLeft);
  }
  return panel;
}

// Near the play area's edge: a red-edged banner above the speed, clear of the gates ahead, with
// the distance left and an arrow that turns to point the way back.
eng::GameObject* areaWarning(eng::GameObject* parent, GameView& view) {
  auto* frame = ui::panel(parent, "AreaWarningPanel", ui::at(ui::anchor::Bottom, {0, 100}, {580, 96}), danger());
  frame->raycastTarget = false;
  auto* inner = ui::panel(&frame->gameObject(), "Inner", ui::centered({572, 88}), {0.06f, 0.03f, 0.03f, 0.9f});
  inner->raycastTarget = false;
  view.areaWarningText =
      ui::label(&inner->gameObject(), "Text", "TURN BACK!", ui::at(ui::anchor::Left, {100, 0}, {460, 80}), 26,
                {1, 1, 1, 1}, ui::TextAnchor::MiddleLeft);
  auto* arrow = ui::node(&inner->gameObject(), "Arrow", ui::centered({70, 70}, {-236, 0}));
  for (auto [name, size, pos, deg] : {std::tuple{"Shaft", eng::Vec2{10, 46}, eng::Vec2{0, -8}, 0.0f},
                                      std::tuple{"Head L", eng::Vec2{10, 30}, eng::Vec2{-9, 14}, -40.0f},
                                      std::tuple{"Head R", eng::Vec2{10, 30}, eng::Vec2{9, 14}, 40.0f}}) {
    auto* bar = ui::panel(arrow, name, ui::centered(size, pos), danger());
    bar->raycastTarget = false;
    bar->gameObject().transform().setLocalRotation(eng::math::euler(0, 0, deg));
  }
  view.areaWarningArrow = arrow;
  return &frame->gameObject();
}

eng::GameObject* loadingCover(eng::GameObject* parent, GameView& view) {
  auto* cover = &ui::panel(parent, "LoadingPanel", ui::fill(), {0.03f, 0.04f, 0.07f, 1})->gameObject();
  ui::label(cover, "Caption", "GET READY", ui::centered({700, 40}, {0, 96}), 28, {1, 1, 1, 0.7f});
  view.levelNumberB = ui::label(cover, "LevelName", "", ui::centered({800, 90}, {0, 30}), 72, yellow());
  ui::label(cover, "Hint", "FLY THROUGH EVERY GATE BEFORE THE CLOCK RUNS OUT", ui::centered({1000, 40}, {0, -40}), 24);
  ui::panel(cover, "BarBack", ui::centered({420, 10}, {0, -110}), {1, 1, 1, 0.15f});
  auto* bar = ui::panel(cover, "Bar", ui::centered({420, 10}, {0, -110}), yellow());
  bar->type = ui::ImageType::Filled;
  bar->fillAmount = 0;
  auto* lb = cover->addComponent<LoadingBar>();
  lb->fill = bar;
  lb->seconds = 1.0f;
  return cover;
}

}  // namespace

eng::GameObject* makeGameManagerTemplate(eng::World& w) {
  auto* root = w.createObject("GameManager");
  auto* controller = root->addComponent<GameController>();

  // Above the flight controls (5) and the notifications (6): a result card covers the controls.
  auto* screen = ui::canvas(w, "GameView", layers::kGameView);
  screen->transform().setParent(&root->transform(), false);
  screen->addComponent<HudScaler>();  // the player's HUD size
  // GameManager before GameView: the view closes its own object while it registers.
  auto* manager = screen->addComponent<GameManager>();
  auto* view = screen->addComponent<GameView>();
  manager->controller = controller;
  manager->view = view;

  // Top bar.
  view->levelNumberA = readout(screen, "Level", "LEVEL", "", ui::at(ui::anchor::TopLeft, {24, -20}, {210, 80}), 32);
  view->time = readout(screen, "Time", "TIME", "00:00", ui::at(ui::anchor::Top, {0, -20}, {200, 80}), 44);
  view->checkpoints =
      readout(screen, "Gates", "GATES", "0/0", ui::at(ui::anchor::TopRight, {-120, -20}, {160, 80}), 40);
  view->pauseButton = ui::button(screen, "PauseButton", "II", ui::at(ui::anchor::TopRight, {-24, -20}, {80, 80}));
  view->pauseButton->navigable = false;  // Escape and the gamepad's Start pause; no focus rests on it in flight

  view->legendPanel = legend(screen);

  auto* controls = ui::node(screen, "TouchControlsPanel", ui::fill());
  view->touchControlsPanel = controls;
  auto* speedPill = ui::panel(controls, "Speed", ui::at(ui::anchor::Bottom, {0, 20}, {240, 64}), ui::theme().panel);
  speedPill->raycastTarget = false;
  view->kmhText = ui::label(&speedPill->gameObject(), "Value", "0 KMH", ui::fill(), 34);

  // Results.
  auto complete = resultCard(screen, "LevelCompletePanel", "LEVEL COMPLETE", yellow(), "");
  ui::label(complete.card, "Caption", "REWARD", ui::centered({400, 36}, {0, 30}), 26, {1, 1, 1, 0.8f});
  view->levelCompletionReward =
      ui::label(complete.card, "Reward", "$0", ui::centered({500, 90}, {0, -40}), 80, yellow());
  view->levelCompletePanel = complete.root;
  addGhostRace(root, screen, complete.card);
  view->levelFailedPanel =
      resultCard(screen, "LevelFailedPanel", "TIME'S UP", danger(), "The clock ran out before the last gate.").root;
  view->wastedPanel = resultCard(screen, "WastedPanel", "WASTED", danger(), "Your plane was destroyed.").root;
  auto revivable = resultCard(screen, "WastedPanelRevivable", "WASTED", danger(),
                              "Watch a video to fly on from your last checkpoint.", {680, 380});
  view->reviveButton =
      ui::button(revivable.card, "ReviveButton", "REVIVE", ui::at(ui::anchor::Bottom, {0, 28}, {300, 72}));
  revivable.root->setActive(false);
  view->wastedPanelRevivable = revivable.root;
  view->outOfAreaPanel =
      resultCard(screen, "OutOfAreaPanel", "OUT OF AREA", danger(), "You left the flight zone. The level restarts.")
          .root;

  view->areaWarningPanel = areaWarning(screen, *view);

  // Covers, last so that they are drawn over everything.
  auto* fading = ui::panel(screen, "FadingPanel", ui::fill(), eng::Color::black());
  view->fadingPanel = &fading->gameObject();
  view->fadingImage = fading;
  view->loadingPanel = loadingCover(screen, *view);
  return root;
}

}  // namespace content
