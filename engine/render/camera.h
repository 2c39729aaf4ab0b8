// Camera: a perspective view of the world drawn into a rectangle of the screen.
//
// Conventions (used everywhere in the engine, the same as the pointer in input.h):
//   - The world is left-handed: x right, y up, z forward. A camera looks along its transform's
//     +z; its view space keeps x right, y up and +z into the screen, and its projection maps
//     view depth near..far to clip depth -1..1 (OpenGL's range).
//   - Screen points are in pixels of eng::Input::screenSize(), origin at the TOP-LEFT, y down;
//     their z is the distance in world units in front of the camera (along its forward axis).
//   - Viewport points are the same in 0..1 of the camera's own rectangle (0,0 its top-left).
//   - `rect` is the camera's rectangle in 0..1 of the screen, also from the top-left.
// Cameras draw in ascending `depth`; each draws the layers in its culling mask (bit n = layer n
// of GameObject::layer). Camera::main() is the first enabled camera tagged "MainCamera".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/geometry.h"

namespace eng {

namespace layers {
constexpr int kDefault = 0;
constexpr int kIgnoreRaycast = 2;
constexpr int kWater = 4;
constexpr int kUI = 5;
constexpr std::uint32_t kEverything = 0xFFFFFFFFu;
constexpr std::uint32_t mask(int layer) { return 1u << layer; }
}  // namespace layers

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

struct ViewRect {
  float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
 public:
  // Settings (public fields, as content authors them).
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  ViewRect rect;    // 0..1 of the screen, from the top-left
  float depth = 0;  // drawing order: lower first
  std::uint32_t cullingMask = layers::kEverything;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // for SolidColor

  static Camera* main();                     // enabled, tagged "MainCamera"; nullptr when none
  static std::vector<Camera*> allCameras();  // enabled cameras in drawing order

  // The camera's world pose after each of the last two physics steps (RenderScene records
  // them), so that a camera moved in fixedUpdate is drawn between them as the bodies are.
  struct StepPoses {
    Vec3 previousPosition{0.0f}, position{0.0f};
    Quat previousRotation{1, 0, 0, 0}, rotation{1, 0, 0, 0};
    std::int64_t step = -1;  // the physics step that recorded `position`
  };
  StepPoses stepPoses;

  // Size of what it draws into. Screen size comes from eng::Input::screenSize().
  Vec2 screenSize() const;
  ViewRect pixelRect() const;  // pixels, top-left origin
  float aspect() const;        // width / height of pixelRect

  Mat4 viewMatrix() const;        // world -> view (x right, y up, +z forward)
  Mat4 projectionMatrix() const;  // view -> clip, left-handed, depth -1..1
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * viewMatrix(); }
  Frustum frustum() const { return Frustum::fromMatrix(viewProjectionMatrix()); }

  // Conversions (see the conventions above). A point behind the camera gets a negative z.
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;  // z = distance in front of the camera
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  Ray screenPointToRay(const Vec2& screen) const;  // from the near plane through the point
  Ray viewportPointToRay(const Vec2& viewport) const;
  // Where the ray through a screen point meets a plane (false when it misses or runs parallel).
  bool screenPointToPlane(const Vec2& screen, const Plane& plane, Vec3& hit) const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(nlohmann::ordered_json& out) const override;
};

}  // namespace eng
