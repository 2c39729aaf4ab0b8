#include "src/level/gate_pointer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/vehicle_container.h"

using eng::Vec2;
using eng::Vec3;

GatePointer::Placement GatePointer::place(const eng::Camera& camera, const Vec3& target, Vec2 canvasSize, Vec2 margin) {
  return place(camera.viewMatrix(), camera.projectionMatrix(), target, canvasSize, margin);
}

GatePointer::Placement GatePointer::place(const eng::Mat4& view, const eng::Mat4& proj, const Vec3& target,
                                          Vec2 canvasSize, Vec2 margin) {
  Placement out;
  // The target in view space, and in the viewport as Camera::worldToViewportPoint puts it.
  Vec3 v = Vec3(view * eng::Vec4(target, 1.0f));
  const float z = std::fabs(v.z) > 1e-7f ? v.z : (v.z < 0 ? -1e-7f : 1e-7f);
  const float vx = (proj[0][0] * v.x / z + 1.0f) * 0.5f, vy = (1.0f - proj[1][1] * v.y / z) * 0.5f;
  if (v.z > 0 && vx >= 0 && vx <= 1 && vy >= 0 && vy <= 1) return out;
  out.offScreen = true;
  // The direction on the screen from its centre, taken in view space before the division by
  // depth, so a target behind the camera still points the right way (the division would flip it).
  // Behind the camera the arrow leans down, so a gate straight behind reads as "turn round" at
  // the bottom edge rather than flickering between the sides.
  if (v.z < 0) v.y -= 0.25f * -v.z;
  Vec2 d{proj[0][0] * v.x * canvasSize.x, proj[1][1] * v.y * canvasSize.y};
  if (glm::length(d) < 1e-4f) d = {0, -1};  // straight behind: point down
  const float hw = std::max(1.0f, canvasSize.x * 0.5f - margin.x), hh = std::max(1.0f, canvasSize.y * 0.5f - margin.y);
  const float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f,
                           std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f);
  out.position = d * t;
  out.angle = std::atan2(-d.x, d.y) * eng::math::kRad2Deg;
  return out;
}

void GatePointer::show(bool on) {
  if (m_shown == on) return;
  m_shown = on;
  if (auto* a = arrow.get()) a->gameObject().setActive(on);
}

const eng::Camera* GatePointer::mainCamera() {
  const eng::Camera* c = m_camera.get();
  if (c && c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
  m_camera = eng::Camera::main();
  return m_camera.get();
}

const eng::ui::Canvas* GatePointer::arrowCanvas(eng::ui::RectTransform* a) {
  if (!a) return nullptr;
  if (m_canvasOf.get() != a || !m_canvas) {
    m_canvasOf = a;
    m_canvas = a->canvas();
  }
  return m_canvas.get();
}

const eng::Mat4& GatePointer::projection(const eng::Camera& camera) {
  const ProjectionKey key{camera.fieldOfView, camera.nearClipPlane, camera.farClipPlane, camera.aspect()};
  if (!(key == m_projectionKey)) {
    m_projectionKey = key;
    m_projection = camera.projectionMatrix();
  }
  return m_projection;
}

void GatePointer::lateUpdate() {
  const GameManager* gm = GameManager::instance.get();
  const GameController* gc = gm ? gm->controller.get() : nullptr;
  const CheckpointManager* cm = CheckpointManager::instance.get();
  const Checkpoint* gate = cm ? cm->currentGate() : nullptr;
  const eng::Camera* cam = mainCamera();
  eng::ui::RectTransform* a = arrow.get();
  const eng::ui::Canvas* canvas = arrowCanvas(a);
  if (!gate || !cam || !canvas || !gc || !gc->attemptRunning() || gc->state != LevelState::Playing) {
    show(false);
    return;
  }
  const Vec3 target = gate->transform().position();
  m_last = place(cam->viewMatrix(), projection(*cam), target, canvas->size(), margin);
  show(m_last.offScreen);
  if (!m_last.offScreen) return;
  a->setAnchoredPosition(m_last.position);
  a->transform().setLocalRotation(eng::math::euler(0, 0, m_last.angle));
  if (eng::ui::Text* t = distance.get()) {
    Vec3 from = cam->transform().position();
    if (const VehicleContainer* vc = VehicleContainer::instance.get())
      if (const eng::GameObject* p = vc->getCurrentGameobject()) from = p->transform().position();
    // Whole tens of metres, rewritten only when they change (short enough to stay in the string).
    const int metres = static_cast<int>(std::lround(glm::length(target - from) / 10.0f)) * 10;
    if (metres != m_metres) {
      m_metres = metres;
      t->text = std::to_string(metres);
      t->text += " M";
    }
    // The label stays upright whichever way the arrow turns.
    t->transform().setLocalRotation(eng::math::euler(0, 0, -m_last.angle));
  }
}

void GatePointer::describe(nlohmann::ordered_json& out) const {
  out["pointerShown"] = m_shown;
  if (m_shown) {
    out["pointerAt"] = eng::jsonVec(m_last.position);
    out["pointerAngle"] = eng::round3(m_last.angle);
  }
}
