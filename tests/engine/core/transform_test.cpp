// A transform's world matrix: the product of translate, rotate and scale down its parents, kept
// until its own pose or a parent's changes, and the version that says when it was worked out.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "tests/support/transform_reference.h"

namespace {

using eng::Mat4;
using eng::Vec3;

// Checks a transform's world matrix and its version number against a reference that composes the
// poses from scratch. The first test re-poses the links of a four-deep chain one at a time and
// reads every link after each change. The second applies one change from a table to a small tree
// and checks whether the leaf's version moved. Both read twice, so a kept result is tested as well
// as a fresh one.
struct Pose {
  Vec3 position, euler, scale;
};

const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1500.25f, -3.5f, 9000.125f}, {10, 45, -30}, {1, 1, 1}},
    {{-0.001f, 2, 3}, {90, 0, 0}, {2, 0.5f, 3}},
    {{7, 8, 9}, {-170, 250, 33.3f}, {-1, 1, 1}},  // mirrored
    {{0, 1e-7f, -4}, {0, 180, 0}, {0, 1, 1}},     // flattened
    {{123.456f, 0, -789.5f}, {12.5f, -77, 180}, {1e-3f, 40, 1}},
};

TEST(TransformTest, TheWorldMatrixIsTheProductOfEveryPoseAboveAndFollowsChanges) {
  eng::World world;
  std::vector<eng::Transform*> chain;
  eng::Transform* parent = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* go = world.createObject("Link", parent);
    chain.push_back(&go->transform());
    parent = chain.back();
  }
  // Link i takes pose (k + i) modulo 6, so neighbouring links hold different poses; for k = 5 and
  // link 3 that is pose 2.
  for (size_t k = 0; k < std::size(kPoses); ++k)
    for (size_t link = 0; link < chain.size(); ++link) {
      // Pose one link, then read every link: those below it follow, those above stay.
      const Pose& p = kPoses[(k + link) % std::size(kPoses)];
      chain[link]->setLocalPosition(p.position);
      chain[link]->setLocalRotation(eng::math::euler(p.euler));
      chain[link]->setLocalScale(p.scale);
      for (const eng::Transform* t : chain) {
        const Mat4 want = testkit::composedWorld(*t);
        // Compares exactly, with no tolerance, so the matrix must come from the same arithmetic as
        // the reference.
        EXPECT_EQ(t->localToWorldMatrix(), want) << "pose " << k << ", link " << link;
        EXPECT_EQ(t->localToWorldMatrix(), want) << "asked again";
      }
    }
}

// What is derived from a world pose is kept against worldVersion(): it must move whenever the
// matrix may have changed (the transform itself or anything above it) and stay otherwise.
struct Change {
  const char* what;
  // A plain function pointer: the lambdas in the table capture nothing, so they convert to it.
  void (*apply)(eng::Transform& root, eng::Transform& mid, eng::Transform& leaf, eng::Transform& aside);
  bool leafChanges;
};

// GoogleTest finds this by its name and argument type, and prints the text instead of the bytes of
// the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

// The tree is Root with the children Mid and Aside, and Leaf under Mid. A change to Root or Mid
// therefore reaches the leaf, while moving Aside does not.
const Change kChanges[] = {
    {"its own move",
     [](auto&, auto&, auto& leaf, auto&) {
       leaf.setLocalPosition({1, 2, 3});
     },
     true},
    {"its own turn",
     [](auto&, auto&, auto& leaf, auto&) {
       leaf.setLocalEulerAngles({0, 30, 0});
     },
     true},
    {"its own scale",
     [](auto&, auto&, auto& leaf, auto&) {
       leaf.setLocalScale({2, 2, 2});
     },
     true},
    {"a world move",
     [](auto&, auto&, auto& leaf, auto&) {
       leaf.setPosition({-5, 0, 9});
     },
     true},
    {"its parent's move",
     [](auto&, auto& mid, auto&, auto&) {
       mid.translate({0, 0, 4});
     },
     true},
    {"the root's scale",
     [](auto& root, auto&, auto&, auto&) {
       root.setLocalScale({1, 3, 1});
     },
     true},
    {"the root's turn",
     [](auto& root, auto&, auto&, auto&) {
       root.rotate({0, 1, 0}, 15);
     },
     true},
    {"a new parent", [](auto&, auto&, auto& leaf, auto& aside) { leaf.setParent(&aside); }, true},
    {"a new parent, local pose kept", [](auto&, auto&, auto& leaf, auto& aside) { leaf.setParent(&aside, false); },
     true},
    {"another branch moving",
     [](auto&, auto&, auto&, auto& aside) {
       aside.setLocalPosition({7, 7, 7});
     },
     false},
    {"only reading", [](auto& root, auto& mid, auto&, auto&) { (void)(root.position() + mid.forward()); }, false},
};

class TransformVersionTest : public ::testing::TestWithParam<Change> {};

TEST_P(TransformVersionTest, TheWorldVersionMovesWithEveryChangeAboveAndOnlyThen) {
  eng::World world;
  auto& root = world.createObject("Root")->transform();
  auto& mid = world.createObject("Mid", &root)->transform();
  auto& leaf = world.createObject("Leaf", &mid)->transform();
  auto& aside = world.createObject("Aside", &root)->transform();
  // Leaf and Aside get different offsets, so moving the leaf under Aside with its local pose kept
  // really changes its world matrix.
  leaf.setLocalPosition({0, 1, 0});
  aside.setLocalPosition({3, 0, 0});
  // Reading the version here sets the state that the change has to outdate.
  const std::uint32_t before = leaf.worldVersion();
  EXPECT_EQ(leaf.worldVersion(), before) << "asked again";

  GetParam().apply(root, mid, leaf, aside);
  const std::uint32_t after = leaf.worldVersion();
  // Tests for a different number and not for a larger one; how far the version moves is left open.
  EXPECT_EQ(after != before, GetParam().leafChanges);
  // Checks the matrix for the unchanged cases too, so a version that stays must go with a matrix
  // that is still right.
  EXPECT_EQ(leaf.localToWorldMatrix(), testkit::composedWorld(leaf));
  EXPECT_EQ(leaf.worldVersion(), after) << "asked again";
}

// Builds each test's name from the letters and digits of its description, as GoogleTest refuses
// spaces and punctuation there: "its parent's move" becomes "itsparentsmove". Descriptions must
// still differ once those are dropped, since names have to be unique.
INSTANTIATE_TEST_SUITE_P(Changes, TransformVersionTest, ::testing::ValuesIn(kChanges), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  return name;
});

}  // namespace
