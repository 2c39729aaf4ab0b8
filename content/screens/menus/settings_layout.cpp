// The settings popup: the sound switch with its two faces, the control scheme as two halves of
// one button with the pending one marked, the best-run ghost switch, then ad removal and restoring purchases, rate and
// close.
#include "content/boot/boot_templates.h"
#include "content/screens/layers.h"
#include "content/screens/menus/controls_layout.h"
#include "content/screens/menus/menu_layout.h"
#include "src/menus/settings.h"

namespace content {

namespace ui = eng::ui;

namespace {

constexpr eng::Vec2 kPanel{760, 580};
constexpr float kEdge = 40;  // in from the panel's sides

// A face filling its button: a coloured plate with its word; the pointer goes through to the
// button under it.
eng::GameObject* face(eng::GameObject* parent, const std::string& name, const std::string& word, const ui::Place& p,
                      eng::Color plate, eng::Color ink) {
  ui::Image* bg = ui::panel(parent, name, p, plate);
  bg->raycastTarget = false;
  ui::label(&bg->gameObject(), "Text", word, ui::fill(4), 28, ink);
  return &bg->gameObject();
}

ui::Text* rowLabel(eng::GameObject* panel, const std::string& name, const std::string& text, float y) {
  return ui::label(panel, name, text, ui::at(ui::anchor::TopLeft, {kEdge, y}, {300, 64}), 30, ui::theme().text,
                   eng::ui::TextAnchor::MiddleLeft);
}

void setFont(ui::Button* b, float size) {
  if (auto* t = b->gameObject().getComponentInChildren<ui::Text>(true)) t->fontSize = size;
}

}  // namespace

eng::GameObject* makeSettingsTemplate(eng::World& w) {
  auto parts = menus::popup(w, "Settings", layers::kSettings, "SETTINGS", kPanel);
  auto* settings = parts.root->addComponent<Settings>();
  // Opaque: it opens over other popups (the pause dialog, plane selection), whose words must not
  // read through it.
  if (auto* bg = parts.panel->getComponent<eng::ui::Image>()) bg->color.a = 1.0f;
  const eng::Color yellow = menus::gameYellow();
  const eng::Color dark{0.05f, 0.05f, 0.05f, 1};
  const eng::Color grey{0.22f, 0.24f, 0.28f, 1};

  // Sound and music: one switch.
  rowLabel(parts.panel, "SoundLabel", "SOUND & MUSIC", -104);
  auto* sound = ui::button(parts.panel, "Sound", "", ui::at(ui::anchor::TopRight, {-kEdge, -104}, {300, 64}));
  settings->soundButton = sound;
  settings->soundOn = face(&sound->gameObject(), "On", "ON", ui::fill(), yellow, dark);
  settings->soundOff = face(&sound->gameObject(), "Off", "OFF", ui::fill(), grey, ui::theme().text);

  // The control scheme: both choices on one button, the pending one lit.
  rowLabel(parts.panel, "ControlsLabel", "CONTROLS", -188);
  auto* controls = ui::button(parts.panel, "Controls", "", ui::at(ui::anchor::TopRight, {-kEdge, -188}, {300, 64}));
  settings->controlsButton = controls;
  auto* c = &controls->gameObject();
  const ui::Place left = ui::at(ui::anchor::StretchLeft, {0, 0}, {150, 0});
  const ui::Place right = ui::at(ui::anchor::StretchRight, {0, 0}, {150, 0});
  ui::label(c, "TouchText", "TOUCH", left, 26, {1, 1, 1, 0.6f});
  ui::label(c, "TiltText", "TILT", right, 26, {1, 1, 1, 0.6f});
  settings->touch = face(c, "Touch", "TOUCH", left, yellow, dark);
  settings->tilt = face(c, "Tilt", "TILT", right, yellow, dark);

  // The best run's ghost: a switch like the sound's.
  rowLabel(parts.panel, "GhostLabel", "BEST-RUN GHOST", -272);
  auto* ghost = ui::button(parts.panel, "Ghost", "", ui::at(ui::anchor::TopRight, {-kEdge, -272}, {300, 64}));
  settings->ghostButton = ghost;
  settings->ghostOn = face(&ghost->gameObject(), "On", "ON", ui::fill(), yellow, dark);
  settings->ghostOff = face(&ghost->gameObject(), "Off", "OFF", ui::fill(), grey, ui::theme().text);

  // Purchases.
  auto* removeAds =
      ui::button(parts.panel, "RemoveAds", "REMOVE ADS", ui::at(ui::anchor::TopLeft, {kEdge, -370}, {330, 64}));
  setFont(removeAds, 26);
  settings->removeAdsButton = removeAds;
  settings->removeAdsText = removeAds->gameObject().getComponentInChildren<ui::Text>(true);
  auto* restore =
      ui::button(parts.panel, "Restore", "RESTORE PURCHASES", ui::at(ui::anchor::TopRight, {-kEdge, -370}, {330, 64}));
  setFont(restore, 24);
  settings->restoreButton = restore;

  settings->rateButton =
      ui::button(parts.panel, "Rate", "RATE", ui::at(ui::anchor::BottomLeft, {kEdge, 32}, {210, 64}));
  // Keys, gamepad, tilt calibration and the accessibility settings: a page of their own.
  auto* controlsPage =
      ui::button(parts.panel, "ControlsPage", "CONTROLS", ui::at(ui::anchor::Bottom, {0, 32}, {210, 64}));
  makeControlsPageTemplate(w, controlsPage);
  makeTiltCalibrationTemplate(w);
  settings->closeButton =
      ui::button(parts.panel, "Close", "CLOSE", ui::at(ui::anchor::BottomRight, {-kEdge, 32}, {210, 64}));
  menus::keyboardUse(parts.root, settings->closeButton.get(), sound);
  return parts.root;
}

}  // namespace content
