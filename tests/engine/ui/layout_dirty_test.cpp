// Layout and tints do work only where something changed: each kind of change lays out exactly
// the rectangles it moves, a frame without changes places nothing, and a tint follows its
// selectable's state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace eng::ui;
using eng::GameObject;
using eng::Transform;
using eng::Vec2;

// A small screen:  Screen > Panel > Bar > Caption (a label), Panel > Corner,
//                  Screen > Side > Knob
class DirtyLayoutTest : public uitest::UiFixture {
 public:
  DirtyLayoutTest() {
    panel = node(root, "Panel", centered({400, 200}));
    bar = node(panel, "Bar", at(anchor::StretchTop, {0, -10}, {-20, 30}));
    caption = &label(bar, "Caption", "SPEED", fill(2))->gameObject();
    corner = node(panel, "Corner", at(anchor::BottomRight, {-5, 5}, {40, 40}));
    side = node(root, "Side", at(anchor::StretchLeft, {20, 0}, {120, -100}));
    knob = node(side, "Knob", at(anchor::Top, {0, -30}, {60, 60}));
    frame();
  }

  UiSystem& ui() { return world.subsystem<UiSystem>(); }
  void setScreen(Vec2 size) { world.input().setScreenSize(size); }
  void step() { frame(); }
  RectTransform* rt(GameObject* go) { return go->getComponent<RectTransform>(); }

  // Every rectangle's local position, by name.
  std::map<std::string, eng::Vec3> positions() {
    std::map<std::string, eng::Vec3> out;
    for (GameObject* go : {panel, bar, caption, corner, side, knob}) out[go->name()] = go->transform().localPosition();
    return out;
  }

  GameObject *panel, *bar, *caption, *corner, *side, *knob;
};

struct Change {
  const char* name;
  std::function<void(DirtyLayoutTest&)> setup;  // a frame follows it before counting starts
  std::function<void(DirtyLayoutTest&)> change;
  int placed;  // rectangles the next frame lays out
};

class DirtyLayoutKinds : public DirtyLayoutTest, public ::testing::WithParamInterface<Change> {};

// The next frame places exactly the changed rectangle and the ones below it, and they end up
// where laying out the whole canvas again puts them.
TEST_P(DirtyLayoutKinds, ReLaysOutExactlyTheAffectedSubtree) {
  const Change& c = GetParam();
  if (c.setup) {
    c.setup(*this);
    frame();
  }
  const std::uint64_t before = ui().rectsPlaced();
  c.change(*this);
  frame();
  EXPECT_EQ(ui().rectsPlaced() - before, static_cast<std::uint64_t>(c.placed)) << c.name;

  const auto placed = positions();
  rt(root)->markLayoutDirty();  // the whole canvas, as every frame used to do
  frame();
  EXPECT_EQ(ui().rectsPlaced() - before, static_cast<std::uint64_t>(c.placed + 6)) << c.name;
  EXPECT_EQ(positions(), placed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DirtyLayoutKinds,
    ::testing::Values(Change{"size", nullptr,
                             [](DirtyLayoutTest& t) {
                               t.rt(t.panel)->setSizeDelta({600, 300});
                             },
                             4},
                      Change{"anchors", nullptr,
                             [](DirtyLayoutTest& t) {
                               t.rt(t.side)->setAnchors({0, 0.2f}, {0, 0.8f});
                             },
                             2},
                      Change{"pivot", nullptr,
                             [](DirtyLayoutTest& t) {
                               t.rt(t.bar)->setPivot({0, 1});
                             },
                             2},
                      Change{"parent", nullptr,
                             [](DirtyLayoutTest& t) { t.knob->transform().setParent(&t.panel->transform(), false); },
                             1},
                      Change{"activation after a change",
                             [](DirtyLayoutTest& t) {
                               t.bar->setActive(false);
                               t.step();
                               t.rt(t.panel)->setSizeDelta({500, 240});  // placed without the hidden bar
                             },
                             [](DirtyLayoutTest& t) { t.bar->setActive(true); }, 2},
                      Change{"activation with nothing changed",
                             [](DirtyLayoutTest& t) {
                               t.bar->setActive(false);
                               t.step();
                               t.rt(t.bar)->setAnchoredPosition({4, -12});  // applied at once, hidden or not
                             },
                             [](DirtyLayoutTest& t) { t.bar->setActive(true); }, 0},
                      Change{"text content", nullptr,
                             [](DirtyLayoutTest& t) { t.caption->getComponent<Text>()->text = "ALTITUDE 1200 M"; }, 0},
                      Change{"screen size", nullptr,
                             [](DirtyLayoutTest& t) {
                               t.setScreen({2400, 1080});
                             },
                             6},
                      Change{"position only", nullptr,
                             [](DirtyLayoutTest& t) {
                               t.rt(t.panel)->setAnchoredPosition({30, -12});
                             },
                             0},
                      Change{"nothing", nullptr, [](DirtyLayoutTest&) {}, 0}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

// A new anchored position is applied at once. Placed since the last change of anything it is
// measured against, a rectangle is moved from the reference point it was placed from (the path a
// radar's marks take every frame); after any such change it is placed in full. Either way it lands
// exactly where a full layout of the canvas puts it, and so does everything below it.
struct Move {
  const char* name;
  std::function<void(DirtyLayoutTest&)> before;  // right before the move, no frame between
};

class AnchoredMoves : public DirtyLayoutTest, public ::testing::WithParamInterface<Move> {};

TEST_P(AnchoredMoves, LandWhereAFullLayoutPutsThem) {
  const Move& m = GetParam();
  for (const Vec2 to : {Vec2{37.25f, -11.5f}, Vec2{-0.1f, 1e4f}, Vec2{-37.25f, 11.5f}}) {
    if (m.before) m.before(*this);
    rt(bar)->setAnchoredPosition(to);
    rt(knob)->setAnchoredPosition(-to);
    EXPECT_EQ(rt(bar)->anchoredPosition(), to) << m.name;
    const eng::Vec3 barAt = bar->transform().localPosition(), knobAt = knob->transform().localPosition();
    frame();  // lays out what the change made dirty
    EXPECT_EQ(bar->transform().localPosition(), barAt) << m.name << ": the frame's layout moved it again";
    EXPECT_EQ(knob->transform().localPosition(), knobAt) << m.name << ": the frame's layout moved it again";
    const auto laidOut = positions();
    rt(root)->markLayoutDirty();
    frame();
    EXPECT_EQ(positions(), laidOut) << m.name << ": a full layout disagrees";
    rt(bar)->applyLayout();
    rt(knob)->applyLayout();
    EXPECT_EQ(positions(), laidOut) << m.name << ": placing them in full disagrees";
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, AnchoredMoves,
                         ::testing::Values(Move{"nothing", nullptr},
                                           Move{"parent size",
                                                [](DirtyLayoutTest& t) {
                                                  t.rt(t.panel)->setSizeDelta({610, 290});
                                                }},
                                           Move{"own pivot",
                                                [](DirtyLayoutTest& t) {
                                                  t.rt(t.bar)->setPivot({0.25f, 0.75f});
                                                }},
                                           Move{"own anchors",
                                                [](DirtyLayoutTest& t) {
                                                  t.rt(t.knob)->setAnchors({0.2f, 1}, {0.4f, 1});
                                                }},
                                           Move{"own size",
                                                [](DirtyLayoutTest& t) {
                                                  t.rt(t.bar)->setSizeDelta({-40, 24});
                                                }},
                                           Move{"screen size",
                                                [](DirtyLayoutTest& t) {
                                                  t.setScreen({1600, 900});
                                                }},
                                           Move{"new parent",
                                                [](DirtyLayoutTest& t) {
                                                  Transform* to = t.knob->transform().parent() == &t.side->transform()
                                                                      ? &t.panel->transform()
                                                                      : &t.side->transform();
                                                  t.knob->transform().setParent(to, false);
                                                }},
                                           Move{"written into the Transform",
                                                [](DirtyLayoutTest& t) {
                                                  t.bar->transform().setLocalPosition({3, 4, 0});
                                                }},
                                           Move{"hidden and shown",
                                                [](DirtyLayoutTest& t) {
                                                  t.bar->setActive(false);
                                                  t.rt(t.panel)->setSizeDelta({520, 250});
                                                  t.bar->setActive(true);
                                                }},
                                           Move{"a rectangle made elsewhere",
                                                [](DirtyLayoutTest& t) {
                                                  node(t.panel, "Extra", centered({10, 10}));
                                                }}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

// Nesting a canvas under another takes it out of the drawing order in the same frame; taking it
// out again, or giving its parent a canvas of its own, is seen as soon.
TEST_F(DirtyLayoutTest, RootCanvasesFollowTheHierarchy) {
  GameObject* other = canvas(world, "Other", 5);
  frame();
  auto roots = [&] {
    std::vector<std::string> out;
    for (Canvas* c : ui().canvases()) out.push_back(c->gameObject().name());
    return out;
  };
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen", "Other"}));
  other->transform().setParent(&side->transform(), false);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen"}));
  other->transform().setParent(nullptr, false);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen", "Other"}));

  GameObject* holder = node(other, "Holder", centered({50, 50}));
  GameObject* inner = canvas(world, "Inner", 9);
  inner->transform().setParent(&holder->transform(), false);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen", "Other"}));
  other->getComponent<Canvas>()->setEnabled(false);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen"}));  // still below a canvas, if a switched-off one
  world.destroy(other);
  frame();
  EXPECT_EQ(roots(), (std::vector<std::string>{"Screen"}));
}

// Frames in which nothing changes place no rectangle and write no tint, also with a HUD
// moving a strip through its Transform and a button resting under the pointer.
TEST_F(DirtyLayoutTest, NothingChangedIsNoWork) {
  int clicks = 0;
  Button* b = counted("Go", at(anchor::BottomRight, {-40, 40}, {200, 80}), clicks);
  world.input().postPointer(centre(&b->gameObject()), false);
  frame();
  frame();
  const std::uint64_t placed = ui().rectsPlaced(), tints = ui().tintsSet();
  for (int i = 0; i < 10; ++i) {
    corner->transform().setLocalPosition({float(i), -3.0f, 0});
    frame();
  }
  EXPECT_EQ(ui().rectsPlaced(), placed);
  EXPECT_EQ(ui().tintsSet(), tints);
  EXPECT_FLOAT_EQ(rt(corner)->anchoredPosition().x, 9.0f - 200.0f);  // read back from the Transform
}

// A rectangle hidden while its parent changed size is placed against the new size when shown,
// and rect() answers for the new parent at once after a move.
TEST_F(DirtyLayoutTest, HiddenAndMovedRectsAreCurrentWhenAsked) {
  corner->setActive(false);
  frame();
  rt(panel)->setSizeDelta({800, 400});
  frame();
  corner->setActive(true);
  frame();
  EXPECT_FLOAT_EQ(corner->transform().localPosition().x, 400 - 5);
  EXPECT_FLOAT_EQ(corner->transform().localPosition().y, -200 + 5);

  EXPECT_FLOAT_EQ(rt(bar)->rect().width, 780);
  EXPECT_FLOAT_EQ(rt(caption)->rect().width, 776);
  bar->transform().setParent(&side->transform(), false);
  EXPECT_FLOAT_EQ(rt(caption)->rect().width, 96);  // asked before its parent is
  EXPECT_FLOAT_EQ(rt(bar)->rect().width, 100);
}

// A widget built below a plain object (no rect) and changed there is laid out once the plain
// object is put on a canvas: the change was waiting for a canvas to reach it.
TEST_F(DirtyLayoutTest, WidgetsBuiltOffCanvasAreLaidOutWhenAttached) {
  GameObject* holder = world.createObject("Holder");
  GameObject* box = world.createObject("Box", &holder->transform());
  place(box, centered({200, 100}));
  GameObject* tag = node(box, "Tag", at(anchor::TopRight, {0, 0}, {20, 20}));
  rt(box)->setSizeDelta({400, 300});  // no canvas above: nothing lays the tag out yet
  frame();
  EXPECT_FLOAT_EQ(tag->transform().localPosition().x, 100);
  holder->transform().setParent(&root->transform(), false);
  frame();
  EXPECT_FLOAT_EQ(tag->transform().localPosition().x, 200);
  EXPECT_FLOAT_EQ(tag->transform().localPosition().y, 150);
}

// A row places its children again when its padding changes, with nothing else changed.
TEST_F(DirtyLayoutTest, RowFollowsItsOwnSettings) {
  GameObject* rowObject = node(root, "Row", at(anchor::Left, {0, 0}, {600, 80}));
  auto* row = rowObject->addComponent<HorizontalLayoutGroup>();
  row->spacing = 10;
  GameObject* first = node(rowObject, "First", centered({100, 50}));
  GameObject* second = node(rowObject, "Second", centered({60, 50}));
  frame();
  EXPECT_FLOAT_EQ(rt(second)->anchoredPosition().x, 100 + 10 + 30);
  row->paddingLeft = 25;
  frame();
  EXPECT_FLOAT_EQ(rt(first)->anchoredPosition().x, 25 + 50);
  EXPECT_FLOAT_EQ(second->transform().localPosition().x, 25 + 100 + 10 + 30);  // the row's pivot is its left edge
  rt(first)->setSizeDelta({200, 50});
  frame();
  EXPECT_FLOAT_EQ(second->transform().localPosition().x, 25 + 200 + 10 + 30);
}

// The tint changes in the frame the state does, once, and stays while the state stays.
TEST_F(DirtyLayoutTest, TintFollowsItsStateChange) {
  int clicks = 0;
  Button* b = counted("Go", at(anchor::BottomRight, {-40, 40}, {200, 80}), clicks);
  GameObject* go = &b->gameObject();
  Graphic* g = b->tintTarget();
  ASSERT_NE(g, nullptr);
  frame();
  EXPECT_EQ(g->tint(), b->colors.normal);

  const Vec2 at = centre(go);
  pointer(at, true);
  EXPECT_EQ(g->tint(), b->colors.pressed);
  const std::uint64_t pressed = ui().tintsSet();
  pointer(at, true);  // held
  frame();
  EXPECT_EQ(ui().tintsSet(), pressed);
  pointer(at, false);
  EXPECT_EQ(g->tint(), b->colors.highlighted);  // released, the pointer still over it
  EXPECT_EQ(clicks, 1);

  b->interactable = false;
  frame();
  EXPECT_EQ(g->tint(), b->colors.disabled);
  b->interactable = true;
  group(panel)->interactable = false;  // a group elsewhere leaves it alone
  frame();
  EXPECT_EQ(g->tint(), b->colors.normal);  // no longer hovered: it went inert under the pointer
  group(root)->interactable = false;       // one above it locks it
  frame();
  EXPECT_EQ(g->tint(), b->colors.disabled);
  const std::uint64_t locked = ui().tintsSet();
  frame();
  EXPECT_EQ(ui().tintsSet(), locked);
}

}  // namespace
