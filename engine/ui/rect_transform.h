// RectTransform: the rectangle of a widget, placed against its parent's rectangle.
//
// Every widget object carries one. Units are the canvas's own (reference-resolution units,
// see canvas.h); x right, y UP, as on a canvas. The object's Transform stays the truth for
// position, rotation and scale: layout writes the x and y of Transform::localPosition from the
// anchors, and a position written straight into the Transform (a HUD sliding a strip) is read
// back as the new anchoredPosition. Rotation (local Euler angles) and scale are never touched,
// so a rotated label stays rotated.
//
//   parent rect P (in the parent's local units, origin at the parent's pivot)
//   anchor box   = P.min + anchorMin * P.size  ..  P.min + anchorMax * P.size
//   size         = anchor box size + sizeDelta
//   localPosition.xy = anchor box min + pivot * anchor box size + anchoredPosition
//   rect()       = (-pivot * size, size)  — in this object's local units
//
// An object with no RectTransform above it (a canvas root) has no parent rect: its canvas sets
// its size and pose.
//
// Layout is done only where something changed. A change of size, anchors or pivot, a new
// parent, or the object becoming active after such a change marks the rectangle dirty: the
// canvas's next layout places it and everything below it again, and skips every branch with
// nothing dirty in it. A new anchored position is applied at once and moves nothing below, so
// it marks nothing. rect() is kept until any rectangle's size, anchors, pivot or parent changes.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace eng {
class Camera;
}

namespace eng::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class HorizontalLayoutGroup;
class RectMask;
class ScrollRect;
class Selectable;

// The other UI components on a widget's object, found once and kept while the object's
// component list stays the same (the UI system reads them every frame, and a dynamic_cast
// over every component of every object each frame was most of the frame's cost).
struct WidgetParts {
  Graphic* graphic = nullptr;
  bool severalGraphics = false;  // then the slow path visits them all
  Selectable* selectable = nullptr;
  CanvasGroup* group = nullptr;
  RectMask* mask = nullptr;
  HorizontalLayoutGroup* row = nullptr;
  ScrollRect* scroll = nullptr;
  Canvas* canvas = nullptr;
};

struct Rect {
  float x = 0, y = 0;  // the corner with the smallest x and y
  float width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return m_anchorMin; }
  Vec2 anchorMax() const { return m_anchorMax; }
  Vec2 pivot() const { return m_pivot; }
  Vec2 anchoredPosition() const;                  // pivot relative to the anchor reference point
  Vec2 sizeDelta() const { return m_sizeDelta; }  // size minus the anchor box's size
  Vec2 offsetMin() const;                         // lower-left corner relative to anchorMin's point
  Vec2 offsetMax() const;                         // upper-right corner relative to anchorMax's point

  void setAnchorMin(Vec2 a);
  void setAnchorMax(Vec2 a);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 p);
  // Placed against a parent since the last change of any rectangle's size, anchors, pivot or
  // parent (a reparenting, and a rectangle made or destroyed anywhere, move the epoch on), and
  // still below the same parent, a rectangle moves from the reference point of that placement:
  // the same place the full placement works out, without it. A position written into the
  // Transform meanwhile is overwritten the same way. It is the path a moving mark takes every
  // frame (a radar's dots, a HUD marker), so it is inline.
  void setAnchoredPosition(Vec2 p) {
    Transform& t = transform();
    if (m_placedEpoch == s_layoutEpoch && m_placedAgainstParent && m_written && t.parent() == m_parentTransform) {
      m_anchoredPosition = p;
      const Vec2 target = m_lastReference + p;
      const Vec3& lp = t.localPosition();
      if (lp.x != target.x || lp.y != target.y) t.setLocalPosition({target.x, target.y, lp.z});
      m_lastWritten = target;
      return;
    }
    placeAt(p);
  }
  void setSizeDelta(Vec2 s);
  void setOffsetMin(Vec2 o);
  void setOffsetMax(Vec2 o);
  void setSizeWithCurrentAnchors(Axis axis, float size);  // sizeDelta so that rect() has this size

  Rect rect() const;  // local units, origin at the pivot
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  RectTransform* parentRect() const;  // the RectTransform of the parent object, if any
  Canvas* canvas() const;             // the root canvas drawing this, nullptr if none

  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void getLocalCorners(Vec3 out[4]) const;
  void getWorldCorners(Vec3 out[4]) const;   // overlay canvases: pixels with y up
  bool getScreenCorners(Vec2 out[4]) const;  // pixels, top-left origin; false off a canvas
  bool getScreenRect(Rect& out) const;       // the corners' bounding box, in the same pixels
  bool screenCenter(Vec2& out) const;        // screen point of the rect's centre

  // A screen point (pixels, top-left origin) on this rectangle's plane, in its local units,
  // through the camera of its canvas. False when the ray runs parallel to the plane.
  bool screenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool containsScreenPoint(Vec2 screen) const;

  // Writes localPosition from the anchors now (the canvas does it for dirty rectangles).
  void applyLayout();
  // This rectangle and everything below it are laid out again by the next layout of its canvas.
  void markLayoutDirty();
  // Every kept rect() is worked out again when next asked (a rectangle got a new parent).
  static void forgetMeasures();
  // Moves on (never 0) whenever any rectangle's size, anchors, pivot or parent may have changed,
  // and when a rectangle is made or destroyed.
  static std::uint64_t layoutEpoch();
  // Laid out since any rectangle's geometry last changed: applyLayout() would change nothing.
  bool placedSinceLastChange() const;
  bool layoutDirty() const { return m_layoutDirty; }
  bool layoutDirtyBelow() const { return m_dirtyBelow; }
  void clearLayoutDirty() { m_layoutDirty = m_dirtyBelow = false; }

  RectTransform();
  ~RectTransform() override;
  void onEnable() override;

  void describe(nlohmann::ordered_json& out) const override;
  const WidgetParts& parts() const;  // live components only

 private:
  Vec2 anchorReference() const;                             // the anchor box point the pivot is measured from
  Vec2 anchorReference(const RectTransform* parent) const;  // ... with parentRect() known
  void place(const RectTransform* parent);                  // applyLayout() once synced
  void placeAt(Vec2 anchoredPosition);                      // setAnchoredPosition in full
  void geometryChanged();                                   // size, anchors or pivot: kept measures go, this is dirty
  void syncFromTransform() const;                           // picks up positions written into the Transform

  // Moves on whenever any rectangle's size, anchors, pivot or parent may have changed: a rect()
  // worked out in the same epoch is still true. One counter for every world, so a change in one
  // only costs the others a recomputation.
  static inline std::uint64_t s_layoutEpoch = 1;

  Vec2 m_anchorMin{0.5f, 0.5f};
  Vec2 m_anchorMax{0.5f, 0.5f};
  Vec2 m_pivot{0.5f, 0.5f};
  Vec2 m_sizeDelta{100.0f, 100.0f};
  mutable Vec2 m_anchoredPosition{0.0f};
  mutable Vec2 m_lastReference{0.0f};  // the reference point last written with
  mutable Vec2 m_lastWritten{0.0f};    // the x, y last written into the Transform
  mutable bool m_written = false;
  mutable WidgetParts m_parts;
  mutable std::uint64_t m_partsKey = ~0ull;  // identifies the component list m_parts is of

  // The parent object's RectTransform, kept while the parent (by handle) and its component
  // list stay the same.
  mutable RectTransform* m_parentRect = nullptr;
  mutable const Transform* m_parentTransform = nullptr;
  mutable std::uint32_t m_parentIndex = 0, m_parentGeneration = 0;
  mutable std::uint64_t m_parentVersion = ~0ull;

  // rect(), kept while no rectangle's geometry changed (the layout epoch, rect_transform.cpp).
  mutable Rect m_rect;
  mutable std::uint64_t m_rectEpoch = 0;
  mutable Vec2 m_reference{0.0f};  // anchorReference(), the same way
  mutable std::uint64_t m_referenceEpoch = 0;
  std::uint64_t m_placedEpoch = 0;     // the epoch of the last applyLayout
  bool m_placedAgainstParent = false;  // that placement had a parent rect (m_lastReference from it)

  bool m_layoutDirty = true;  // lay this out and everything below it
  bool m_dirtyBelow = false;  // something below is dirty
};

// A screen point (top-left origin) to a rectangle's local point as seen through `camera`
// (nullptr for an overlay canvas, where the screen is the canvas). False when the ray misses.
bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screen, const Camera* camera, Vec2& local);

// World point to screen point (top-left origin) through `camera`; nullptr = an overlay
// canvas's pixel space (y up), which needs the screen height.
Vec2 worldToScreenPoint(const Camera* camera, const Vec3& world, float screenHeight);

}  // namespace eng::ui
