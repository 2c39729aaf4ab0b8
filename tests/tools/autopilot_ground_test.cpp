// The autopilot's ground sense against rays through the whole physics world on a real level:
// the height it reads from its map of the terrain, or with a short ray where a roof, a deck, a
// mast or a mine stands, is the height a ray from far above meets, everywhere on the map.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "tools/autopilot/ground_map.h"
#include "tools/autopilot/hazards.h"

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

  tools::pilot::Hazards hazards(physics, plane->transform());
  hazards.collectGround(w);
  int byMap = 0, byRay = 0;
  for (const eng::Vec2& p : points) {
    eng::RaycastHit hit;
    const bool hitSomething = rayDown(physics, plane->transform(), p.x, p.y, hit);
    if (hitSomething && (hit.collider->attachedRigidbody() || hit.collider->movable())) continue;  // a car
    float bottom = 0, top = 0;
    // Bullet's ray against a box or a sphere converges to within a few centimetres, from
    // wherever it starts; the terrain's triangles are met exactly.
    float tolerance = 0.01f;
    if (map.otherSolids(p.x, p.y, bottom, top)) {
      ++byRay;
      tolerance = 0.05f;
    } else {
      ++byMap;
      const bool terrain = hitSomething && dynamic_cast<const eng::MeshCollider*>(hit.collider);
      ASSERT_TRUE(!hitSomething || terrain) << "a solid outside every footprint at " << p.x << ", " << p.y;
    }
    EXPECT_NEAR(hazards.groundHeight(p.x, p.y), hitSomething ? hit.point.y : -100.0f, tolerance) << p.x << ", " << p.y;
  }
  EXPECT_GT(byRay, solids);      // every solid's middle and corner at least
  EXPECT_GT(byMap, 10 * byRay);  // open ground is most of the map
}

}  // namespace
