// The on-screen flight controls: a steering pad under the left thumb (nose up and down, turn
// left and right), throttle and brake under the right thumb, a view button, and a speed label
// used when no in-level screen offers its own.
#include <functional>

#include "content/hud/flight_hud.h"
#include "content/screens/layers.h"
#include "engine/ui/layout.h"
#include "src/flight/controls_manager.h"
#include "src/flight/dashboard_speed_display.h"
#include "src/flight/my_controls.h"
#include "src/level/cameras/cam_finder.h"

namespace content {
namespace {

using namespace eng::ui;

// A hold button: pressed while the finger is on it, released when it lifts or slides away.
Button* holdButton(eng::GameObject* parent, const char* name, const char* text, const Place& p,
                   std::function<void()> down, std::function<void()> up) {
  Button* b = button(parent, name, text, p);
  b->navigable = false;  // the flight keys and the gamepad fly; the focus stays on the menus
  b->onPress.addListener(std::move(down));
  b->onRelease.addListener(std::move(up));
  return b;
}

}  // namespace

eng::GameObject* makeControlsCanvas(eng::World& w) {
  w.beginBatch();
  auto* root = w.createObject("Controls");
  root->addComponent<DashboardSpeedDisplay>();

  auto* canvasObj = canvas(w, "Controls Canvas", layers::kControls);
  canvasObj->transform().setParent(&root->transform(), false);
  canvasObj->getComponent<Canvas>()->planeDistance = 1.0f;  // just past the main camera's near plane
  canvasObj->addComponent<CamFinder>();
  auto* controls = canvasObj->addComponent<MyControls>();

  const float k = 96.0f;  // a thumb-sized key, with room to slide between them
  auto* steering = node(canvasObj, "Steering", at(anchor::BottomLeft, {40, 40}, {3 * k + 24, 2 * k + 12}));
  holdButton(
      steering, "Nose Up", "UP", at(anchor::TopLeft, {k + 12, 0}, {k, k}), [controls] { controls->pitchUpDown(); },
      [controls] { controls->pitchUpUp(); });
  holdButton(
      steering, "Nose Down", "DOWN", at(anchor::BottomLeft, {k + 12, 0}, {k, k}),
      [controls] { controls->pitchDownDown(); }, [controls] { controls->pitchDownUp(); });
  holdButton(
      steering, "Turn Left", "LEFT", at(anchor::BottomLeft, {0, 0}, {k, k}), [controls] { controls->turnLeftDown(); },
      [controls] { controls->turnLeftUp(); });
  holdButton(
      steering, "Turn Right", "RIGHT", at(anchor::BottomRight, {0, 0}, {k, k}),
      [controls] { controls->turnRightDown(); }, [controls] { controls->turnRightUp(); });

  holdButton(
      canvasObj, "Accelerator", "THR", at(anchor::BottomRight, {-40, 40 + k + 12}, {k + 16, 1.6f * k}),
      [controls] { controls->acceleratorDown(); }, [controls] { controls->acceleratorUp(); });
  holdButton(
      canvasObj, "Brakes", "BRK", at(anchor::BottomRight, {-40, 40}, {k + 16, k}),
      [controls] { controls->brakesDown(); }, [controls] { controls->brakesUp(); });
  Button* view = button(canvasObj, "View", "VIEW", at(anchor::BottomRight, {-40 - k - 16 - 24, 40}, {k + 16, 56}));
  view->navigable = false;
  view->onClick.addListener([controls] { controls->changeView(); });

  Text* speed = label(canvasObj, "Speed", "0 KMH", at(anchor::Bottom, {0, 24}, {260, 44}), 30);

  auto* manager = root->addComponent<ControlsManager>();
  manager->controlsCanvas = canvasObj;
  manager->steeringButtons = steering;
  manager->fallbackSpeedLabel = speed;
  w.endBatch();
  return root;
}

}  // namespace content
