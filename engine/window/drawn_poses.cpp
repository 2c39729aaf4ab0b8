#include "engine/window/drawn_poses.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderer.h"

namespace eng::window {

namespace {
struct Saved {
  Transform* transform;
  Vec3 localPosition;
  Quat localRotation;
};
// Reused from picture to picture: drawing allocates nothing once they have grown.
std::vector<Saved>& saved() {
  static std::vector<Saved> v;
  return v;
}
std::vector<Rigidbody*>& bodies() {
  static std::vector<Rigidbody*> v;
  return v;
}
std::vector<Camera*>& stepCameras() {
  static std::vector<Camera*> v;
  return v;
}
}  // namespace

DrawnPoses::DrawnPoses(World& world) {
  auto& kept = saved();
  kept.clear();
  RenderScene& rs = RenderScene::of(world);
  const float alpha = std::clamp(world.fixedStepFraction(), 0.0f, 1.0f);

  // Which cameras keep the pose of the last step; decided before any body moves.
  auto& cams = stepCameras();
  cams.clear();
  for (Camera* cam : rs.cameras()) {
    const Camera::StepPoses& s = cam->stepPoses;
    const Transform& t = cam->transform();
    if (s.step >= 0 && t.position() == s.position && t.rotation() == s.rotation) cams.push_back(cam);
  }

  // Interpolating bodies with something drawn on them.
  auto& list = bodies();
  list.clear();
  for (Renderer* r : rs.renderers())
    for (const Transform* t = &r->transform(); t; t = t->parent()) {
      auto* rb = t->gameObject().getComponent<Rigidbody>();
      if (!rb) continue;
      if (rb->interpolate() && rb->isActiveAndEnabled() && std::find(list.begin(), list.end(), rb) == list.end())
        list.push_back(rb);
      break;
    }
  for (Rigidbody* rb : list) {
    Transform& t = rb->transform();
    // A body the game has put somewhere else since the last step (a restart) is drawn there.
    const auto last = rb->currentPose();
    if (glm::length(t.position() - last.position) > 1e-3f ||
        std::fabs(glm::dot(t.rotation(), last.rotation)) < 0.99999f)
      continue;
    const auto pose = rb->interpolatedPose(alpha);
    kept.push_back({&t, t.localPosition(), t.localRotation()});
    t.setPosition(pose.position);
    t.setRotation(pose.rotation);
  }
  for (Camera* cam : cams) {
    const Camera::StepPoses& s = cam->stepPoses;
    Transform& t = cam->transform();
    kept.push_back({&t, t.localPosition(), t.localRotation()});
    t.setPosition(glm::mix(s.previousPosition, s.position, alpha));
    t.setRotation(glm::slerp(s.previousRotation, s.rotation, alpha));
  }
}

DrawnPoses::~DrawnPoses() {
  // Last applied first, so that a camera on a body gets its own local pose back.
  auto& kept = saved();
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    it->transform->setLocalPosition(it->localPosition);
    it->transform->setLocalRotation(it->localRotation);
  }
  kept.clear();
}

}  // namespace eng::window
