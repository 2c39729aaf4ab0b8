// The controls page: four tabs (keyboard, gamepad, tilt, display) over one panel; each scheme's
// tab starts with its pitch inversion and its sensitivity (a stepper over a track, 0.5x to 2x),
// then its bindings; a line for what a remap waits for; RESTORE DEFAULTS and BACK at the
// bottom. The tilt calibration popup: the live indicator on the left (the dot is the tilt as
// the plane gets it, the box in the middle the dead zone), its settings on the right.
#include "content/screens/menus/controls_layout.h"

#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/controls_page.h"
#include "src/menus/tilt_calibration_screen.h"

namespace content {

namespace ui = eng::ui;
using ui::anchor::TopLeft;

namespace {

constexpr eng::Vec2 kPanel{1120, 660};
constexpr float kRow = 56;

ui::Text* rowLabel(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 pos,
                   float width = 300) {
  return ui::label(parent, name, text, ui::at(TopLeft, pos, {width, kRow}), 26, ui::theme().text,
                   ui::TextAnchor::MiddleLeft);
}

ui::Button* smallButton(eng::GameObject* parent, const std::string& name, const std::string& text, eng::Vec2 pos,
                        eng::Vec2 size, ui::Text** label = nullptr) {
  auto* b = ui::button(parent, name, text, ui::at(TopLeft, pos, size));
  auto* t = b->gameObject().getComponentInChildren<ui::Text>(true);
  if (t) t->fontSize = 24;
  if (label) *label = t;
  return b;
}

// Invert switch and sensitivity stepper along the top of a scheme's tab.
void schemeRow(eng::GameObject* section, ControlsPage::SchemeRow& row) {
  rowLabel(section, "InvertLabel", "INVERT PITCH", {20, 0}, 240);
  ui::Text* t = nullptr;
  row.invert = smallButton(section, "Invert", "OFF", {270, 0}, {150, kRow}, &t);
  row.invertText = t;
  rowLabel(section, "SensitivityLabel", "SENSITIVITY", {480, 0}, 220);
  row.less = smallButton(section, "Less", "-", {700, 0}, {kRow, kRow});
  auto* track = ui::panel(section, "Track", ui::at(TopLeft, {766, -21}, {170, 14}), {1, 1, 1, 0.18f});
  track->raycastTarget = false;
  auto* fill = ui::panel(&track->gameObject(), "Fill", ui::fill(), menus::gameYellow());
  fill->raycastTarget = false;
  fill->type = ui::ImageType::Filled;
  row.fill = fill;
  row.more = smallButton(section, "More", "+", {946, 0}, {kRow, kRow});
  row.value = ui::label(section, "Value", "1.0x", ui::at(TopLeft, {1006, 0}, {74, kRow}), 24, ui::theme().text,
                        ui::TextAnchor::MiddleLeft);
}

// One binding: the action's name and the button that shows (and remaps) its key.
ui::Button* binding(eng::GameObject* section, const std::string& action, int index, int columnRows, float top,
                    ui::Text** text) {
  const int col = index / columnRows, row = index % columnRows;
  const float x = 20.0f + 540.0f * col, y = top - 62.0f * row;
  rowLabel(section, "Label" + std::to_string(index), action, {x, y}, 280);
  return smallButton(section, "Bind" + std::to_string(index), "-", {x + 300, y}, {200, 52}, text);
}

}  // namespace

eng::GameObject* makeControlsPageTemplate(eng::World& w, ui::Button* openButton) {
  auto parts = menus::popup(w, "ControlsPage", layers::kControlsPage, "CONTROLS", kPanel);
  if (auto* bg = parts.panel->getComponent<ui::Image>()) bg->color.a = 1.0f;  // opens over settings
  auto* page = parts.root->addComponent<ControlsPage>();
  page->openButton = openButton;

  const char* tabs[] = {"KEYBOARD", "GAMEPAD", "TILT", "DISPLAY"};
  for (int i = 0; i < ControlsPage::kTabs; ++i) {
    page->tabButtons[i] = ui::button(parts.panel, std::string("Tab") + tabs[i], tabs[i],
                                     ui::at(ui::anchor::Top, {-375.0f + 250.0f * i, -80}, {230, 56}));
    page->sections[i] =
        ui::node(parts.panel, std::string(tabs[i]) + "Section", ui::at(ui::anchor::Top, {0, -156}, {1080, 370}));
  }

  // Keyboard: the eight flight keys and the view key, in two columns.
  eng::GameObject* keys = page->sections[0].get();
  schemeRow(keys, page->schemes[static_cast<int>(InputScheme::Keyboard)]);
  for (int i = 0; i < kFlightActions; ++i) {
    ui::Text* t = nullptr;
    page->keyButtons[i] = binding(keys, actionName(static_cast<FlightAction>(i)), i, 5, -72, &t);
    page->keyTexts[i] = t;
  }

  // Gamepad: its presence, then its six controls.
  eng::GameObject* pad = page->sections[1].get();
  schemeRow(pad, page->schemes[static_cast<int>(InputScheme::Gamepad)]);
  page->padStatus = ui::label(pad, "Status", "", ui::at(TopLeft, {20, -64}, {1040, 40}), 22, {1, 1, 1, 0.7f},
                              ui::TextAnchor::MiddleLeft);
  for (int i = 0; i < kPadActions; ++i) {
    ui::Text* t = nullptr;
    page->padButtons[i] = binding(pad, actionName(static_cast<PadAction>(i)), i, 3, -112, &t);
    page->padTexts[i] = t;
  }

  // Tilt: its tuning and the way to the calibration.
  eng::GameObject* tilt = page->sections[2].get();
  schemeRow(tilt, page->schemes[static_cast<int>(InputScheme::Tilt)]);
  page->calibrateButton =
      ui::button(tilt, "Calibrate", "CALIBRATE TILT", ui::at(ui::anchor::Top, {0, -110}, {420, 64}));
  ui::label(tilt, "Hint", "NEUTRAL ANGLE, DEAD ZONE AND RESPONSE CURVE.\nWITHOUT A TILT SENSOR THE MOUSE STANDS IN.",
            ui::at(ui::anchor::Top, {0, -196}, {900, 80}), 22, {1, 1, 1, 0.75f});

  // Display: the marks' palette and the HUD's size.
  eng::GameObject* display = page->sections[3].get();
  rowLabel(display, "PaletteLabel", "MARK COLOURS", {120, 0}, 320);
  ui::Text* t = nullptr;
  page->paletteButton = smallButton(display, "Palette", "-", {520, 0}, {340, kRow}, &t);
  page->paletteText = t;
  rowLabel(display, "HudLabel", "HUD SIZE", {120, -80}, 320);
  page->hudButton = smallButton(display, "HudScale", "-", {520, -80}, {340, kRow}, &t);
  page->hudText = t;
  ui::label(
      display, "Hint",
      "GATES AND RADAR MARKS DIFFER BY SHAPE AS WELL AS COLOUR:\nSOLID RING WITH ARROWS = NOW, DASHED RING = NEXT.",
      ui::at(ui::anchor::Top, {0, -180}, {1000, 80}), 22, {1, 1, 1, 0.75f});

  page->prompt =
      ui::label(parts.panel, "Prompt", "", ui::at(ui::anchor::Bottom, {0, 100}, {1040, 36}), 24, menus::gameYellow());
  page->restoreButton =
      ui::button(parts.panel, "Restore", "RESTORE DEFAULTS", ui::at(ui::anchor::BottomLeft, {40, 28}, {340, 64}));
  page->closeButton = ui::button(parts.panel, "Close", "BACK", ui::at(ui::anchor::BottomRight, {-40, 28}, {340, 64}));
  menus::keyboardUse(parts.root, page->closeButton.get(), page->tabButtons[0].get());
  return parts.root;
}

eng::GameObject* makeTiltCalibrationTemplate(eng::World& w) {
  auto parts = menus::popup(w, "TiltCalibration", layers::kCalibration, "TILT CALIBRATION", {960, 600});
  if (auto* bg = parts.panel->getComponent<ui::Image>()) bg->color.a = 1.0f;
  auto* screen = parts.root->addComponent<TiltCalibrationScreen>();

  // The indicator: a square field, cross hairs, the dead-zone box and the dot.
  auto* field = ui::panel(parts.panel, "Field", ui::at(ui::anchor::Left, {60, 10}, {300, 300}), {1, 1, 1, 0.08f});
  field->raycastTarget = false;
  screen->field = &field->gameObject();
  auto* f = &field->gameObject();
  ui::panel(f, "Horizontal", ui::centered({300, 2}), {1, 1, 1, 0.3f})->raycastTarget = false;
  ui::panel(f, "Vertical", ui::centered({2, 300}), {1, 1, 1, 0.3f})->raycastTarget = false;
  auto* dead = ui::panel(f, "DeadZone", ui::centered({36, 36}), {1, 1, 1, 0.22f});
  dead->raycastTarget = false;
  screen->deadZone = &dead->gameObject();
  auto* dot = ui::panel(f, "Dot", ui::centered({26, 26}), menus::gameYellow());
  dot->raycastTarget = false;
  screen->dot = &dot->gameObject();

  const float x = 420;
  screen->neutralButton = ui::button(parts.panel, "SetNeutral", "SET NEUTRAL", ui::at(TopLeft, {x, -110}, {480, 64}));
  const auto stepper = [&](const char* name, const char* text, float y, eng::Ref<ui::Button>& less,
                           eng::Ref<ui::Button>& more, eng::Ref<ui::Text>& value) {
    rowLabel(parts.panel, std::string(name) + "Label", text, {x, y}, 200);
    less = smallButton(parts.panel, std::string(name) + "Less", "-", {x + 210, y}, {kRow, kRow});
    value = ui::label(parts.panel, std::string(name) + "Value", "", ui::at(TopLeft, {x + 272, y}, {140, kRow}), 24);
    more = smallButton(parts.panel, std::string(name) + "More", "+", {x + 418, y}, {kRow, kRow});
  };
  stepper("DeadZone", "DEAD ZONE", -200, screen->deadLess, screen->deadMore, screen->deadText);
  stepper("Curve", "RESPONSE", -276, screen->curveLess, screen->curveMore, screen->curveText);
  screen->status =
      ui::label(parts.panel, "Status", "", ui::at(ui::anchor::Bottom, {0, 104}, {900, 40}), 22, menus::gameYellow());
  screen->closeButton = ui::button(parts.panel, "Close", "DONE", ui::at(ui::anchor::BottomRight, {-40, 28}, {300, 64}));
  menus::keyboardUse(parts.root, screen->closeButton.get(), screen->neutralButton.get());
  return parts.root;
}

}  // namespace content
