// Canvas: the root of a widget tree drawn over the 3D view; CanvasGroup and RectMask shape
// what is below them.
//
// A canvas covers the whole screen (overlay) or the rectangle of its camera (camera space: the
// canvas is placed `planeDistance` in front of `worldCamera`, facing it and filling its view,
// so its world position is a real world point and its widgets project through that camera).
// Camera space without a camera falls back to overlay, as it should on a scene still loading.
//
// The scaler: with scaleWithScreenSize, canvas units are the reference resolution's. `Expand`
// (the default) keeps the whole reference rectangle visible: on screens wider than 16:9 the
// canvas is 720 units high and wider than 1280, on narrower ones 1280 wide and taller. With
// MatchWidthOrHeight the scale blends width (0) and height (1) in log space. An overlay
// canvas's world space is screen pixels with y up; the canvas root sits at the screen centre
// with a scale of scaleFactor().
//
// Drawing and pointer order: canvases by sortOrder (then by when they were first enabled),
// within a canvas parents before children, earlier siblings before later ones; what is drawn
// later is on top. A canvas below another canvas is part of the outer one.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace eng::ui {

class Selectable;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;        // ScreenSpaceCamera: the camera that renders it
  float planeDistance = 100.0f;   // world units in front of worldCamera
  int sortOrder = 0;              // higher is drawn later, on top
  Ref<Selectable> firstSelected;  // where keyboard and gamepad focus starts (focus.h)

  // Scaler.
  bool scaleWithScreenSize = true;  // false: one canvas unit is one pixel
  Vec2 referenceResolution{1280.0f, 720.0f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.0f;  // MatchWidthOrHeight: 0 width .. 1 height

  // Results of the last layout.
  float scaleFactor() const { return m_scaleFactor; }  // pixels per canvas unit
  Vec2 pixelSize() const { return m_pixelSize; }       // the screen or camera rectangle it fills
  Vec2 pixelOrigin() const { return m_pixelOrigin; }   // its top-left corner on the screen
  Vec2 size() const;                                   // canvas units
  Camera* camera() const;                              // the camera it is seen through, nullptr = overlay
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;
  int serial() const { return m_serial; }

  // Sets the scale, the canvas root's pose and size, then lays out the rectangles below that
  // changed (all of them when the canvas's size did). Returns how many it placed.
  int layout(Vec2 screenSize);
  // Screen point (top-left origin) of a world point of this canvas (overlay: pixels, y up).
  Vec2 worldToScreen(const Vec3& world) const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void describe(nlohmann::ordered_json& out) const override;

 private:
  // What the scale factor is worked out from; the factor is kept while they stay the same.
  struct ScaleKey {
    Vec2 pixels{-1.0f}, reference{0.0f};
    float match = 0;
    ScreenMatchMode mode = ScreenMatchMode::Expand;
    bool scaleWithScreenSize = false;
    bool operator==(const ScaleKey&) const = default;
  };
  static float scaleFor(const ScaleKey& k);

  // Everything a layout reads, and the canvas root's pose and rectangle it left behind: while
  // they stay the same (compared bit for bit: a -0 written over a 0 is a change, as is a NaN), a
  // layout would write nothing, so only the dirty rectangles below are placed. The camera's and
  // the parent's world versions stand for their poses (and the parent's scale).
  struct LayoutKey {
    Vec2 screen{-1.0f};
    const Camera* camera = nullptr;
    ViewRect cameraRect;
    std::uint32_t cameraVersion = 0;
    float fieldOfView = 0, planeDistance = 0;
    Vec2 reference{0.0f};
    float match = 0;
    ScreenMatchMode mode = ScreenMatchMode::Expand;
    int scaleWithScreenSize = 0;
    const Transform* parent = nullptr;
    std::uint32_t parentVersion = 0;
    Vec3 localPosition{0.0f}, localScale{0.0f};
    Quat localRotation{0, 0, 0, 0};
    Vec2 sizeDelta{0.0f}, pivot{0.0f};
  };
  LayoutKey layoutKey(Vec2 screenSize, const Camera* cam, const RectTransform& rt) const;
  bool keyHolds(Vec2 screenSize, const Camera* cam, const RectTransform& rt) const;  // bit for bit
  LayoutKey m_layoutKey;
  bool m_layoutKnown = false;

  ScaleKey m_scaleKey;
  float m_heightFov = -1, m_heightDistance = -1, m_worldHeight = 0;  // a camera canvas's world height, kept
  float m_scaleFactor = 1.0f;
  Vec2 m_pixelSize{1280.0f, 720.0f};
  Vec2 m_pixelOrigin{0.0f};
  int m_serial = 0;
};

// Fades and locks a whole panel: alpha multiplies every graphic below (several groups
// multiply); interactable false makes every selectable below inert; blocksRaycasts false lets
// the pointer through. A group whose alpha (with its parents') is 0 also lets the pointer
// through: a panel faded out must not swallow taps the player cannot see.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void onEnable() override;
  void onDisable() override;
  void describe(nlohmann::ordered_json& out) const override;
};

// Clips everything below its object to its rectangle, for drawing and for the pointer (the
// viewport of a scroll view).
class RectMask : public Component {};

// Lays out the active children of its object in a row, left to right, each at its own width
// (sizeDelta.x) and centred vertically unless childAlignment says otherwise. The first child
// starts `paddingLeft` from the left edge; `spacing` goes between children.
class HorizontalLayoutGroup : public Component {
 public:
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float spacing = 0;
  enum class Align { Top, Middle, Bottom } childAlignment = Align::Middle;

  void arrange();                // the UI system calls it every frame before the layout
  float preferredWidth() const;  // padding + children + spacing

  void onEnable() override;
  void onDisable() override;
};

}  // namespace eng::ui
