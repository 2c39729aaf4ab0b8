// Plane selection: the chosen plane turning in the open middle of the screen, over the menu's
// sky; the browse arrows at the sides; under the plane its name and three figures that compare
// it with the others; SELECT or the price in the middle of the bottom, the rewarded money at
// the left and the shop at the right.
//
// The screen's object holds its canvas and, beside it, the five display models, so both are
// shown and hidden together.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/boot/boot_templates.h"
#include "content/planes/display_plane.h"
#include "content/planes/plane_design.h"
#include "content/planes/planes.h"
#include "content/screens/layers.h"
#include "content/screens/menus/menu_layout.h"
#include "content/screens/menus/menu_stage.h"
#include "content/screens/menus/menu_widgets.h"
#include "src/data/records.h"
#include "src/flight/flight_envelope.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/vehicle_selection_parts.h"

namespace content {

namespace ui = eng::ui;
using menus::Icon;

namespace {

using Korvane::FighterGame::FlightEnvelope;
using Korvane::FighterGame::flightEnvelope;

// Top speed, how fast the nose comes round (the turn) and the roll rate, as the flight model
// flies them.
struct Figure {
  const char* name;
  float FlightEnvelope::*value;
  const char* unit;
};
constexpr Figure kFigures[] = {
    {"SPEED", &FlightEnvelope::maxSpeed, " km/h"},
    {"TURN", &FlightEnvelope::pitchRate, "\xC2\xB0/s"},
    {"ROLL", &FlightEnvelope::rollRate, "\xC2\xB0/s"},
};

float bestOf(float FlightEnvelope::*value) {
  float best = 0;
  for (int i = 0; i < planeCount(); ++i) best = std::max(best, flightEnvelope(i).*value);
  return best;
}

// The name and the three figures of plane i, each with a bar against the best of all planes.
eng::GameObject* planeInfo(eng::GameObject* parent, int i) {
  const PlaneDesign& d = planeDesign(i);
  auto* info = ui::node(parent, std::string(d.name) + " Info", ui::at(ui::anchor::Bottom, {0, 122}, {640, 118}));
  menus::roundedPanel(info, "Panel", ui::centered({640, 118}), menus::kPanelFill, 14)->raycastTarget = false;
  std::string name = d.name;
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  ui::label(info, "Name", name, ui::at(ui::anchor::Top, {0, -6}, {600, 44}), 36, menus::gameYellow());
  for (int k = 0; k < 3; ++k) {
    const Figure& f = kFigures[k];
    const float value = flightEnvelope(i).*f.value;
    auto* col = ui::node(info, f.name, ui::at(ui::anchor::BottomLeft, {20.0f + 204.0f * k, 10}, {192, 62}));
    ui::label(col, "Label", f.name, ui::at(ui::anchor::TopLeft, {0, 0}, {110, 26}), 18, {1, 1, 1, 0.7f},
              ui::TextAnchor::MiddleLeft);
    ui::label(col, "Value", std::to_string(static_cast<int>(std::lround(value))) + f.unit,
              ui::at(ui::anchor::TopRight, {0, 0}, {110, 26}), 20, eng::Color::white(), ui::TextAnchor::MiddleRight);
    ui::panel(col, "Track", ui::at(ui::anchor::BottomLeft, {0, 8}, {192, 12}), {1, 1, 1, 0.15f})->raycastTarget = false;
    auto* bar = ui::panel(col, "Bar", ui::at(ui::anchor::BottomLeft, {0, 8}, {192, 12}), menus::gameYellow());
    bar->raycastTarget = false;
    bar->type = ui::ImageType::Filled;
    bar->fillAmount = value / bestOf(f.value);
  }
  return info;
}

}  // namespace

eng::GameObject* makeVehicleSelectionTemplate(eng::World& w) {
  auto* root = w.createObject("VehicleSelection");
  auto* screen = root->addComponent<VehicleSelection>();

  // The models, turning slowly where the menu camera looks.
  auto* display = w.createObject("Display", &root->transform());
  display->transform().setPosition(menus::stage::kModelCentre);
  display->transform().setRotation(eng::math::euler(menus::stage::kLean, 0, 0));
  for (int i = 0; i < planeCount(); ++i) {
    auto* model = makeDisplayPlane(w, i);
    model->transform().setParent(&display->transform(), false);
    model->transform().setLocalRotation(eng::math::euler(0, menus::stage::kStartYaw, 0));
    // All shown at one length, so the smallest fills the middle and the largest clears the
    // arrows on a 4:3 screen; the figures under it tell the planes apart.
    model->transform().setLocalScale(eng::Vec3(menus::stage::kShownLength / planeDesign(i).length));
    auto* turn = model->addComponent<VehicleRotate>();
    turn->ForwardY = true;
    screen->vehicles.emplace_back(model);
  }

  auto* canvas = ui::canvas(w, "Canvas", layers::kMenuScreen);
  canvas->transform().setParent(&root->transform(), false);
  ui::label(canvas, "Title", "SELECT YOUR PLANE", ui::at(ui::anchor::Top, {0, -(72 + 14)}, {900, 48}), 36,
            menus::gameYellow());

  screen->previousVehicleButton =
      menus::iconButton(canvas, "Previous", Icon::Left, ui::at(ui::anchor::Left, {24, 40}, {80, 150}), 60);
  screen->nextVehicleButton =
      menus::iconButton(canvas, "Next", Icon::Right, ui::at(ui::anchor::Right, {-24, 40}, {80, 150}), 60);

  for (int i = 0; i < planeCount(); ++i) screen->vehicleInfos.emplace_back(planeInfo(canvas, i));

  // The action in the middle: SELECT for an owned plane, the price with a padlock otherwise.
  const auto action = ui::at(ui::anchor::Bottom, {0, 24}, {340, 84});
  screen->selectButton = menus::tileButton(canvas, "Select", "SELECT", action, UIData::kGameYellow, menus::kInk, 40);
  auto* unlock = menus::tileButton(canvas, "Unlock", "", action, {1.0f, 0.62f, 0.1f, 1.0f});
  menus::iconImage(&unlock->gameObject(), "Padlock", Icon::Padlock, ui::at(ui::anchor::Left, {24, 0}, {48, 48}),
                   menus::kInk);
  screen->unlockButtonText =
      ui::label(&unlock->gameObject(), "Price", "", ui::at(ui::anchor::Right, {-20, 0}, {236, 70}), 40, menus::kInk);
  screen->unlockButton = unlock;

  // The rewarded money at the bottom left, the shop at the bottom right.
  auto* rewarded = menus::tileButton(canvas, "Rewarded", "", ui::at(ui::anchor::BottomLeft, {24, 24}, {240, 72}),
                                     {0.16f, 0.55f, 0.25f, 0.96f});
  menus::iconImage(&rewarded->gameObject(), "Play", Icon::Play, ui::at(ui::anchor::Left, {14, 0}, {46, 46}));
  ui::label(&rewarded->gameObject(), "Free", "FREE", ui::at(ui::anchor::Left, {70, 16}, {150, 24}), 18, {1, 1, 1, 0.8f},
            ui::TextAnchor::MiddleLeft);
  screen->rewardText = ui::label(&rewarded->gameObject(), "Text", "", ui::at(ui::anchor::Left, {70, -10}, {150, 36}),
                                 32, eng::Color::white(), ui::TextAnchor::MiddleLeft);
  screen->rewardedButton = rewarded;
  auto* shop = menus::tileButton(canvas, "Shop", "", ui::at(ui::anchor::BottomRight, {-24, 24}, {240, 72}));
  menus::iconImage(&shop->gameObject(), "Coin", Icon::Coin, ui::at(ui::anchor::Left, {18, 0}, {44, 44}));
  ui::label(&shop->gameObject(), "Text", "SHOP", ui::at(ui::anchor::Right, {-18, 0}, {150, 56}), 32);
  screen->shopButton = shop;
  return root;
}

}  // namespace content
