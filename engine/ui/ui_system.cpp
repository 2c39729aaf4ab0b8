#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace eng::ui {

namespace {

struct WalkState {
  float alpha = 1.0f;
  bool blocks = true;  // the pointer may stop here
  bool clipped = false;
  Rect clip;  // screen pixels, top-left origin
};

Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void applyGroup(const CanvasGroup& g, WalkState& st) {
  st.alpha = g.ignoreParentGroups ? g.alpha : st.alpha * g.alpha;
  st.blocks = g.ignoreParentGroups ? g.blocksRaycasts : st.blocks && g.blocksRaycasts;
}

void applyMask(const RectTransform& rt, WalkState& st) {
  Rect r;
  if (!rt.getScreenRect(r)) return;
  st.clip = st.clipped ? intersect(st.clip, r) : r;
  st.clipped = true;
}

// Visits every enabled graphic of an active object and of its active descendants, in drawing
// order, with the groups and masks above it folded into the state.
template <class Fn>
void walk(GameObject& go, WalkState st, Fn& fn) {
  if (RectTransform* rt = go.getComponent<RectTransform>()) {
    const WidgetParts p = rt->parts();
    if (p.group && p.group->enabled()) applyGroup(*p.group, st);
    if (p.mask && p.mask->enabled()) applyMask(*rt, st);
    if (p.severalGraphics) {
      for (const auto& c : go.components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->alive() && g->enabled()) fn(*g, st);
    } else if (p.graphic && p.graphic->enabled()) {
      fn(*p.graphic, st);
    }
  }
  for (Transform* ch : go.transform().children()) {
    GameObject& child = ch->gameObject();
    if (child.activeSelf() && child.alive()) walk(child, st, fn);
  }
}

WalkState rootState(const Canvas& c) {
  WalkState st;
  if (c.camera()) {
    st.clipped = true;
    st.clip = {c.pixelOrigin().x, c.pixelOrigin().y, c.pixelSize().x, c.pixelSize().y};
  }
  return st;
}

// The nearest enabled selectable (or scroll view) on an object or above it, within its canvas.
template <class T, T* WidgetParts::*Member>
T* nearestEnabled(GameObject& from) {
  for (const RectTransform* r = from.getComponent<RectTransform>(); r; r = r->parentRect())
    if (T* x = r->parts().*Member; x && x->enabled()) return x;
  return nullptr;
}
Selectable* nearestSelectable(GameObject& go) { return nearestEnabled<Selectable, &WidgetParts::selectable>(go); }
ScrollRect* nearestScroll(GameObject& go) { return nearestEnabled<ScrollRect, &WidgetParts::scroll>(go); }

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void UiSystem::addCanvas(Canvas* c) {
  m_rootsEpoch = 0;  // a canvas above others makes them nested
  for (const auto& r : m_canvases)
    if (r.get() == c) return;
  m_canvases.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
  m_rootsEpoch = 0;
  std::erase_if(m_canvases, [c](const Ref<Canvas>& r) { return r.get() == c || !r.get(); });
}

void UiSystem::sortCanvases() const {
  // Which canvases are roots is worked out again only when a canvas came or went, an object got
  // a new parent, or a rectangle was made or destroyed (the layout epoch moves on), since it
  // walks every canvas's chain of parent rectangles.
  if (m_rootsEpoch != RectTransform::layoutEpoch() || m_roots.size() != m_canvases.size()) {
    m_roots.resize(m_canvases.size());
    for (size_t i = 0; i < m_canvases.size(); ++i) {
      const Canvas* c = m_canvases[i].get();
      m_roots[i] = c && c->isRootCanvas();
    }
    m_rootsEpoch = RectTransform::layoutEpoch();
    m_sortedKnown = false;
  }
  // The same canvases as last time (every one that is switched off or goes leaves the list, and
  // one that comes makes the roots be worked out again): only their sort orders can have moved.
  if (m_sortedKnown) {
    bool same = true;
    for (size_t i = 0; i < m_sorted.size() && same; ++i) same = m_sorted[i]->sortOrder == m_sortedOrders[i];
    if (same) return;
  }
  m_sorted.clear();
  for (size_t i = 0; i < m_canvases.size(); ++i)
    if (Canvas* c = m_canvases[i].get(); c && m_roots[i] && c->isActiveAndEnabled()) m_sorted.push_back(c);
  // Insertion sort: a handful of canvases, nearly always in order already, and unlike
  // std::stable_sort it needs no temporary buffer, so a frame allocates nothing here.
  const auto before = [](const Canvas* a, const Canvas* b) {
    return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial() < b->serial();
  };
  for (size_t i = 1; i < m_sorted.size(); ++i)
    for (size_t j = i; j > 0 && before(m_sorted[j], m_sorted[j - 1]); --j) std::swap(m_sorted[j], m_sorted[j - 1]);
  m_sortedOrders.resize(m_sorted.size());
  for (size_t i = 0; i < m_sorted.size(); ++i) m_sortedOrders[i] = m_sorted[i]->sortOrder;
  m_sortedKnown = true;
  ++m_sortedStamp;
}

std::vector<Canvas*> UiSystem::canvases() const {
  sortCanvases();
  return m_sorted;
}

const std::vector<Canvas*>& UiSystem::drawOrder() const {
  sortCanvases();
  return m_sorted;
}

void UiSystem::layoutCanvases() {
  sortCanvases();
  // Rows first: a row places its children from their own sizes (and its public padding and
  // spacing, which may change without telling anyone), and what it moves is marked dirty.
  // Only rows below a canvas laid out now, as the layout walk would have reached them.
  for (HorizontalLayoutGroup* row : m_rows)
    for (const Transform* t = &row->transform(); t; t = t->parent())
      if (const Canvas* c = t->gameObject().getComponent<Canvas>();
          c && std::find(m_sorted.begin(), m_sorted.end(), c) != m_sorted.end()) {
        row->arrange();
        break;
      }
  const Vec2 screen = m_world.input().screenSize();
  for (Canvas* c : m_sorted) m_rectsPlaced += static_cast<std::uint64_t>(c->layout(screen));
}

void UiSystem::onObjectReparented(GameObject& go) {
  // The moved rectangles are measured against a new parent: they and what is below them are
  // placed again (an object without a rect passes it on to the topmost rects below it).
  RectTransform::forgetMeasures();
  m_rootsEpoch = 0;
  if (RectTransform* rt = go.getComponent<RectTransform>()) {
    rt->markLayoutDirty();
    return;
  }
  for (Transform* ch : go.transform().children()) onObjectReparented(ch->gameObject());
}

void UiSystem::layout() {
  layoutCanvases();
  updateTints();
}

void UiSystem::updateTints() {
  // Only the live selectables are looked at, and a tint is written only when the state it
  // shows changed (pressed, highlighted, disabled ...). While no live group locks its
  // selectables, a live selectable is interactable by its own flag alone.
  bool locking = false;
  for (const CanvasGroup* g : m_groups) locking = locking || !g->interactable;
  for (Selectable* s : m_selectables)
    if (Graphic* g = s->tintTarget())
      if (const Color t = s->tintFor(locking ? s->isInteractable() : s->interactable); g->tint() != t) {
        g->setTint(t);
        ++m_tintsSet;
      }
}

Hit UiSystem::raycast(Vec2 p) const {
  Graphic* best = nullptr;
  auto fn = [&](Graphic& g, const WalkState& st) {
    if (!g.raycastTarget || !st.blocks || st.alpha <= 0.0f) return;
    if (st.clipped && !st.clip.contains(p)) return;
    RectTransform* rt = g.rectTransform();
    if (rt && rt->containsScreenPoint(p)) best = &g;
  };
  for (Canvas* c : m_sorted) walk(c->gameObject(), rootState(*c), fn);
  Hit h;
  if (!best) return h;
  h.graphic = best;
  h.selectable = nearestSelectable(best->gameObject());
  h.scroll = nearestScroll(best->gameObject());
  return h;
}

void UiSystem::collectDrawItems(std::vector<DrawItem>& out) const {
  out.clear();
  for (Canvas* c : m_sorted) {
    auto fn = [&](Graphic& g, const WalkState& st) {
      Color col = mul(g.color, g.tint());
      col.a *= st.alpha;
      if (col.a <= 0.0f) return;
      out.push_back({&g, c, col, st.clipped, st.clip});
    };
    walk(c->gameObject(), rootState(*c), fn);
  }
}

InputField* UiSystem::focusedField() const {
  InputField* f = m_focused.get();
  return f && f->isActiveAndEnabled() ? f : nullptr;
}

void UiSystem::focus(InputField* f, bool notify) {
  InputField* old = m_focused.get();
  if (old == f) return;
  m_focused = f;
  if (f) f->m_focused = true;
  if (old) {
    old->m_focused = false;
    if (notify) old->onEndEdit.invoke(old->text());
  }
}

Selectable* UiSystem::pressed() const { return m_pressed.get(); }
Selectable* UiSystem::lastClicked() const { return m_lastClicked.get(); }

void UiSystem::afterLateUpdate() {
  layoutCanvases();
  routeKeys();
  m_navigation.update(*this);
  routePointer();
  updateTints();  // the states the routing just changed
}

void UiSystem::endOfFrame() {
  if (std::erase_if(m_canvases, [](const Ref<Canvas>& r) { return !r.get(); }) > 0) m_rootsEpoch = 0;
}

void UiSystem::routeKeys() {
  InputField* f = focusedField();
  const int repeats = m_backspaces;
  m_backspaces = 0;
  if (!f) {
    m_typed.clear();
    return;
  }
  const Input& in = m_world.input();
  if (!m_typed.empty()) {
    const std::string typed = std::move(m_typed);
    m_typed.clear();
    f->appendText(typed);
  }
  for (int i = (in.keyDown(Key::Backspace) ? -1 : 0); i < repeats; ++i) f->backspace();
  if (in.keyDown(Key::Enter)) {
    focus(nullptr);
    m_world.input().consumeKeyDown(Key::Enter);  // ends the edit; it does not press the field again
  }
}

void UiSystem::routePointer() {
  const Input& in = m_world.input();
  const Vec2 p = in.pointerPosition();
  // The hit test walks every widget, so a pointer that rests, unpressed, over the same
  // canvases as last frame keeps what it was over (as in a headless run, where it never moves).
  // The hovered widget turning inert still lets go of it.
  const Selectable* hovered = m_hovered.get();
  // The canvases are compared only after they were sorted again.
  bool canvasesChanged = false;
  if (m_sortedStamp != m_lastSortedStamp) {
    canvasesChanged = m_sorted != m_lastCanvases;
    m_lastSortedStamp = m_sortedStamp;
  }
  const bool changed = p != m_lastPointer || in.pointerDown() || in.pointerHeld() || in.pointerUp() ||
                       canvasesChanged || (hovered && !hovered->isInteractable());
  if (!changed) return;
  m_lastPointer = p;
  m_lastCanvases = m_sorted;
  const Hit hit = raycast(p);
  Selectable* under = hit.selectable && hit.selectable->isInteractable() ? hit.selectable : nullptr;

  // Hover, for the highlighted tint of a mouse pointer.
  if (m_hovered.get() != under) {
    if (Selectable* old = m_hovered.get()) old->setHovered(false);
    m_hovered = under;
    if (under) under->setHovered(true);
  }

  if (in.pointerDown()) {
    if (InputField* f = focusedField(); f && f != static_cast<Selectable*>(under)) focus(nullptr);
    m_pressPosition = p;
    m_dragCandidate = hit.scroll && hit.scroll->isActiveAndEnabled() ? hit.scroll : nullptr;
    if (under) {
      m_pressed = under;
      under->setPressed(true);
      under->onPointerDown();
    }
  }

  // A press that travels over a scroll view becomes a drag of that view.
  if (in.pointerHeld() || in.pointerUp()) {
    ScrollRect* cand = m_dragCandidate.get();
    if (cand && !m_dragging.get() && glm::length(p - m_pressPosition) > dragThreshold) {
      m_dragging = cand;
      if (Selectable* s = m_pressed.get()) {
        m_pressed = nullptr;
        s->setPressed(false);
        s->onPointerUp();
      }
      cand->beginDrag(m_pressPosition);
    }
    if (ScrollRect* d = m_dragging.get()) d->drag(p);
  }

  if (in.pointerUp()) {
    if (ScrollRect* d = m_dragging.get()) d->endDrag();
    m_dragging = nullptr;
    m_dragCandidate = nullptr;
    if (Selectable* s = m_pressed.get()) {
      Ref<Selectable> keep = s;
      m_pressed = nullptr;
      s->setPressed(false);
      s->onPointerUp();
      // Clicked only when released over the same selectable, as things stand after the
      // release handlers ran.
      if (Selectable* still = keep.get()) {
        layoutCanvases();
        const Hit now = raycast(p);
        if (now.selectable == still && still->isInteractable()) {
          m_lastClicked = still;
          m_lastClickedRaw = still;
          m_lastClickFrame = m_world.frameCount();
          still->onPointerClick();
        }
      }
    }
  }
}

std::string clickProblem(World& world, GameObject* target) {
  if (!target || !target->alive()) return "no such object";
  Selectable* sel = nearestSelectable(*target);
  if (!sel) return "not a clickable widget";
  if (!target->activeInHierarchy() || !sel->isActiveAndEnabled()) return "hidden";
  RectTransform* rt = target->getComponent<RectTransform>();
  if (!rt) rt = sel->getComponent<RectTransform>();
  Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas || !canvas->isActiveAndEnabled()) return "hidden";
  float alpha = 1.0f;
  bool blocks = true;
  for (const Transform* t = &sel->transform(); t; t = t->parent())
    if (auto* g = t->gameObject().getComponent<CanvasGroup>(); g && g->enabled()) {
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
      if (g->ignoreParentGroups) break;
    }
  if (alpha <= 0.0f) return "hidden";
  if (!sel->isInteractable()) return "not interactable";
  if (!blocks) return "does not take the pointer";

  UiSystem& ui = world.subsystem<UiSystem>();
  ui.layout();
  Vec2 centre;
  if (!rt->screenCenter(centre)) return "hidden";
  const Vec2 screen = world.input().screenSize();
  if (centre.x < 0 || centre.y < 0 || centre.x >= screen.x || centre.y >= screen.y) return "off screen";
  const Hit hit = ui.raycast(centre);
  if (hit.selectable == sel) return "";
  if (hit.graphic) {
    // Something else is on top there; a mask that cuts the widget off is reported as such.
    for (const Transform* t = rt->transform().parent(); t; t = t->parent())
      if (auto* m = t->gameObject().getComponent<RectMask>(); m && m->enabled())
        if (auto* mrt = t->gameObject().getComponent<RectTransform>(); mrt && !mrt->containsScreenPoint(centre))
          return "clipped";
    return "covered by " + hit.graphic->gameObject().path();
  }
  for (const Transform* t = rt->transform().parent(); t; t = t->parent())
    if (auto* m = t->gameObject().getComponent<RectMask>(); m && m->enabled())
      if (auto* mrt = t->gameObject().getComponent<RectTransform>(); mrt && !mrt->containsScreenPoint(centre))
        return "clipped";
  return "nothing under the pointer takes it (no raycast target)";
}

bool clickWidget(World& world, GameObject* target, std::string& error, float frameDt) {
  if (world.input().pointerHeld()) {
    error = "the pointer is already down";
    return false;
  }
  error = clickProblem(world, target);
  if (!error.empty()) return false;
  Selectable* sel = nearestSelectable(*target);
  RectTransform* rt = target->getComponent<RectTransform>();
  if (!rt) rt = sel->getComponent<RectTransform>();
  Vec2 centre;
  rt->screenCenter(centre);
  UiSystem& ui = world.subsystem<UiSystem>();
  const std::int64_t before = world.frameCount();
  world.input().postPointer(centre, true);
  world.tick(frameDt);
  world.input().postPointer(centre, false);
  world.tick(frameDt);
  // Compared by address: the handler may have destroyed the widget it ran for.
  if (ui.lastClickFrame() > before && ui.lastClickedIdentity() == sel) return true;
  error = "click not delivered";
  return false;
}

}  // namespace eng::ui
