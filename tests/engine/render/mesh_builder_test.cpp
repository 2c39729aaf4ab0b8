// Meshes built from shapes: faces point outwards (they are culled from behind), bounds fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace {

using eng::Vec3;

struct ShapeCase {
  const char* name;
  std::function<void(eng::MeshBuilder&)> add;
  Vec3 inside;  // a point every face must face away from
};

class MeshShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(MeshShapes, EveryFaceWindsClockwiseSeenFromOutside) {
  eng::MeshBuilder b(GetParam().name);
  GetParam().add(b);
  for (eng::Shading shading : {eng::Shading::Flat, eng::Shading::Smooth}) {
    const eng::MeshPtr m = b.build(shading);
    ASSERT_GT(m->triangleCount(), 0);
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
      const Vec3 a = v[idx[i]].position, bb = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
      const Vec3 n = glm::cross(bb - a, c - a);  // the front side in a left-handed world
      const Vec3 centroid = (a + bb + c) / 3.0f;
      EXPECT_GT(glm::dot(n, centroid - GetParam().inside), 0) << GetParam().name << " triangle " << i / 3;
      EXPECT_GT(glm::dot(v[idx[i]].normal, centroid - GetParam().inside), -1e-3f) << GetParam().name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Closed, MeshShapes,
    ::testing::Values(ShapeCase{"box",
                                [](eng::MeshBuilder& b) {
                                  b.box({1, 2, 3}, {2, 1, 4}, eng::Color::white());
                                },
                                {1, 2, 3}},
                      ShapeCase{"cylinder",
                                [](eng::MeshBuilder& b) {
                                  b.cylinder({0, 0, 0}, 1, 3, 12, eng::Color::white());
                                },
                                {0, 1.5f, 0}},
                      ShapeCase{"cone",
                                [](eng::MeshBuilder& b) {
                                  b.cone({0, 0, 0}, 2, 3, 10, eng::Color::white());
                                },
                                {0, 0.5f, 0}},
                      ShapeCase{"sphere",
                                [](eng::MeshBuilder& b) {
                                  b.sphere({0, 5, 0}, 2, 8, 12, eng::Color::white());
                                },
                                {0, 5, 0}},
                      ShapeCase{
                          "extruded L",
                          [](eng::MeshBuilder& b) {
                            b.extrude({{0, 0}, {0, 4}, {1, 4}, {1, 1}, {3, 1}, {3, 0}}, 0, 1, eng::Color::white());
                          },
                          {0.5f, 0.5f, 0.5f}},
                      ShapeCase{"rotated, mirrored box",
                                [](eng::MeshBuilder& b) {
                                  b.rotate({0, 45, 0}).scale({-1, 1, 1});
                                  b.box({0, 0, 0}, {1, 1, 1}, eng::Color::white());
                                },
                                {0, 0, 0}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(MeshBuilderTest, TheTorusFacesAwayFromItsTube) {
  eng::MeshBuilder b("gate");
  b.torus({0, 0, 0}, 10, 1, 24, 8, eng::Color::white());
  const eng::MeshPtr m = b.build();
  for (size_t i = 0; i < m->indices().size(); i += 3) {
    const auto& v = m->vertices();
    const Vec3 a = v[m->indices()[i]].position, bb = v[m->indices()[i + 1]].position,
               c = v[m->indices()[i + 2]].position;
    const Vec3 centroid = (a + bb + c) / 3.0f;
    const Vec3 tubeCentre = glm::normalize(Vec3(centroid.x, centroid.y, 0)) * 10.0f;
    EXPECT_GT(glm::dot(glm::cross(bb - a, c - a), centroid - tubeCentre), 0);
  }
  EXPECT_NEAR(m->bounds().extents.x, 11, 0.01);
  EXPECT_NEAR(m->bounds().extents.z, 1, 0.01);
}

TEST(MeshBuilderTest, TerrainFollowsTheHeightFunctionAndFacesUp) {
  eng::MeshBuilder b("terrain");
  b.terrainGrid(
      {-50, 0, -50}, 100, 100, 10, 10, [](float x, float) { return x * 0.1f; },
      [](float, float, float y, const Vec3&) {
        return y > 0 ? eng::Color{0, 1, 0, 1} : eng::Color{0, 0, 1, 1};
      });
  const eng::MeshPtr m = b.build();
  EXPECT_EQ(m->triangleCount(), 200);
  EXPECT_NEAR(m->bounds().min().y, -5, 1e-4);
  EXPECT_NEAR(m->bounds().max().y, 5, 1e-4);
  for (const eng::Vertex& v : m->vertices()) EXPECT_GT(v.normal.y, 0.9f);
  for (size_t i = 0; i < m->indices().size(); i += 3) {
    const auto& v = m->vertices();
    const Vec3 a = v[m->indices()[i]].position, bb = v[m->indices()[i + 1]].position,
               c = v[m->indices()[i + 2]].position;
    EXPECT_GT(glm::cross(bb - a, c - a).y, 0);
  }
}

// The builder's shortcuts under the exact identity (corners not multiplied, the winding tested
// against `outward` itself) give the bytes of the full matrix path, taken here through a matrix
// that equals the identity but for one entry of -0: every shape, flat and smooth.
TEST(MeshBuilderTest, ShapesUnderTheIdentityAreTheShapesThroughTheFullMatrixPath) {
  eng::Mat4 almost(1.0f);
  almost[3][0] = -0.0f;  // no longer bit for bit the identity, still the same numbers
  const eng::Color c{0.3f, 0.6f, 0.9f, 1};
  const auto shapes = [&](eng::MeshBuilder& b) {
    b.box({1.5f, 2.25f, -3.75f}, {2, 1, 4}, c);
    b.cone({-2.5f, 1.5f, 4.5f}, 1.25f, 3.5f, 6, c);
    b.frustumCone({3.5f, -1.5f, 2.5f}, 2.0f, 0.75f, 1.5f, 5, c);
    b.cylinder({-4.5f, 0.5f, -1.5f}, 0.5f, 2.5f, 7, c);
    b.sphere({6.5f, 2.5f, 1.5f}, 1.5f, 4, 6, c);
    b.torus({-6.5f, 3.5f, 2.5f}, 2.5f, 0.5f, 8, 5, c);
    b.ring({1.5f, 7.5f, 2.5f}, 1.5f, 2.5f, 9, c);
    b.extrude({{1.5f, 1.5f}, {3.5f, 1.25f}, {2.5f, 3.5f}}, 0.5f, 2.5f, c);
    b.terrainGrid(
        {-10.5f, 0.5f, -9.5f}, 8, 6, 4, 3, [](float x, float z) { return 1.5f + 0.1f * x * z; },
        [](float, float, float y, const Vec3&) {
          return eng::Color{y * 0.1f, 0.5f, 0.25f, 1};
        });
  };
  eng::MeshBuilder exact("exact"), full("full");
  shapes(exact);
  full.setTransform(almost);
  shapes(full);
  for (eng::Shading shading : {eng::Shading::Flat, eng::Shading::Smooth}) {
    const eng::MeshPtr a = exact.build(shading), b = full.build(shading);
    ASSERT_EQ(a->vertices().size(), b->vertices().size());
    EXPECT_EQ(std::memcmp(a->vertices().data(), b->vertices().data(), a->vertices().size() * sizeof(eng::Vertex)), 0);
    EXPECT_EQ(a->indices(), b->indices());
  }
}

// A box's corners are the centre plus or minus half the size on each axis, added once, bit for
// bit; each of its six faces covers all four corners of its side, facing out.
TEST(MeshBuilderTest, BoxCornersAreTheCentreGrownByHalfTheSize) {
  const Vec3 centre{-1234.567f, 0.1f, 98.76f}, size{0.3f, 17.9f, 1e-3f};
  eng::MeshBuilder b("box");
  b.box(centre, size, eng::Color::white());
  const eng::MeshPtr m = b.build();
  ASSERT_EQ(m->triangleCount(), 12);
  const Vec3 h = size * 0.5f;
  std::set<std::array<float, 3>> seen;
  for (size_t f = 0; f < 6; ++f) {
    std::set<std::array<float, 3>> face;
    for (size_t k = 0; k < 6; ++k) {
      const eng::Vertex& v = m->vertices()[f * 6 + k];
      for (int a = 0; a < 3; ++a) EXPECT_TRUE(v.position[a] == centre[a] + h[a] || v.position[a] == centre[a] - h[a]);
      EXPECT_GT(glm::dot(v.normal, v.position - centre), 0);
      face.insert({v.position.x, v.position.y, v.position.z});
    }
    EXPECT_EQ(face.size(), 4u);
    seen.insert(face.begin(), face.end());
  }
  EXPECT_EQ(seen.size(), 8u);
}

// A terrain from the grid's heights is the terrain from the same heights asked point by point,
// byte for byte (origin height added, -0 included); too few heights add nothing and say so.
TEST(MeshBuilderTest, TerrainFromGridHeightsIsTheTerrainFromTheHeightFunction) {
  const int cells = 6;
  std::vector<float> heights;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i)
      heights.push_back(i == 2 && j == 3 ? -0.0f : std::sin(i * 1.3f + j * 0.7f) * 40.0f);
  const Vec3 origin{-120, 3.5f, 40};
  const auto colour = [](float x, float z, float y, const Vec3& n) {
    return eng::Color{std::fmod(std::fabs(x), 1.0f), std::fmod(std::fabs(z), 1.0f), y * 0.01f, n.y};
  };
  eng::MeshBuilder byFunction("f"), byGrid("g");
  byFunction.terrainGrid(
      origin, 240, 180, cells, cells,
      [&](float x, float z) {
        const int i = static_cast<int>(std::lround((x - origin.x) / 40.0f)),
                  j = static_cast<int>(std::lround((z - origin.z) / 30.0f));
        return heights[static_cast<size_t>(j * (cells + 1) + i)];
      },
      colour);
  byGrid.terrainGrid(origin, 240, 180, cells, cells, heights, colour);
  for (eng::Shading shading : {eng::Shading::Flat, eng::Shading::Smooth}) {
    const eng::MeshPtr f = byFunction.build(shading), g = byGrid.build(shading);
    ASSERT_EQ(f->vertices().size(), g->vertices().size());
    EXPECT_EQ(std::memcmp(f->vertices().data(), g->vertices().data(), f->vertices().size() * sizeof(eng::Vertex)), 0);
    EXPECT_EQ(f->indices(), g->indices());
  }

  eng::LogCapture logs;
  eng::MeshBuilder shortOf("short");
  shortOf.terrainGrid(origin, 240, 180, cells, cells, std::vector<float>(heights.size() - 1, 0.0f), colour);
  EXPECT_EQ(shortOf.triangleCount(), 0);
  EXPECT_TRUE(logs.containsPart("48 heights for 49 grid points"));
}

// The straightforward channel conversion the fast one must match bit for bit.
std::uint8_t lroundChannel(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

TEST(MeshColourTest, ChannelsRoundLikeLroundAtEveryStepAndOnASweepOfAllFloats) {
  auto check = [](float v) {
    const auto q = eng::toRgba8({v, v, v, v});
    ASSERT_EQ(q[0], lroundChannel(v)) << "v = " << v << " (bits " << std::bit_cast<std::uint32_t>(v) << ")";
    ASSERT_EQ(q[3], q[0]);
  };
  // Around every half step (k + 0.5) / 255, where rounding turns over, 64 floats each side.
  for (int k = 0; k < 255; ++k) {
    float v = (k + 0.5f) / 255.0f;
    for (int i = 0; i < 64; ++i) v = std::nextafter(v, 0.0f);
    for (int i = 0; i < 128; ++i, v = std::nextafter(v, 1.0f)) check(v);
  }
  // A sweep over the bit patterns of [0, 1] and beyond, the tiny and the odd ones included.
  for (std::uint32_t bits = 0; bits < 0x3f900000u; bits += 977) check(std::bit_cast<float>(bits));
  for (float v : {0.0f, -0.0f, 0.49999997f / 255.0f, 0.5f / 255.0f, 1.0f, 2.0f, -1.0f,
                  std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    check(v);
}

// Vertices as the straightforward formula places them: the point through the builder's
// matrix, the normal through the inverse transpose of its 3×3, renormalised.
TEST(MeshBuilderTest, EachShapeTakesTheTransformInForceWhenItIsAdded) {
  const eng::Color c{0.2f, 0.4f, 0.6f, 1};
  const eng::Mat4 m1 = glm::scale(
      glm::rotate(glm::translate(eng::Mat4(1.0f), Vec3(3, -2, 7)), 0.7f, Vec3(0.3f, 1, 0.2f)), Vec3(2, 0.5f, 3));
  const eng::Mat4 m2 = glm::rotate(glm::translate(m1, Vec3(-4, 1, 2)), -1.1f, Vec3(1, 0.4f, -0.5f));
  auto local = [&](eng::MeshBuilder& b) {
    b.box({1, 2, 3}, {2, 1, 4}, c);
    b.ring({0, 0, 1}, 3, 4, 8, c);
  };
  eng::MeshBuilder ref("local");
  local(ref);
  const eng::MeshPtr l = ref.build(eng::Shading::Smooth);

  eng::MeshBuilder b("placed");
  b.setTransform(m1);
  local(b);
  b.translate({-4, 1, 2}).setTransform(m2);  // the last placement wins
  local(b);
  b.resetTransform();
  local(b);
  const eng::MeshPtr w = b.build(eng::Shading::Smooth);
  ASSERT_EQ(w->vertexCount(), 3 * l->vertexCount());
  const eng::Mat4 placements[3] = {m1, m2, eng::Mat4(1.0f)};
  for (int part = 0; part < 3; ++part) {
    const eng::Mat4& m = placements[part];
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    for (int i = 0; i < l->vertexCount(); ++i) {
      const eng::Vertex& lv = l->vertices()[static_cast<size_t>(i)];
      const eng::Vertex& wv = w->vertices()[static_cast<size_t>(part * l->vertexCount() + i)];
      EXPECT_EQ(wv.position, Vec3(m * eng::Vec4(lv.position, 1.0f))) << "part " << part << " vertex " << i;
      EXPECT_EQ(wv.normal, eng::math::normalize(nm * lv.normal)) << "part " << part << " vertex " << i;
      EXPECT_EQ(wv.color, eng::toRgba8(c));
    }
  }
}

// Normals given at any length come out of a smooth build turned and normalised once, whichever
// way the vertex was added (one at a time, in a shape, or from another mesh); a flat build
// gives each face its own normal.
TEST(MeshBuilderTest, SmoothNormalsAreTheTurnedNormalsNormalisedOnce) {
  const eng::Mat4 m = glm::rotate(glm::scale(eng::Mat4(1.0f), Vec3(2, 0.5f, 3)), 0.9f, Vec3(0.2f, 1, -0.4f));
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  const Vec3 raw[3] = {{0, 5, 0}, {0.3f, 2, -0.1f}, {-4, 1, 0.5f}};
  eng::MeshBuilder one("one");
  one.setTransform(m);
  for (const Vec3& n : raw) one.addVertex({1, 0, 0}, n, eng::Color::white());
  one.addTriangle(0, 1, 2);
  const eng::MeshPtr smooth = one.build(eng::Shading::Smooth);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(smooth->vertices()[static_cast<size_t>(i)].normal, eng::math::normalize(nm * raw[i])) << i;

  eng::MeshBuilder copied("copied");
  copied.setTransform(m);
  copied.append(*smooth);
  const eng::MeshPtr again = copied.build(eng::Shading::Smooth);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(again->vertices()[static_cast<size_t>(i)].normal,
              eng::math::normalize(nm * smooth->vertices()[static_cast<size_t>(i)].normal))
        << i;

  eng::MeshBuilder cone("cone");
  cone.setTransform(m);
  cone.cone({0, 0, 0}, 2, 3, 7, eng::Color::white());
  const eng::MeshPtr rounded = cone.build(eng::Shading::Smooth), faceted = cone.build(eng::Shading::Flat);
  for (const eng::Vertex& v : rounded->vertices()) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-6f);
  for (size_t i = 0; i + 2 < faceted->vertices().size(); i += 3) {
    const auto& f = faceted->vertices();
    const Vec3 n = glm::cross(f[i + 1].position - f[i].position, f[i + 2].position - f[i].position);
    EXPECT_EQ(f[i].normal, n / glm::length(n));
  }
}

// Under the identity the builder skips the matrix; the bytes must still be the matrix's,
// signed zeros included (-0 comes out as +0).
TEST(MeshBuilderTest, PointsUnderTheIdentityAreTheMatrixProductBitForBit) {
  const Vec3 corners[3] = {{-0.0f, 1, -0.0f}, {1, -0.0f, -0.0f}, {-0.0f, -0.0f, 1e-30f}};
  eng::MeshBuilder b("zeros");
  b.triangle(corners[0], corners[1], corners[2], eng::Color::white());
  const eng::MeshPtr m = b.build(eng::Shading::Smooth);
  ASSERT_EQ(m->vertexCount(), 3);
  auto bits = [](const Vec3& v) { return std::bit_cast<std::array<std::uint32_t, 3>>(v); };
  for (const eng::Vertex& v : m->vertices()) {
    int matches = 0;
    for (const Vec3& p : corners) matches += bits(v.position) == bits(Vec3(eng::Mat4(1.0f) * eng::Vec4(p, 1.0f)));
    EXPECT_EQ(matches, 1) << v.position.x << " " << v.position.y << " " << v.position.z;
  }
}

// Flat shading gives every triangle its own corners whether the builder shared vertices or not.
TEST(MeshBuilderTest, FlatMeshesAreTheSameFromSharedOrSeparateCorners) {
  const Vec3 p[4] = {{0, 0, 0}, {1, 0.2f, 0}, {1, 0.5f, 1}, {0, 0.1f, 1}};
  const eng::Color c{0.1f, 0.7f, 0.3f, 1};
  eng::MeshBuilder shared("shared"), separate("separate");
  std::uint32_t v[4];
  for (int i = 0; i < 4; ++i) v[i] = shared.addVertex(p[i], {0, 1, 0}, c);
  shared.addTriangle(v[0], v[1], v[2]);
  shared.addTriangle(v[0], v[2], v[3]);
  for (int k : {0, 1, 2, 0, 2, 3}) separate.addVertex(p[k], {0, 1, 0}, c);
  separate.addTriangle(0, 1, 2);
  separate.addTriangle(3, 4, 5);
  const eng::MeshPtr a = shared.build(), b = separate.build();
  ASSERT_EQ(a->vertexCount(), 6);
  ASSERT_EQ(b->vertexCount(), 6);
  EXPECT_EQ(a->indices(), b->indices());
  for (size_t i = 0; i < 6; ++i) {
    const eng::Vertex &x = a->vertices()[i], &y = b->vertices()[i];
    EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << "vertex " << i;
  }
  EXPECT_GT(std::fabs(a->vertices()[0].normal.y), 0.8f);        // the face normal, not the one given
  EXPECT_NE(a->vertices()[0].normal, a->vertices()[3].normal);  // two faces, two normals
}

TEST(MeshTest, BadIndicesAreDroppedNotRead) {
  std::vector<eng::Vertex> v(3);
  eng::Mesh m("bad", v, {0, 1, 2, 0, 1, 7, 2});
  EXPECT_EQ(m.triangleCount(), 1);
}

// Once the GPU holds the only copy, what culling, statistics and the batching read stays; a
// builder cannot copy triangles that are gone and says so instead of adding nothing silently.
TEST(MeshTest, ReleasingTheCpuCopyKeepsCountsBoundsAndIdAndRefusesToBeAppended) {
  eng::MeshBuilder b("crate");
  b.box({1, 2, 3}, {2, 4, 6}, eng::Color::white());
  const eng::MeshPtr m = b.build();
  const int vertices = m->vertexCount(), triangles = m->triangleCount();
  const eng::Bounds box = m->bounds();
  const auto id = m->id();
  m->releaseCpuCopy();
  EXPECT_TRUE(m->cpuCopyReleased());
  EXPECT_TRUE(m->vertices().empty());
  EXPECT_TRUE(m->indices().empty());
  EXPECT_EQ(m->vertexCount(), vertices);
  EXPECT_EQ(m->triangleCount(), triangles);
  EXPECT_EQ(m->bounds().center, box.center);
  EXPECT_EQ(m->bounds().extents, box.extents);
  EXPECT_EQ(m->id(), id);

  eng::LogCapture logs;
  eng::MeshBuilder into("merged");
  into.append(*m);
  EXPECT_EQ(into.triangleCount(), 0);
  EXPECT_TRUE(logs.containsPart("cannot append \"crate\""));
}

}  // namespace
