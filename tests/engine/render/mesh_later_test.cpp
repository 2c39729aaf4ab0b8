// Meshes made on first use: measured up front (bounds and counts, what culling reads) exactly as
// the built mesh has them, and made into the same bytes the builder gives at once.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace {

using eng::Vec3;

// Takes each shape callback to a mesh by two routes, a builder that builds at once and
// MeshBuilder::later(), and compares the results byte for byte. The parameterised test checks
// bounds and counts while made() is still false, then reads the vertices, which makes the mesh,
// and compares again. The plain tests cover callbacks that later() builds immediately, and how
// often a callback runs with and without a release. The order of calls matters, since reading
// vertices() or indices() can change what made() reports.
const eng::Color kPaint{0.3f, 0.6f, 0.9f, 1};

// Colours from position, height and normal, so a difference in what the two routes pass in can
// show up in the vertex bytes. The fabs keeps the first two channels in [0, 1) for negative
// coordinates: x = -2.25 gives 0.25, where fmod alone would give -0.25.
eng::Color terrainColour(float x, float z, float y, const Vec3& n) {
  return {std::fmod(std::fabs(x), 1.0f), std::fmod(std::fabs(z), 1.0f), y * 0.01f, n.y};
}

// Returns (cells + 1)² heights between -40 and 40, row by row with i running fastest. The special
// value replaces the one at i = 2, j = 3, which for 6 cells is index 3 × 7 + 2 = 23 of 49; with
// fewer than 3 cells it would not appear.
std::vector<float> hills(int cells, float special) {
  std::vector<float> h;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) h.push_back(i == 2 && j == 3 ? special : std::sin(i * 1.3f + j * 0.7f) * 40.0f);
  return h;
}

// The callback must add the same shapes on every call: for each shading it runs once for the eager
// mesh, once to be measured and once more on the first read.
struct LaterCase {
  const char* name;
  eng::Mesh::Shapes shapes;
};

class MeshLater : public ::testing::TestWithParam<LaterCase> {};

// Compares bytes because == would call -0 and +0 equal and a NaN unequal to itself, and the cases
// below contain both.
bool sameBounds(const eng::Bounds& a, const eng::Bounds& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_P(MeshLater, MeasuresWhatTheBuiltMeshHoldsAndMakesTheSameBytesOnFirstRead) {
  for (eng::Shading shading : {eng::Shading::Flat, eng::Shading::Smooth}) {
    eng::LogCapture logs;
    eng::MeshBuilder now(GetParam().name);
    GetParam().shapes(now);
    const eng::MeshPtr eager = now.build(shading);
    const eng::MeshPtr later = eng::MeshBuilder::later(GetParam().name, GetParam().shapes, shading);
    // Holds for the cases that add no triangles as well; an empty mesh is still deferred.
    ASSERT_FALSE(later->made());
    // What is read without drawing, before anything is made: bit for bit the built mesh's.
    EXPECT_TRUE(sameBounds(later->bounds(), eager->bounds())) << GetParam().name;
    EXPECT_EQ(later->vertexCount(), eager->vertexCount());
    EXPECT_EQ(later->triangleCount(), eager->triangleCount());
    EXPECT_EQ(later->name(), eager->name());
    // Reading the bounds, counts and name must not have made the mesh.
    EXPECT_FALSE(later->made());

    // This read makes the mesh. A size mismatch stops the test here, which keeps the memcmp below
    // within both arrays.
    ASSERT_EQ(later->vertices().size(), eager->vertices().size());
    EXPECT_TRUE(later->made());
    // (memcmp may not be given the null data of an empty mesh)
    EXPECT_TRUE(eager->vertices().empty() || std::memcmp(later->vertices().data(), eager->vertices().data(),
                                                         eager->vertices().size() * sizeof(eng::Vertex)) == 0)
        << GetParam().name;
    EXPECT_EQ(later->indices(), eager->indices());
    // Checked again because the mesh now holds real triangles, and making them must not shift what
    // culling has already read.
    EXPECT_TRUE(sameBounds(later->bounds(), eager->bounds()));
    EXPECT_EQ(later->triangleCount(), eager->triangleCount());
    EXPECT_FALSE(logs.containsPart("differs from its measure"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshLater,
    ::testing::Values(LaterCase{"every shape, turned, scaled and mirrored",
                                [](eng::MeshBuilder& b) {
                                  // One negative scale factor mirrors the shapes, which reverses
                                  // their winding, so this case also covers the order of the
                                  // indices.
                                  b.translate({-0.0f, 3.25f, -7.5f}).rotate({180, 37, 0}).scale({1.5f, -0.75f, 2});
                                  b.box({1.5f, 2.25f, -3.75f}, {2, 1, 4}, kPaint);
                                  b.cone({-2.5f, 1.5f, 4.5f}, 1.25f, 3.5f, 6, kPaint, false);
                                  b.frustumCone({3.5f, -1.5f, 2.5f}, 2.0f, 0.75f, 1.5f, 5, kPaint);
                                  b.sphere({6.5f, 2.5f, 1.5f}, 1.5f, 4, 6, kPaint);
                                  b.torus({-6.5f, 3.5f, 2.5f}, 2.5f, 0.5f, 8, 5, kPaint);
                                  b.ring({1.5f, 7.5f, 2.5f}, 1.5f, 2.5f, 9, kPaint);
                                  b.extrude({{1.5f, 1.5f}, {3.5f, 1.25f}, {2.5f, 3.5f}}, 0.5f, 2.5f, kPaint);
                                  b.quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, kPaint);
                                }},
                      LaterCase{"every shape, no transform",
                                [](eng::MeshBuilder& b) {
                                  b.box({1.5f, 2.25f, -3.75f}, {2, 1, 4}, kPaint);
                                  b.cone({-2.5f, 1.5f, 4.5f}, 1.25f, 3.5f, 6, kPaint);
                                  b.frustumCone({3.5f, -1.5f, 2.5f}, 2.0f, 0.75f, 1.5f, 5, kPaint);
                                  // Repeats the frustum with 0 where the line above has 2, the
                                  // edge case of a size that vanishes.
                                  b.frustumCone({-3.5f, -1.5f, 2.5f}, 0.0f, 0.75f, 1.5f, 7, kPaint);
                                  b.cylinder({-4.5f, 0.5f, -1.5f}, 0.5f, 2.5f, 7, kPaint, false);
                                  b.cylinder({-4.5f, 0.5f, -1.5f}, 0.5f, 2.5f, 80, kPaint);
                                  b.sphere({6.5f, 2.5f, 1.5f}, 1.5f, 4, 6, kPaint);
                                  b.ring({1.5f, 7.5f, 2.5f}, 1.5f, 2.5f, 9, kPaint);
                                }},
                      LaterCase{"shapes with a NaN",  // their bounds depend on the order of the vertices
                                [](eng::MeshBuilder& b) {
                                  const float nan = std::numeric_limits<float>::quiet_NaN();
                                  // Comparisons with NaN are false, so std::min(1, NaN) gives 1
                                  // but std::min(NaN, 1) gives NaN. The finite box after this one
                                  // makes the order count.
                                  b.box({nan, 2.25f, -3.75f}, {2, 1, 4}, kPaint);
                                  b.box({1.5f, 2.25f, -3.75f}, {2, 1, 4}, kPaint);
                                  b.cone({-2.5f, 1.5f, 4.5f}, nan, 3.5f, 6, kPaint, false);
                                }},
                      LaterCase{"trees on zero coordinates",  // a forest's trunk and crown, with -0 and +0 corners
                                [](eng::MeshBuilder& b) {
                                  // The two zeros compare equal but differ in their sign bit, so
                                  // which one a minimum or maximum keeps can depend on the order
                                  // of the points.
                                  for (float x : {-0.0f, 0.0f, 12.5f}) {
                                    b.box({x, 3.5f, -0.0f}, {1.0f, 6.5f, 1.0f}, kPaint);
                                    b.cone({x, 4.0f, 0.0f}, 4.5f, 11.0f, 6, kPaint, false);
                                  }
                                }},
                      LaterCase{"terrain",
                                [](eng::MeshBuilder& b) {
                                  // Grid points lie 240 / 6 = 40 apart in x and 180 / 6 = 30 in z.
                                  // The origin's height is -0 because -0 + -0 stays -0, while +0 +
                                  // -0 would lose the sign.
                                  b.terrainGrid({-120, -0.0f, 40}, 240, 180, 6, 6, hills(6, -0.0f), terrainColour);
                                }},
                      LaterCase{"terrain turned",
                                [](eng::MeshBuilder& b) {
                                  // A quarter turn about y swaps the x and z extents, and the half
                                  // turn about z puts the heights upside down.
                                  b.rotate({0, 90, 180});
                                  b.terrainGrid({-120, 0, -0.0f}, 240, 180, 6, 6, hills(6, 0.0f), terrainColour);
                                }},
                      LaterCase{"terrain with a hole in its heights",
                                [](eng::MeshBuilder& b) {
                                  // The NaN sits at an inner grid point, a corner of four cells,
                                  // so it reaches several triangles.
                                  b.terrainGrid({-120, 0, 40}, 240, 180, 6, 6,
                                                hills(6, std::numeric_limits<float>::quiet_NaN()), terrainColour);
                                }},
                      LaterCase{"terrain short of heights",
                                [](eng::MeshBuilder& b) {
                                  // Six by six cells need 7 × 7 = 49 heights. With 48 the builder
                                  // adds nothing, and both meshes come out empty.
                                  b.terrainGrid({0, 0, 0}, 10, 10, 6, 6, std::vector<float>(48, 1.0f), terrainColour);
                                }},
                      LaterCase{"nothing", [](eng::MeshBuilder&) {}}),
    [](const ::testing::TestParamInfo<LaterCase>& info) {
      std::string s;
      // GoogleTest allows only letters, digits and underscores in these names, and they must stay
      // distinct after the replacement. The cast is needed because isalnum is undefined for
      // negative char values.
      for (const char* c = info.param.name; *c; ++c) s += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return s;
    });

// Raw vertices and appended meshes cannot be measured without building: such a mesh is built at
// once, the same as the builder's.
TEST(MeshLaterTest, ShapesThatCannotBeMeasuredAreBuiltAtOnce) {
  eng::MeshBuilder part("part");
  part.box({0, 0, 0}, {1, 1, 1}, kPaint);
  const eng::MeshPtr box = part.build();
  const eng::Mesh::Shapes raw[] = {[](eng::MeshBuilder& b) {
                                     const auto a = b.addVertex({0, 0, 0}, {0, 1, 0}, kPaint);
                                     const auto c = b.addVertex({1, 0, 0}, {0, 1, 0}, kPaint);
                                     const auto d = b.addVertex({0, 0, 1}, {0, 1, 0}, kPaint);
                                     // Both routes must treat this stray vertex alike, in the
                                     // bounds as well as in the vertex data.
                                     b.addVertex({9, 9, 9}, {0, 1, 0}, kPaint);  // in no triangle
                                     // The order a, d, c makes the face point up: (0, 0, 1) × (1,
                                     // 0, 0) = (0, 1, 0), matching the normals given.
                                     b.addTriangle(a, d, c);
                                   },
                                   [&box](eng::MeshBuilder& b) {
                                     // Comes before the append, since a transform applies only to
                                     // what is added after it.
                                     b.translate({5, 0, 0});
                                     b.append(*box);
                                   }};
  for (const auto& shapes : raw) {
    eng::MeshBuilder now("raw");
    shapes(now);
    const eng::MeshPtr eager = now.build();
    const eng::MeshPtr later = eng::MeshBuilder::later("raw", shapes);
    // True before any read, unlike the measured cases above.
    EXPECT_TRUE(later->made());
    EXPECT_TRUE(sameBounds(later->bounds(), eager->bounds()));
    ASSERT_EQ(later->vertices().size(), eager->vertices().size());
    EXPECT_EQ(
        std::memcmp(later->vertices().data(), eager->vertices().data(), eager->vertices().size() * sizeof(eng::Vertex)),
        0);
    EXPECT_EQ(later->indices(), eager->indices());
  }
}

// The shapes run twice in all: measured when the mesh is made, added on the first read, never
// again. A mesh whose copy is released before anything read it never makes its triangles, and
// keeps what culling reads.
TEST(MeshLaterTest, ShapesRunOnceMoreOnTheFirstReadAndNeverAfterARelease) {
  // Shared ownership lets copies of the callback add to one count.
  auto runs = std::make_shared<int>(0);
  const eng::Mesh::Shapes shapes = [runs](eng::MeshBuilder& b) {
    ++*runs;
    b.box({1, 2, 3}, {2, 4, 6}, kPaint);
  };
  const eng::MeshPtr read = eng::MeshBuilder::later("read", shapes);
  EXPECT_EQ(*runs, 1);
  // The first read runs the callback a second time; the vertices read next come from the same run.
  // A box has 6 faces × 2 triangles × 3 corners = 36 of each.
  EXPECT_EQ(read->indices().size(), 36u);
  EXPECT_EQ(read->vertices().size(), 36u);
  EXPECT_EQ(*runs, 2);

  const eng::MeshPtr released = eng::MeshBuilder::later("released", shapes);
  // The third run is the measuring of the second mesh.
  EXPECT_EQ(*runs, 3);
  released->releaseCpuCopy();
  // Reading after the release gives empty arrays and leaves the count at 3.
  EXPECT_TRUE(released->vertices().empty());
  EXPECT_TRUE(released->indices().empty());
  EXPECT_EQ(*runs, 3);
  // These counts can come only from the measuring run, as the triangles were never made.
  EXPECT_EQ(released->triangleCount(), 12);
  EXPECT_EQ(released->vertexCount(), 36);
  // One mesh was made and the other only measured, yet their bounds agree to the bit.
  EXPECT_TRUE(sameBounds(released->bounds(), read->bounds()));
  EXPECT_NE(released->id(), read->id());
}

}  // namespace
