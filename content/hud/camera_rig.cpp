// The game camera rig and the tutorial view camera of a game-play scene.
#include "content/hud/flight_hud.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "src/level/cameras/camera_follow.h"
#include "src/level/cameras/camera_rotater.h"
#include "src/level/cameras/camera_system.h"

namespace content {
namespace {
void setUpLens(eng::Camera* c) {
  c->fieldOfView = 60.0f;
  c->nearClipPlane = 0.5f;
  c->farClipPlane = 4000.0f;
  // Canvases are drawn by the UI painter, not by the world cameras.
  c->cullingMask = eng::layers::kEverything & ~eng::layers::mask(eng::layers::kUI);
}
}  // namespace

eng::GameObject* makeCameraRig(eng::World& w) {
  w.beginBatch();
  auto* rig = w.createObject("Camera System");
  rig->addComponent<CameraSystem>();
  auto* cam = w.createObject("Main Camera", &rig->transform());
  cam->setTag("MainCamera");
  setUpLens(cam->addComponent<eng::Camera>());
  cam->addComponent<CameraFollow>();

  auto* tutorial = w.createObject("Tutorial Camera");
  setUpLens(tutorial->addComponent<eng::Camera>());
  tutorial->addComponent<CameraRotater>()->startHidden = true;  // shown by the tutorial
  w.endBatch();
  return rig;
}

}  // namespace content
