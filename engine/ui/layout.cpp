/*
 * Builds UI objects in code: each builder creates an object, gives it a rectangle and the
 * components it needs, and returns the part a caller goes on to configure. canvas() makes a root,
 * and the widgets below it get their object from node(), which hands the rectangle to place().
 * Composite widgets start from a background panel(), hang their children on it, then add the
 * controlling component to the same object and point it at those parts. Parents are dereferenced
 * without a check, so they must exist first.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

// The one instance is constructed on the first call, so it is ready even for code that runs during
// static initialisation. Callers get a mutable reference to shared state.
Theme& theme() {
  static Theme t;
  return t;
}

// Reuses a RectTransform already on the object, so it can also move an existing widget. Each
// setter places the rectangle at once, so it can be measured as soon as this returns.
void place(GameObject* go, const Place& p) {
  RectTransform* rt = go->getComponent<RectTransform>();
  if (!rt) rt = go->addComponent<RectTransform>();
  rt->setAnchors(p.anchors.min, p.anchors.max);
  rt->setPivot(p.anchors.pivot);
  rt->setSizeDelta(p.size);
  rt->setAnchoredPosition(p.position);
}

GameObject* canvas(World& world, const std::string& name, int sortOrder) {
  GameObject* go = world.createObject(name);
  go->setLayer(layers::kUI);  // world cameras can leave it out of their culling mask
  go->addComponent<RectTransform>();
  Canvas* c = go->addComponent<Canvas>();
  c->sortOrder = sortOrder;
  c->layout(world.input().screenSize());  // so rects read while building are the real ones
  return go;
}

GameObject* node(GameObject* parent, const std::string& name, const Place& p) {
  GameObject* go = parent->world().createObject(name, &parent->transform());
  // The layer is copied from the parent at creation, which carries the canvas's UI layer down the
  // tree.
  go->setLayer(parent->layer());
  place(go, p);
  return go;
}

Image* panel(GameObject* parent, const std::string& name, const Place& p, Color color) {
  Image* img = node(parent, name, p)->addComponent<Image>();
  img->color = color;
  return img;
}

Image* image(GameObject* parent, const std::string& name, const Place& p, SpritePtr sprite, Color color) {
  Image* img = node(parent, name, p)->addComponent<Image>();
  img->sprite = std::move(sprite);
  img->color = color;
  img->preserveAspect = true;
  img->raycastTarget = false;  // pictures are looked at; buttons and panels take the pointer
  return img;
}

Text* label(GameObject* parent, const std::string& name, const std::string& text, const Place& p, float fontSize,
            Color color, TextAnchor align) {
  Text* t = node(parent, name, p)->addComponent<Text>();
  t->text = text;
  t->fontSize = fontSize > 0 ? fontSize : theme().fontSize;
  t->color = color;
  t->alignment = align;
  return t;
}

namespace {
// Raises the height only when both vertical anchors coincide, because size.y is then the height
// itself: 40 becomes 48 with the default theme, 72 stays. Under vertically stretched anchors
// size.y is added to the parent's share, so fill(6) carries -12, and raising that to 48 would make
// the widget taller than its parent.
Place thumbSized(Place p) {
  if (p.anchors.min.y == p.anchors.max.y) p.size.y = std::max(p.size.y, theme().minButtonHeight);
  return p;
}
}  // namespace

Button* button(GameObject* parent, const std::string& name, const std::string& text, const Place& p) {
  Image* bg = panel(parent, name, thumbSized(p), theme().button);
  Button* b = bg->gameObject().addComponent<Button>();
  b->targetGraphic = bg;
  if (!text.empty()) label(&bg->gameObject(), "Text", text, fill(6), theme().buttonFontSize, theme().buttonText);
  return b;
}

Button* imageButton(GameObject* parent, const std::string& name, SpritePtr sprite, const Place& p) {
  Image* bg = panel(parent, name, thumbSized(p), Color::white());
  bg->sprite = std::move(sprite);
  // The minimum height can change the proportions asked for, 40x40 becoming 40x48; this keeps the
  // picture from being distorted by it.
  bg->preserveAspect = true;
  Button* b = bg->gameObject().addComponent<Button>();
  b->targetGraphic = bg;
  return b;
}

Toggle* toggle(GameObject* parent, const std::string& name, const std::string& text, const Place& p,
               ToggleGroup* group) {
  Image* bg = panel(parent, name, thumbSized(p), theme().button);
  GameObject* go = &bg->gameObject();
  // The mark is a strip 6 units high along the bottom edge, as wide as the tile.
  Image* mark = panel(go, "Checkmark", at(anchor::StretchBottom, {0, 0}, {0, 6}), theme().highlight);
  mark->raycastTarget = false;
  if (!text.empty()) label(go, "Label", text, fill(6), theme().fontSize, theme().text);
  Toggle* t = go->addComponent<Toggle>();
  t->targetGraphic = bg;
  t->graphic = mark;
  t->setIsOnWithoutNotify(false);
  if (group) t->setGroup(group);
  return t;
}

InputField* inputField(GameObject* parent, const std::string& name, const std::string& placeholder, const Place& p,
                       int characterLimit) {
  Image* bg = panel(parent, name, thumbSized(p), theme().button);
  GameObject* go = &bg->gameObject();
  Text* ph =
      label(go, "Placeholder", placeholder, fill(12), theme().fontSize, Color{1, 1, 1, 0.45f}, TextAnchor::MiddleLeft);
  ph->wrap = false;
  // Same inset and alignment as the placeholder, so typed text starts where the hint did.
  Text* tx = label(go, "Text", "", fill(12), theme().fontSize, theme().text, TextAnchor::MiddleLeft);
  tx->wrap = false;
  InputField* f = go->addComponent<InputField>();
  f->targetGraphic = bg;
  f->textComponent = tx;
  f->placeholder = ph;
  f->setCharacterLimit(characterLimit);
  return f;
}

ScrollRect* horizontalScroll(GameObject* parent, const std::string& name, const Place& p, float spacing) {
  GameObject* go = node(parent, name, p);
  ScrollRect* s = go->addComponent<ScrollRect>();
  GameObject* vp = node(go, "Viewport", fill());
  vp->addComponent<RectMask>();
  Image* catcher = vp->addComponent<Image>();  // lets a drag start between the items
  catcher->color = Color::clear();
  // rect() works the size out from the anchors on demand, so it is right here without waiting for
  // a layout pass. The height is copied as a plain number, so the parent should have its final
  // size by now.
  const float h = vp->getComponent<RectTransform>()->rect().height;
  // Starts with zero width. The pivot is on the left edge, so widening it later extends it to the
  // right.
  GameObject* content = node(vp, "Content", at(anchor::Left, {0, 0}, {0, h}));
  HorizontalLayoutGroup* row = content->addComponent<HorizontalLayoutGroup>();
  row->spacing = spacing;
  s->viewport = vp->getComponent<RectTransform>();
  s->content = content->getComponent<RectTransform>();
  s->horizontal = true;
  s->vertical = false;
  return s;
}

// Call again after adding or removing items. A null scroll, missing content or content without a
// layout group leaves everything as it is.
void fitContent(ScrollRect* scroll) {
  RectTransform* c = scroll ? scroll->content.get() : nullptr;
  if (!c) return;
  if (auto* row = c->getComponent<HorizontalLayoutGroup>())
    c->setSizeWithCurrentAnchors(Axis::Horizontal, row->preferredWidth());
}

// Alpha is written to an existing group too, so calling this with the default argument on a faded
// one sets it back to 1.
CanvasGroup* group(GameObject* go, float alpha) {
  CanvasGroup* g = go->getComponent<CanvasGroup>();
  if (!g) g = go->addComponent<CanvasGroup>();
  g->alpha = alpha;
  return g;
}

}  // namespace eng::ui
