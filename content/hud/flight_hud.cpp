// Scene pieces of the flight screens. (Widgets and cameras are filled in as the engine's UI
// and render modules land; the object names are final.)
#include "content/hud/flight_hud.h"

#include "engine/core/world.h"

namespace content {

eng::GameObject* makeControlsCanvas(eng::World& w) {
  auto* root = w.createObject("Controls");
  auto* canvas = w.createObject("Controls Canvas", &root->transform());
  canvas->setActive(false);
  return root;
}

eng::GameObject* makeCockpitHud(eng::World& w) {
  auto* root = w.createObject("Cockpit HUD");
  w.createObject("HUD Camera", &root->transform());
  return root;
}

eng::GameObject* makeCameraRig(eng::World& w) {
  auto* rig = w.createObject("Camera System");
  auto* cam = w.createObject("Main Camera", &rig->transform());
  cam->setTag("MainCamera");
  auto* tutorial = w.createObject("Tutorial Camera");
  tutorial->setActive(false);
  return rig;
}

}  // namespace content
