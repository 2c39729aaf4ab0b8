#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace eng::ui {

namespace {

// Lays out the chain from the topmost rect down to `rt`, so positions read right after a
// parent changed size are already current (the frame's layout would do it later).
// A rect placed since the last geometry change anywhere is where layout would put it.
void refreshChain(const RectTransform& rt) {
  if (RectTransform* p = rt.parentRect()) refreshChain(*p);
  if (!rt.placedSinceLastChange()) const_cast<RectTransform&>(rt).applyLayout();
}
}  // namespace

const WidgetParts& RectTransform::parts() const {
  const auto& comps = gameObject().components();
  const std::uint64_t key = gameObject().componentsVersion();
  if (key == m_partsKey) return m_parts;
  m_partsKey = key;
  m_parts = {};
  for (const auto& c : comps) {
    Component* raw = c.get();
    if (!raw->alive()) continue;
    if (auto* g = dynamic_cast<Graphic*>(raw)) {
      if (m_parts.graphic)
        m_parts.severalGraphics = true;
      else
        m_parts.graphic = g;
    } else if (auto* s = dynamic_cast<Selectable*>(raw)) {
      if (!m_parts.selectable) m_parts.selectable = s;
    } else if (auto* cg = dynamic_cast<CanvasGroup*>(raw)) {
      if (!m_parts.group) m_parts.group = cg;
    } else if (auto* m = dynamic_cast<RectMask*>(raw)) {
      if (!m_parts.mask) m_parts.mask = m;
    } else if (auto* r = dynamic_cast<HorizontalLayoutGroup*>(raw)) {
      if (!m_parts.row) m_parts.row = r;
    } else if (auto* sr = dynamic_cast<ScrollRect*>(raw)) {
      if (!m_parts.scroll) m_parts.scroll = sr;
    } else if (auto* cv = dynamic_cast<Canvas*>(raw)) {
      if (!m_parts.canvas) m_parts.canvas = cv;
    }
  }
  return m_parts;
}

RectTransform* RectTransform::parentRect() const {
  const Transform* pt = transform().parent();
  if (!pt) {
    if (m_parentTransform) {
      m_parentTransform = nullptr;
      m_parentRect = nullptr;
      ++s_layoutEpoch;
    }
    return nullptr;
  }
  const GameObject& pg = pt->gameObject();
  if (pt == m_parentTransform && pg.handleIndex() == m_parentIndex && pg.handleGeneration() == m_parentGeneration &&
      pg.componentsVersion() == m_parentVersion)
    return m_parentRect;
  RectTransform* now = pg.getComponent<RectTransform>();
  if (now != m_parentRect) ++s_layoutEpoch;  // what this rect is measured against changed
  m_parentRect = now;
  m_parentTransform = pt;
  m_parentIndex = pg.handleIndex();
  m_parentGeneration = pg.handleGeneration();
  m_parentVersion = pg.componentsVersion();
  return now;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const RectTransform* r = this; r; r = r->parentRect())
    if (Canvas* c = r->parts().canvas) found = c;  // the outermost wins
  return found;
}

RectTransform::RectTransform() { ++s_layoutEpoch; }  // it may stand between rects already measured
RectTransform::~RectTransform() { ++s_layoutEpoch; }

void RectTransform::forgetMeasures() { ++s_layoutEpoch; }
std::uint64_t RectTransform::layoutEpoch() { return s_layoutEpoch; }
bool RectTransform::placedSinceLastChange() const { return m_placedEpoch == s_layoutEpoch; }

// Layout skips inactive objects: one that becomes active is placed again if any rectangle's
// geometry changed since it was placed last (a radar mark shown again where it was is not).
void RectTransform::onEnable() {
  parentRect();  // a new parent moves the epoch on
  if (m_placedEpoch != s_layoutEpoch) markLayoutDirty();
}

void RectTransform::geometryChanged() {
  ++s_layoutEpoch;
  markLayoutDirty();
}

void RectTransform::markLayoutDirty() {
  m_layoutDirty = true;
  // Every rectangle above learns that something below it is dirty, up to the first that knew.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (RectTransform* r = t->gameObject().getComponent<RectTransform>()) {
      if (r->m_dirtyBelow) break;
      r->m_dirtyBelow = true;
    }
}

Rect RectTransform::rect() const {
  const RectTransform* p = parentRect();  // first: a new parent moves the epoch on
  if (m_rectEpoch == s_layoutEpoch) return m_rect;
  Vec2 size = m_sizeDelta;
  if (p) size += (m_anchorMax - m_anchorMin) * p->rect().size();
  m_rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
  m_rectEpoch = s_layoutEpoch;
  return m_rect;
}

Vec2 RectTransform::anchorReference() const { return anchorReference(parentRect()); }

Vec2 RectTransform::anchorReference(const RectTransform* p) const {
  if (!p) return Vec2(0.0f);
  if (m_referenceEpoch == s_layoutEpoch) return m_reference;
  const Rect pr = p->rect();
  m_reference = pr.min() + (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot) * pr.size();
  m_referenceEpoch = s_layoutEpoch;
  return m_reference;
}

void RectTransform::syncFromTransform() const {
  const Vec3 lp = transform().localPosition();
  const Vec2 now{lp.x, lp.y};
  if (m_written) {
    if (now != m_lastWritten) {  // someone moved the Transform itself
      m_anchoredPosition = now - m_lastReference;
      m_lastWritten = now;
    }
  } else if (now != Vec2(0.0f)) {  // placed through the Transform before any layout
    m_lastReference = anchorReference();
    m_anchoredPosition = now - m_lastReference;
    m_lastWritten = now;
    m_written = true;
  }
}

void RectTransform::applyLayout() {
  syncFromTransform();
  place(parentRect());
}

void RectTransform::place(const RectTransform* parent) {
  m_placedAgainstParent = parent != nullptr;
  if (!parent) {
    // A root: nothing to be placed against. Its canvas (if any) sets the pose; otherwise the
    // anchored position is the local position.
    if (parts().canvas) {
      m_placedEpoch = s_layoutEpoch;
      return;
    }
    m_lastReference = Vec2(0.0f);
  } else {
    m_lastReference = anchorReference(parent);
  }
  const Vec2 target = m_lastReference + m_anchoredPosition;
  Vec3 lp = transform().localPosition();
  if (lp.x != target.x || lp.y != target.y) {
    lp.x = target.x;
    lp.y = target.y;
    transform().setLocalPosition(lp);
  }
  m_lastWritten = target;
  m_written = true;
  m_placedEpoch = s_layoutEpoch;
}

Vec2 RectTransform::anchoredPosition() const {
  syncFromTransform();
  return m_anchoredPosition;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vec2(1.0f) - m_pivot); }

// The geometry setters: a changed size, anchor or pivot moves what is below (its children are
// placed against this rect), so it is marked dirty; the rect itself is placed at once.
void RectTransform::setAnchorMin(Vec2 a) { setAnchors(a, m_anchorMax); }
void RectTransform::setAnchorMax(Vec2 a) { setAnchors(m_anchorMin, a); }
void RectTransform::setAnchors(Vec2 mn, Vec2 mx) {
  syncFromTransform();
  if (mn != m_anchorMin || mx != m_anchorMax) {
    m_anchorMin = mn;
    m_anchorMax = mx;
    geometryChanged();
  }
  applyLayout();
}
void RectTransform::setPivot(Vec2 p) {
  syncFromTransform();
  if (p != m_pivot) {
    m_pivot = p;
    geometryChanged();
  }
  applyLayout();
}
void RectTransform::placeAt(Vec2 p) {
  syncFromTransform();
  m_anchoredPosition = p;
  place(parentRect());  // children sit against this rect, not its position: nothing below moves
}
void RectTransform::setSizeDelta(Vec2 s) {
  syncFromTransform();
  if (s != m_sizeDelta) {
    m_sizeDelta = s;
    geometryChanged();
  }
  applyLayout();
}

void RectTransform::setOffsetMin(Vec2 o) {
  syncFromTransform();
  const Vec2 d = o - (m_anchoredPosition - m_sizeDelta * m_pivot);
  m_sizeDelta -= d;
  m_anchoredPosition += d * (Vec2(1.0f) - m_pivot);
  if (d != Vec2(0.0f)) geometryChanged();
  applyLayout();
}

void RectTransform::setOffsetMax(Vec2 o) {
  syncFromTransform();
  const Vec2 d = o - (m_anchoredPosition + m_sizeDelta * (Vec2(1.0f) - m_pivot));
  m_sizeDelta += d;
  m_anchoredPosition += d * m_pivot;
  if (d != Vec2(0.0f)) geometryChanged();
  applyLayout();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  float parentSize = 0;
  if (RectTransform* p = parentRect()) parentSize = p->rect().size()[i];
  Vec2 s = m_sizeDelta;
  s[i] = size - parentSize * (m_anchorMax[i] - m_anchorMin[i]);
  setSizeDelta(s);
}

void RectTransform::getLocalCorners(Vec3 out[4]) const {
  const Rect r = rect();
  out[0] = {r.x, r.y, 0};
  out[1] = {r.x, r.y + r.height, 0};
  out[2] = {r.x + r.width, r.y + r.height, 0};
  out[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::getWorldCorners(Vec3 out[4]) const {
  refreshChain(*this);
  getLocalCorners(out);
  const Mat4 m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = Vec3(m * Vec4(out[i], 1.0f));
}

bool RectTransform::getScreenCorners(Vec2 out[4]) const {
  Canvas* c = canvas();
  if (!c) return false;
  Vec3 w[4];
  getWorldCorners(w);
  for (int i = 0; i < 4; ++i) out[i] = c->worldToScreen(w[i]);
  return true;
}

bool RectTransform::screenCenter(Vec2& out) const {
  Canvas* c = canvas();
  if (!c) return false;
  refreshChain(*this);
  const Rect r = rect();
  out = c->worldToScreen(transform().transformPoint(Vec3(r.center(), 0.0f)));
  return true;
}

bool RectTransform::screenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  Canvas* c = canvas();
  return screenPointToLocalPointInRectangle(*this, screen, c ? c->camera() : nullptr, local);
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return screenPointToLocalPoint(screen, local) && rect().contains(local);
}

void RectTransform::describe(nlohmann::ordered_json& out) const {
  const Vec2 p = anchoredPosition();
  const Rect r = rect();
  out["anchoredPosition"] = jsonVec(p);
  out["size"] = jsonVec(r.size());
}

bool screenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screen, const Camera* camera, Vec2& local) {
  refreshChain(rt);
  const Transform& t = rt.transform();
  const Vec3 planePoint = t.position();
  const Vec3 normal = t.rotation() * Vec3(0, 0, 1);
  Vec3 origin, dir;
  if (camera) {
    const Ray ray = camera->screenPointToRay(screen);
    origin = ray.origin;
    dir = ray.direction;
  } else {
    // An overlay canvas lives in screen pixels with y up, seen straight along +z.
    const float h = rt.world().input().screenSize().y;
    origin = {screen.x, h - screen.y, planePoint.z - 1.0e5f};
    dir = {0, 0, 1};
  }
  const float denom = glm::dot(dir, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  const float dist = glm::dot(planePoint - origin, normal) / denom;
  if (dist < 0) return false;
  const Vec3 hit = origin + dir * dist;
  const Vec3 l = t.inverseTransformPoint(hit);
  local = {l.x, l.y};
  return true;
}

Vec2 worldToScreenPoint(const Camera* camera, const Vec3& world, float screenHeight) {
  if (camera) {
    const Vec3 s = camera->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  return {world.x, screenHeight - world.y};
}

bool RectTransform::getScreenRect(Rect& out) const {
  Vec2 c[4];
  if (!getScreenCorners(c)) return false;
  Vec2 mn = c[0], mx = c[0];
  for (const Vec2& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  out = {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
  return true;
}

}  // namespace eng::ui
