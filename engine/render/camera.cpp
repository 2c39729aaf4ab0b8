/*
 * Converts between world, viewport and screen space for a perspective camera and keeps enabled
 * cameras listed in the RenderScene. pixelRect() gives the drawing rectangle, from which aspect()
 * and then projectionMatrix() follow. The screen functions map pixels to or from that rectangle
 * and leave the projection to the viewport ones; picking goes from screen point to viewport point
 * to ray to plane.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/render_scene.h"

namespace eng {

Camera* Camera::main() {
  World* w = World::currentOrNull();
  if (!w) return nullptr;
  auto* rs = w->findSubsystem<RenderScene>();
  if (!rs) return nullptr;
  for (Camera* c : rs->cameras())
    if (c->gameObject().compareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  World* w = World::currentOrNull();
  if (!w) return {};
  auto* rs = w->findSubsystem<RenderScene>();
  return rs ? rs->cameras() : std::vector<Camera*>{};
}

Vec2 Camera::screenSize() const {
  const Vec2 s = world().input().screenSize();
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

ViewRect Camera::pixelRect() const {
  const Vec2 s = screenSize();
  // The edges are clamped, not the size: x -0.25 with width 0.5 on an 800-pixel screen gives x 0
  // and width 200.
  const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
  const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
  return {x0 * s.x, y0 * s.y, std::max(0.0f, x1 - x0) * s.x, std::max(0.0f, y1 - y0) * s.y};
}

float Camera::aspect() const {
  const ViewRect r = pixelRect();
  // An empty rectangle gets aspect 1, which keeps the projection finite.
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const {
  // The inverse of the camera's rigid pose (scale ignored): view space keeps the world's
  // left-handed axes, so +z stays forward, into the screen.
  const Transform& t = transform();
  const Quat inv = glm::inverse(t.rotation());
  return glm::mat4_cast(inv) * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  // Near stays above zero and far above near, since equal planes would divide by zero in the depth
  // terms.
  const float n = std::max(nearClipPlane, 1e-4f);
  const float f = std::max(farClipPlane, n * 1.001f);
  const float fov = std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad;
  return glm::perspectiveLH_NO(fov, aspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
  const Vec3 v = Vec3(viewMatrix() * Vec4(p, 1.0f));
  const Mat4 proj = projectionMatrix();
  // Avoids a division by zero while keeping the sign of the depth. Behind the camera the negative
  // z mirrors x and y, so callers must check the returned z before using them.
  const float z = std::fabs(v.z) > 1e-7f ? v.z : (v.z < 0 ? -1e-7f : 1e-7f);
  const float ndcX = proj[0][0] * v.x / z, ndcY = proj[1][1] * v.y / z;
  return {(ndcX + 1.0f) * 0.5f, (1.0f - ndcY) * 0.5f, v.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
  const Vec3 vp = worldToViewportPoint(p);
  const ViewRect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& vp) const {
  const Mat4 proj = projectionMatrix();
  const float ndcX = vp.x * 2.0f - 1.0f, ndcY = 1.0f - vp.y * 2.0f;
  // Undoes the division in worldToViewportPoint(). At 90 degrees and aspect 1 both scale terms are
  // 1, so viewport (1, 0.5) at distance 10 becomes view point (10, 0, 10).
  const Vec3 view(ndcX * vp.z / proj[0][0], ndcY * vp.z / proj[1][1], vp.z);
  return transform().position() + transform().rotation() * view;
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
  const ViewRect r = pixelRect();
  const float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
  return viewportToWorldPoint({(s.x - r.x) / w, (s.y - r.y) / h, s.z});
}

Ray Camera::viewportPointToRay(const Vec2& vp) const {
  // Two points one unit of depth apart on the same line of sight give the direction. The ray
  // starts on the near plane, so distances along it are not measured from the camera's position.
  const Vec3 a = viewportToWorldPoint({vp.x, vp.y, std::max(nearClipPlane, 1e-4f)});
  const Vec3 b = viewportToWorldPoint({vp.x, vp.y, std::max(nearClipPlane, 1e-4f) + 1.0f});
  return {a, math::normalize(b - a)};
}

Ray Camera::screenPointToRay(const Vec2& s) const {
  const ViewRect r = pixelRect();
  const float w = r.width > 0 ? r.width : 1.0f, h = r.height > 0 ? r.height : 1.0f;
  return viewportPointToRay({(s.x - r.x) / w, (s.y - r.y) / h});
}

bool Camera::screenPointToPlane(const Vec2& s, const Plane& plane, Vec3& hit) const {
  const Ray ray = screenPointToRay(s);
  float t = 0;
  // On a miss hit keeps the caller's value.
  if (!plane.raycast(ray, t)) return false;
  hit = ray.point(t);
  return true;
}

void Camera::onEnable() { RenderScene::of(world()).addCamera(this); }
void Camera::onDisable() {
  // The lookup can find no scene, and then there is no list to leave.
  if (auto* rs = world().findSubsystem<RenderScene>()) rs->removeCamera(this);
}
// When onDisable() has already run, this asks for the same removal again, so removeCamera() must
// accept a camera that is no longer listed.
void Camera::onDestroy() { onDisable(); }

void Camera::describe(nlohmann::ordered_json& out) const {
  out["fieldOfView"] = fieldOfView;
  out["depth"] = depth;
  out["cullingMask"] = cullingMask;
  out["rect"] = {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace eng
