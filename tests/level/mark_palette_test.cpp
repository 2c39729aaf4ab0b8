// Course marks: the gate to fly through, the next gate and a landmine tell apart by shape in
// either palette; the colour-safe palette also keeps their colours apart under simulated
// protanopia, deuteranopia and tritanopia; a palette chosen mid-level recolours the gates at
// once while their shapes stay.
#include "src/app/mark_palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "content/levels/gates.h"
#include "engine/render/mesh_renderer.h"
#include "src/level/checkpoint.h"
#include "src/level/checkpoint_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The marks a player must tell apart; the tests compare them pair by pair.
constexpr MarkKind kKinds[] = {MarkKind::Current, MarkKind::Next, MarkKind::Mine};

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
using Matrix = float[3][3];
constexpr Matrix kProtan = {
    {0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}};
constexpr Matrix kDeutan = {
    {0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}};
constexpr Matrix kTritan = {
    {1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}};
// The identity, so that normal vision goes through the same conversion and the same threshold as
// the others.
constexpr Matrix kNormal = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Turns the colour into linear light with a 2.2 gamma, applies the matrix and turns it back. The
// clamp is needed because the matrices can leave the range: under kProtan pure green gives a red
// of 1.05 and pure blue one of -0.20, and a negative base with a fractional power would be NaN.
eng::Vec3 seenAs(const Matrix& m, const eng::Color& c) {
  const float lin[3] = {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)};
  eng::Vec3 out;
  for (int i = 0; i < 3; ++i) {
    const float v = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0f, 1.0f);
    out[i] = std::pow(v, 1 / 2.2f);
  }
  return out;
}

TEST(MarkPaletteTest, EveryPaletteTellsTheMarksApartByShapeAndKeepsTheShapes) {
  for (MarkPalette p : {MarkPalette::Standard, MarkPalette::ColourSafe}) {
    // A set drops duplicates, so its size equals the number of kinds only if no two marks share a
    // shape.
    std::set<MarkShape> shapes;
    for (MarkKind k : kKinds) {
      shapes.insert(markStyle(p, k).shape);
      EXPECT_EQ(markStyle(p, k).shape, markStyle(MarkPalette::Standard, k).shape) << "a shape means one mark";
    }
    EXPECT_EQ(shapes.size(), std::size(kKinds));
  }
}

// One way of seeing: the name that ends up in the test's name, and a pointer to one of the
// constant matrices above, which live as long as the program.
struct Vision {
  const char* name;
  const Matrix* matrix;
};

class ColourSafeTest : public ::testing::TestWithParam<Vision> {};

TEST_P(ColourSafeTest, TheColoursStayApart) {
  // Starting j after i takes each pair once: 0-1, 0-2 and 1-2.
  for (size_t i = 0; i < std::size(kKinds); ++i)
    for (size_t j = i + 1; j < std::size(kKinds); ++j) {
      const eng::Vec3 a = seenAs(*GetParam().matrix, markStyle(MarkPalette::ColourSafe, kKinds[i]).color);
      const eng::Vec3 b = seenAs(*GetParam().matrix, markStyle(MarkPalette::ColourSafe, kKinds[j]).color);
      // A straight-line distance between the colours as seen, with channels from 0 to 1. Black to
      // white would be about 1.73, so 0.4 is nearly a quarter of the whole range.
      EXPECT_GT(glm::length(a - b), 0.4f) << "marks " << i << " and " << j;
    }
}

// GoogleTest builds the test names from these strings, so they must be unique and hold no spaces
// or dashes.
INSTANTIATE_TEST_SUITE_P(Visions, ColourSafeTest,
                         ::testing::Values(Vision{"Normal", &kNormal}, Vision{"Protanopia", &kProtan},
                                           Vision{"Deuteranopia", &kDeutan}, Vision{"Tritanopia", &kTritan}),
                         [](const auto& i) { return std::string(i.param.name); });

// The meshes a gate shows: its own renderer and its active children's.
std::set<const eng::Mesh*> shownMeshes(eng::GameObject* gate) {
  std::set<const eng::Mesh*> out;
  // A hidden gate shows nothing, whatever its children's own flags say.
  if (!gate->activeInHierarchy()) return out;
  // Meshes are told apart by address: two gates share a part when they use the same mesh object.
  // The gate's own renderer may be switched off while its children still show, so it is checked
  // separately.
  if (auto* r = gate->getComponent<eng::MeshRenderer>(); r && r->enabled()) out.insert(r->mesh().get());
  for (eng::Transform* t : gate->transform().children())
    if (t->gameObject().activeSelf())
      if (auto* r = t->gameObject().getComponent<eng::MeshRenderer>()) out.insert(r->mesh().get());
  return out;
}

TEST(GateMarksTest, CurrentAndNextGatesDifferInShapeAndTakeAChangedPaletteAtOnce) {
  testkit::TempDir dir;
  testkit::GameRun run(dir.path());
  eng::GameObject* course = content::levels::buildCourse(run.world, {{{0, 100, 0}}, {{0, 100, 400}}}, 30.0f);
  run.world.tick(1.0f / 60.0f);
  auto* cm = course->getComponent<CheckpointManager>();
  // The states are set by hand, so that the case depends on the marks alone and not on flying the
  // course.
  cm->checkpoints[0]->setAsCurrent();
  cm->checkpoints[1]->setAsNext();
  const auto now = shownMeshes(&cm->checkpoints[0]->gameObject());
  const auto next = shownMeshes(&cm->checkpoints[1]->gameObject());
  ASSERT_FALSE(now.empty());
  ASSERT_FALSE(next.empty());
  for (const eng::Mesh* m : next) EXPECT_EQ(now.count(m), 0u) << "no part of the next gate looks like the current one";

  // Both lambdas read the material afresh at each call, so the same call serves before and after
  // the palette changes.
  auto ringColour = [&] { return cm->checkpoints[0]->getComponent<eng::MeshRenderer>()->sharedMaterial()->color(); };
  // Child 2 is the part that a gate shows while it is next.
  auto previewColour = [&] {
    return cm->checkpoints[1]
        ->transform()
        .child(2)
        ->gameObject()
        .getComponent<eng::MeshRenderer>()
        ->sharedMaterial()
        ->color();
  };
  // The starting point: without it, a gate that had the colour-safe colour all along would pass
  // the checks below.
  EXPECT_EQ(ringColour(), markStyle(MarkPalette::Standard, MarkKind::Current).color);
  Preferences::of(run.world).setPalette(MarkPalette::ColourSafe);
  // One frame is all the gates get to take the new colours; neither the course nor their states
  // are set up again.
  run.world.tick(1.0f / 60.0f);
  EXPECT_EQ(ringColour(), markStyle(MarkPalette::ColourSafe, MarkKind::Current).color);
  EXPECT_EQ(previewColour(), markStyle(MarkPalette::ColourSafe, MarkKind::Next).color);
  // Compared with the set taken before the change, so swapping a mesh along with the colour would
  // fail here.
  EXPECT_EQ(shownMeshes(&cm->checkpoints[0]->gameObject()), now) << "the shapes stay";
}

}  // namespace
