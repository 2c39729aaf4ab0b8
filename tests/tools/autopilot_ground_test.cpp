// The autopilot's ground picture against rays through the physics world on a real level: where
// the map answers on its own it gives the height a ray from above meets, and every column whose
// first surface is something other than the terrain (a roof, a deck, a mast, a mine) is one
// where it hands over to the ray.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "tools/autopilot/ground_map.h"

namespace {

// The first solid surface below (x, z) from far above, the plane's own colliders looked through.
bool rayDown(eng::PhysicsWorld& physics, const eng::Transform& plane, float x, float z, eng::RaycastHit& hit) {
  float top = 2600.0f;
  for (int tries = 0; tries < 3; ++tries) {
    if (!physics.raycast({x, top, z}, {0, -1, 0}, top + 400.0f, hit)) return false;
    if (!hit.collider->gameObject().transform().isChildOf(&plane)) return true;
    top = hit.point.y - 0.05f;
  }
  return false;
}

TEST(AutopilotGround, TheMapMeetsWhatARayFromAboveMeets) {
  testkit::TempDir dir;
  testkit::GameRun run(dir.path());
  run.boot();
  eng::World& w = run.world;
  w.loadScene("LEVEL 10");
  w.advance(0.05);
  eng::GameObject* plane = w.findWithTag("Player");
  ASSERT_NE(plane, nullptr);
  auto& physics = w.subsystem<eng::PhysicsWorld>();

  tools::pilot::GroundMap map;
  map.build(w, plane->transform());
  EXPECT_GE(map.triangles(), 30000);  // the terrain's cells, two triangles each

  // A grid over the whole map at an odd step (off the cells' corners), and the middle and a
  // corner of every other static solid.
  std::vector<eng::Vec2> points;
  for (float x = -5590.0f; x < 5600.0f; x += 97.3f)
    for (float z = -5590.0f; z < 5600.0f; z += 101.7f) points.push_back({x, z});
  int solids = 0;
  for (const eng::Collider* c : w.findObjectsOfType<eng::Collider>()) {
    if (c->isTrigger() || c->attachedRigidbody() || c->movable() || dynamic_cast<const eng::MeshCollider*>(c)) continue;
    const eng::Aabb b = c->bounds();
    points.push_back({b.center().x, b.center().z});
    points.push_back({b.min.x + 0.2f, b.max.z - 0.2f});
    ++solids;
  }
  ASSERT_GT(solids, 50);  // houses, bridges, masts, mines

  int byMap = 0, byRay = 0;
  for (const eng::Vec2& p : points) {
    eng::RaycastHit hit;
    const bool hitSomething = rayDown(physics, plane->transform(), p.x, p.y, hit);
    if (hitSomething && (hit.collider->attachedRigidbody() || hit.collider->movable())) continue;  // a car
    const bool terrain = hitSomething && dynamic_cast<const eng::MeshCollider*>(hit.collider);
    if (map.nearOtherSolid(p.x, p.y)) {
      ++byRay;
      continue;
    }
    ASSERT_TRUE(!hitSomething || terrain) << "a solid outside every footprint at " << p.x << ", " << p.y;
    float h = 0;
    const bool found = map.meshHeight(p.x, p.y, 2600.0f, h);
    ASSERT_EQ(found, hitSomething) << p.x << ", " << p.y;
    if (found) {
      EXPECT_NEAR(h, hit.point.y, 0.01f) << p.x << ", " << p.y;
    }
    ++byMap;
  }
  EXPECT_GT(byRay, solids);      // every solid's middle and corner at least
  EXPECT_GT(byMap, 10 * byRay);  // open ground is most of the map
}

}  // namespace
