// Meshes built from shapes: faces point outwards (they are culled from behind), bounds fit.
#include <gtest/gtest.h>

#include <functional>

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
