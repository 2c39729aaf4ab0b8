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
void refreshChain(const RectTransform& rt) {
  if (RectTransform* p = rt.parentRect()) refreshChain(*p);
  const_cast<RectTransform&>(rt).applyLayout();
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
  Transform* p = transform().parent();
  return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (const RectTransform* r = this; r; r = r->parentRect())
    if (Canvas* c = r->parts().canvas) found = c;  // the outermost wins
  return found;
}

Rect RectTransform::rect() const {
  Vec2 size = m_sizeDelta;
  if (RectTransform* p = parentRect()) size += (m_anchorMax - m_anchorMin) * p->rect().size();
  return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchorReference() const {
  RectTransform* p = parentRect();
  if (!p) return Vec2(0.0f);
  const Rect pr = p->rect();
  return pr.min() + (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot) * pr.size();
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
  if (!parentRect()) {
    // A root: nothing to be placed against. Its canvas (if any) sets the pose; otherwise the
    // anchored position is the local position.
    if (parts().canvas) return;
    m_lastReference = Vec2(0.0f);
  } else {
    m_lastReference = anchorReference();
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
}

Vec2 RectTransform::anchoredPosition() const {
  syncFromTransform();
  return m_anchoredPosition;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - m_sizeDelta * m_pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + m_sizeDelta * (Vec2(1.0f) - m_pivot); }

void RectTransform::setAnchorMin(Vec2 a) {
  syncFromTransform();
  m_anchorMin = a;
  applyLayout();
}
void RectTransform::setAnchorMax(Vec2 a) {
  syncFromTransform();
  m_anchorMax = a;
  applyLayout();
}
void RectTransform::setAnchors(Vec2 mn, Vec2 mx) {
  syncFromTransform();
  m_anchorMin = mn;
  m_anchorMax = mx;
  applyLayout();
}
void RectTransform::setPivot(Vec2 p) {
  syncFromTransform();
  m_pivot = p;
  applyLayout();
}
void RectTransform::setAnchoredPosition(Vec2 p) {
  syncFromTransform();
  m_anchoredPosition = p;
  applyLayout();
}
void RectTransform::setSizeDelta(Vec2 s) {
  syncFromTransform();
  m_sizeDelta = s;
  applyLayout();
}

void RectTransform::setOffsetMin(Vec2 o) {
  syncFromTransform();
  const Vec2 d = o - (m_anchoredPosition - m_sizeDelta * m_pivot);
  m_sizeDelta -= d;
  m_anchoredPosition += d * (Vec2(1.0f) - m_pivot);
  applyLayout();
}

void RectTransform::setOffsetMax(Vec2 o) {
  syncFromTransform();
  const Vec2 d = o - (m_anchoredPosition + m_sizeDelta * (Vec2(1.0f) - m_pivot));
  m_sizeDelta += d;
  m_anchoredPosition += d * m_pivot;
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
