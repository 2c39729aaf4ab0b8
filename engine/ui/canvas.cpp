/*
 * Fits a canvas to the screen or its camera's rectangle and places the rectangles below it.
 * Canvas::layout() first compares a stored key of its inputs and of the root's pose; if it holds,
 * only dirty rectangles are placed. Otherwise it works out pixel size, scale, canvas size and root
 * pose in that order, each needing the one before, then stores a new key. Groups and rows register
 * with the UI system while enabled, and a row's arrange() sets its children's anchors and
 * positions, which the layout then turns into placed rectangles.
 */
#include "engine/ui/canvas.h"

#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

namespace {
// Lays out the active objects below `go` that need it, parents first so that children are
// placed against their parent's current size: with `all` every one (something above them
// changed), otherwise only the dirty rectangles and what is below them, skipping every branch
// that has nothing dirty in it. Returns how many rectangles it placed.
int layoutBelow(GameObject& go, bool all) {
  int placed = 0;
  for (Transform* ch : go.transform().children()) {
    GameObject& c = ch->gameObject();
    // An inactive child is passed over with its dirty flags left as they are.
    if (!c.activeSelf() || !c.alive()) continue;
    bool below = all;
    if (RectTransform* crt = c.getComponent<RectTransform>()) {
      if (all || crt->layoutDirty()) {
        crt->applyLayout();
        ++placed;
        below = true;
      } else if (!crt->layoutDirtyBelow()) {
        continue;
      }
      // Also reached by a clean rectangle with dirty ones below: it is not placed again, and its
      // children are still judged one by one because `below` stays false.
      crt->clearLayoutDirty();
    }
    placed += layoutBelow(c, below);  // an object without a rect may still hold dirty ones
  }
  return placed;
}
}  // namespace

RectTransform* Canvas::rectTransform() const { return getComponent<RectTransform>(); }

void Canvas::awake() {
  if (!getComponent<RectTransform>()) gameObject().addComponent<RectTransform>();
}

void Canvas::onEnable() {
  if (RectTransform* rt = rectTransform()) rt->markLayoutDirty();  // not laid out while off
  auto& ui = world().subsystem<UiSystem>();
  // Zero means no serial yet. Switching off and on again keeps the first one, so the canvas keeps
  // its place among those of equal sortOrder.
  if (m_serial == 0) m_serial = ui.nextCanvasSerial();
  ui.addCanvas(this);
}

void Canvas::onDisable() {
  if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeCanvas(this);
}

bool Canvas::isRootCanvas() const {
  const RectTransform* rt = rectTransform();
  for (const RectTransform* p = rt ? rt->parentRect() : nullptr; p; p = p->parentRect())
    if (p->parts().canvas) return false;
  return true;
}

// A camera that is gone, disabled or on an inactive object counts as none, which makes the canvas
// an overlay.
Camera* Canvas::camera() const {
  if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  Camera* cam = worldCamera.get();
  return cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

Vec2 Canvas::size() const { return m_pixelSize / m_scaleFactor; }

// Must record the same fields that keyHolds() compares: an input added to one and not the other
// would either be missed or never match. Without a camera or parent their fields keep the
// defaults, and keyHolds() skips them.
Canvas::LayoutKey Canvas::layoutKey(Vec2 screenSize, const Camera* cam, const RectTransform& rt) const {
  LayoutKey k;
  k.screen = screenSize;
  k.camera = cam;
  if (cam) {
    k.cameraRect = cam->pixelRect();
    k.cameraVersion = cam->transform().worldVersion();
    k.fieldOfView = cam->fieldOfView;
    k.planeDistance = planeDistance;
  }
  k.reference = referenceResolution;
  k.match = matchWidthOrHeight;
  k.mode = screenMatchMode;
  k.scaleWithScreenSize = scaleWithScreenSize ? 1 : 0;
  const Transform& t = transform();
  k.parent = t.parent();
  if (k.parent) k.parentVersion = k.parent->worldVersion();
  k.localPosition = t.localPosition();
  k.localRotation = t.localRotation();
  k.localScale = t.localScale();
  k.sizeDelta = rt.sizeDelta();
  k.pivot = rt.pivot();
  return k;
}

namespace {
// Compares raw bytes, so T must have no padding. An unchanged NaN counts as the same here, while
// == would force a full layout every time.
template <class T>
bool same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

bool Canvas::keyHolds(Vec2 screenSize, const Camera* cam, const RectTransform& rt) const {
  const LayoutKey& k = m_layoutKey;
  if (!m_layoutKnown || !same(k.screen, screenSize) || k.camera != cam) return false;
  if (cam && !(same(k.cameraRect, cam->pixelRect()) && k.cameraVersion == cam->transform().worldVersion() &&
               same(k.fieldOfView, cam->fieldOfView) && same(k.planeDistance, planeDistance)))
    return false;
  if (!same(k.reference, referenceResolution) || !same(k.match, matchWidthOrHeight) || k.mode != screenMatchMode ||
      k.scaleWithScreenSize != (scaleWithScreenSize ? 1 : 0))
    return false;
  const Transform& t = transform();
  if (k.parent != t.parent() || (k.parent && k.parentVersion != k.parent->worldVersion())) return false;
  return same(k.localPosition, t.localPosition()) && same(k.localRotation, t.localRotation()) &&
         same(k.localScale, t.localScale()) && same(k.sizeDelta, rt.sizeDelta()) && same(k.pivot, rt.pivot());
}

int Canvas::layout(Vec2 screenSize) {
  RectTransform* rt = rectTransform();
  if (!rt) {
    rt = gameObject().addComponent<RectTransform>();
  }
  Camera* cam = camera();
  if (keyHolds(screenSize, cam, *rt)) {
    if (!rt->layoutDirty() && !rt->layoutDirtyBelow()) return 0;  // nothing changed
    // Read before the flag is cleared: a dirty root means everything below is placed again, not
    // just the dirty branches.
    const bool all = rt->layoutDirty();
    rt->clearLayoutDirty();
    return layoutBelow(gameObject(), all);
  }
  if (cam) {
    const ViewRect r = cam->pixelRect();
    m_pixelOrigin = {r.x, r.y};
    m_pixelSize = {r.width, r.height};
  } else {
    m_pixelOrigin = Vec2(0.0f);
    m_pixelSize = screenSize;
  }
  // An empty rectangle would give a scale of 0, and size() divides by the scale.
  if (m_pixelSize.x <= 0 || m_pixelSize.y <= 0) m_pixelSize = referenceResolution;

  // The scale is worked out again only when what it depends on changed (the match mode's
  // logarithms are the costly part of a frame's layout).
  const ScaleKey key{m_pixelSize, referenceResolution, matchWidthOrHeight, screenMatchMode, scaleWithScreenSize};
  if (!(key == m_scaleKey)) {
    m_scaleKey = key;
    m_scaleFactor = scaleFor(key);
  }

  const Vec2 units = size();
  if (rt->sizeDelta() != units) rt->setSizeDelta(units);
  if (rt->pivot() != Vec2(0.5f)) rt->setPivot(Vec2(0.5f));

  // Pose of the canvas root in its world: overlay = screen pixels with y up; camera space =
  // planeDistance in front of the camera, scaled to fill its view exactly.
  Transform& t = transform();
  // An overlay's world unit is one pixel, so pixels per canvas unit is already the world scale.
  float worldScale = m_scaleFactor;
  if (cam) {
    const Transform& ct = cam->transform();
    const float d = planeDistance;
    const Quat cr = ct.rotation();
    t.setPosition(ct.position() + cr * Vec3(0, 0, 1) * d);  // forward(), without a second rotation()
    t.setRotation(cr);
    // The tangent is worked out again only for a new field of view or distance. At 60 degrees and
    // distance 100 the view is about 115.5 units high, so a canvas 720 units high gets a world
    // scale of about 0.16.
    if (cam->fieldOfView != m_heightFov || d != m_heightDistance) {
      m_heightFov = cam->fieldOfView;
      m_heightDistance = d;
      m_worldHeight = 2.0f * d * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad);
    }
    worldScale = m_worldHeight / units.y;
  } else {
    // Written only when it changed: a new pose makes everything below work its matrix out again.
    const Vec2 c = m_pixelOrigin + m_pixelSize * 0.5f;
    // Flips y from the screen's top-left origin to y up.
    const Vec3 at{c.x, screenSize.y - c.y, 0.0f};
    const Quat upright(1, 0, 0, 0);
    if (!t.parent()) {  // a scene root, as canvases nearly always are: its local pose is its pose
      if (t.localPosition() != at) t.setLocalPosition(at);
      if (t.localRotation() != upright) t.setLocalRotation(upright);
    } else {
      if (t.position() != at) t.setPosition(at);
      if (t.rotation() != upright) t.setRotation(upright);
    }
  }
  // Divides out the parent's scale so that the root ends at worldScale in the world: 1.5 under a
  // parent scaled by 2 gives a local 0.75. A zero parent component is left undivided to avoid
  // infinities.
  const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
  auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
  const Vec3 scale{safeDiv(worldScale, parentScale.x), safeDiv(worldScale, parentScale.y),
                   safeDiv(worldScale, parentScale.z)};
  if (t.localScale() != scale) t.setLocalScale(scale);
  // Taken after the writes above, so the pose just set is what the next call compares with; an
  // earlier key would see those writes as a change.
  m_layoutKey = layoutKey(screenSize, cam, *rt);
  m_layoutKnown = true;

  if (!rt->layoutDirty() && !rt->layoutDirtyBelow()) return 0;  // nothing changed
  const bool all = rt->layoutDirty();
  rt->clearLayoutDirty();
  return layoutBelow(gameObject(), all);
}

float Canvas::scaleFor(const ScaleKey& k) {
  if (!k.scaleWithScreenSize || k.reference.x <= 0 || k.reference.y <= 0) return 1.0f;
  // On 2560x1080 with a 1280x720 reference, rw is 2 and rh is 1.5. Expand takes 1.5, a canvas
  // about 1707 by 720; Shrink takes 2, giving 1280 by 540. A match of 0.5 gives the geometric
  // mean, about 1.73.
  const float rw = k.pixels.x / k.reference.x;
  const float rh = k.pixels.y / k.reference.y;
  switch (k.mode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Clamps to 0..1; a NaN becomes 0, since fmax returns its other argument.
      const float m = std::fmin(std::fmax(k.match, 0.0f), 1.0f);
      return std::exp2(std::log2(rw) * (1.0f - m) + std::log2(rh) * m);
    }
    case ScreenMatchMode::Expand:
      return std::fmin(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::fmax(rw, rh);
  }
  return 1.0f;
}

Vec2 Canvas::worldToScreen(const Vec3& w) const {
  // Uses the input's current screen height, not the size given to the last layout().
  return worldToScreenPoint(camera(), w, world().input().screenSize().y);
}

void Canvas::describe(nlohmann::ordered_json& out) const {
  // Reports the mode asked for, even while camera() falls back to overlay.
  out["renderMode"] = renderMode == RenderMode::ScreenSpaceCamera ? "ScreenSpaceCamera" : "ScreenSpaceOverlay";
  out["sortOrder"] = sortOrder;
}

void CanvasGroup::onEnable() { world().subsystem<UiSystem>().addGroup(this); }
void CanvasGroup::onDisable() {
  if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeGroup(this);
}

void CanvasGroup::describe(nlohmann::ordered_json& out) const {
  out["groupAlpha"] = round3(alpha);
  out["groupInteractable"] = interactable;
  out["blocksRaycasts"] = blocksRaycasts;
}

void HorizontalLayoutGroup::onEnable() { world().subsystem<UiSystem>().addRow(this); }
void HorizontalLayoutGroup::onDisable() {
  if (auto* ui = world().findSubsystem<UiSystem>()) ui->removeRow(this);
}

void HorizontalLayoutGroup::arrange() {
  RectTransform* rt = getComponent<RectTransform>();
  if (!rt) return;
  // With paddingLeft 10, spacing 5 and centred pivots, children 100 and 50 wide get x = 60 and
  // 140: the running edge goes 10, 115, 170.
  float x = paddingLeft;  // from the left edge of this rect
  for (Transform* ch : transform().children()) {
    GameObject& c = ch->gameObject();
    if (!c.activeSelf() || !c.alive()) continue;
    RectTransform* crt = c.getComponent<RectTransform>();
    if (!crt) continue;
    Vec2 amin = crt->anchorMin(), amax = crt->anchorMax();
    const bool stretchY = amin.y != amax.y;
    float ay = amin.y;
    if (!stretchY) ay = childAlignment == Align::Top ? 1.0f : childAlignment == Align::Bottom ? 0.0f : 0.5f;
    // Both x anchors go to the left edge, so sizeDelta.x is the child's real width and x counts
    // from that edge. A child stretched vertically keeps its y anchors and its y position.
    const Vec2 newMin{0.0f, stretchY ? amin.y : ay}, newMax{0.0f, stretchY ? amax.y : ay};
    if (amin != newMin || amax != newMax) crt->setAnchors(newMin, newMax);
    const Vec2 size = crt->sizeDelta();
    const Vec2 pivot = crt->pivot();
    Vec2 pos = crt->anchoredPosition();
    pos.x = x + pivot.x * size.x;
    // Offsets run from the anchor to the pivot. At the top, padding 8, height 40 and a centred
    // pivot give -28; in the middle, unequal paddings shift the child by half their difference.
    if (!stretchY) {
      const float h = size.y;
      if (childAlignment == Align::Top)
        pos.y = -paddingTop - (1.0f - pivot.y) * h;
      else if (childAlignment == Align::Bottom)
        pos.y = paddingBottom + pivot.y * h;
      else
        pos.y = (paddingBottom - paddingTop) * 0.5f + (pivot.y - 0.5f) * h;
    }
    if (pos != crt->anchoredPosition()) crt->setAnchoredPosition(pos);
    x += size.x + spacing;
  }
}

float HorizontalLayoutGroup::preferredWidth() const {
  float w = paddingLeft + paddingRight;
  int n = 0;
  for (Transform* ch : transform().children()) {
    GameObject& c = ch->gameObject();
    // The same children are skipped as in arrange(), so the width matches the row it lays out.
    if (!c.activeSelf() || !c.alive()) continue;
    if (RectTransform* crt = c.getComponent<RectTransform>()) {
      w += crt->sizeDelta().x;
      ++n;
    }
  }
  // There is one gap fewer than children, so the spacing arrange() adds after the last child is
  // not counted.
  if (n > 1) w += spacing * static_cast<float>(n - 1);
  return w;
}

}  // namespace eng::ui
