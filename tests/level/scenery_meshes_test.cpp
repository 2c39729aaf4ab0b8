// The ground's and the forests' meshes are made when first drawn: a level built and flown
// without a window never makes them, and what culling reads before that (bounds and counts) is
// exactly what the made mesh holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "tests/level/level_run.h"

namespace {

class SceneryMeshesTest : public ::testing::TestWithParam<int> {};

TEST_P(SceneryMeshesTest, TerrainAndForestsAreMadeOnFirstReadAndMeasuredAsMade) {
  const int n = GetParam();
  leveltest::LevelRun lr;
  lr.world().loadScene(n == 0 ? "FREE MODE" : "LEVEL " + std::to_string(n));
  lr.advance(0.5);
  int chunks = 0, forests = 0;
  for (const eng::MeshRenderer* r : lr.world().findObjectsOfType<eng::MeshRenderer>()) {
    const std::string& name = r->gameObject().name();
    const bool chunk = name == "Chunk", trees = name.rfind("Trees ", 0) == 0;
    if (!chunk && !trees) continue;
    (chunk ? chunks : forests)++;
    const eng::MeshPtr& mesh = r->mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->made()) << name << ": made without being drawn";
    EXPECT_TRUE(r->hasGeometry());
    const eng::Bounds measured = mesh->bounds();
    const int vertices = mesh->vertexCount(), triangles = mesh->triangleCount();
    // The same triangles handed to a mesh built at once: it finds the same bounds, bit for bit.
    const eng::Mesh made(mesh->name(), mesh->vertices(), mesh->indices());
    EXPECT_TRUE(mesh->made());
    EXPECT_EQ(std::memcmp(&made.bounds(), &measured, sizeof measured), 0) << name;
    EXPECT_EQ(std::memcmp(&mesh->bounds(), &measured, sizeof measured), 0) << name;
    EXPECT_EQ(made.vertexCount(), vertices) << name;
    EXPECT_EQ(made.triangleCount(), triangles) << name;
    EXPECT_EQ(mesh->vertexCount(), vertices);
    EXPECT_EQ(mesh->triangleCount(), triangles);
    EXPECT_GT(triangles, 0);
  }
  EXPECT_EQ(chunks, 100);
  EXPECT_GT(forests, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelAndFreeMode, SceneryMeshesTest, ::testing::Range(0, 11));

}  // namespace
