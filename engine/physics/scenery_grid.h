// Internal to the physics module: the static solids laid out in columns over the ground plane
// (x, z), so that a ray meets the scenery of the columns it crosses, nearest column first, and
// stops once a hit lies before the next column, instead of walking Bullet's whole broadphase
// tree for every ray (a level holds a few hundred static colliders; a ray down meets one or two).
//
// Rays find through it exactly what Bullet's own walk finds: every object is tested with the
// same box test Bullet's walk makes of it (RayBoxTest), with the same per-object ray test, and
// the nearest hit wins; only the order of the tests differs, so a ray whose nearest hit is shared
// by two objects is asked of Bullet's walk instead (queries.cpp).
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/bullet_util.h"
#include "engine/physics/grid_walk.h"

namespace eng::phys {

// Whether Bullet's broadphase walk hands an object to a ray from `from` to `to`: the numbers
// Bullet's ray callback works out (direction, its inverse, the ray's length along it), tested
// against the object's box in the broadphase tree as the walk tests each tree box.
struct RayBoxTest {
  RayBoxTest(const btVector3& from, const btVector3& to);
  bool meets(const btBroadphaseProxy* proxy) const;

  btVector3 from;
  btVector3 inverse;
  unsigned signs[3];
  btScalar lambdaMax;
};

class SceneryGrid {
 public:
  // Lays out every static solid in the broadphase that is not flagged movable, unless they are
  // the ones laid out already, each still within the box it was laid out by (scenery version
  // changes mostly come from triggers: gates and pickups). The owner calls it whenever scenery
  // came, went or changed (it compares `version`).
  void refresh(btDbvtBroadphase& broadphase);
  int version = -1;

  // Hands each laid-out object in the columns the segment crosses to visit(object), once, column
  // by column from `from`; after each column, done(t) with t the fraction of the segment where it
  // leaves that column: true stops the walk.
  template <class Visit, class Done>
  void walk(const btVector3& from, const btVector3& to, Visit&& visit, Done&& done);

  int objectCount() const { return static_cast<int>(m_objects.size()); }

 private:
  struct Span {
    int x0, z0, x1, z1;  // columns covered, inclusive
  };
  void build();  // from m_found, in its order
  Span spanOf(const btDbvtVolume& v) const;
  bool seenNow(int index) {
    if (m_seen[static_cast<size_t>(index)] == m_query) return true;
    m_seen[static_cast<size_t>(index)] = m_query;
    return false;
  }
  // The columns the segment passes over, in order: cell(x, z, tOut) for each, true to stop.
  template <class Cell>
  void cells(const btVector3& from, const btVector3& to, Cell&& cell);

  std::vector<btCollisionObject*> m_objects;
  std::vector<btDbvtVolume> m_laidOutBy;                              // per object, its box when it was laid out
  std::vector<std::pair<const btCollisionObject*, int>> m_byAddress;  // the objects, sorted
  std::vector<btCollisionObject*> m_found;                            // scratch of refresh()
  std::vector<btCollisionObject*> m_order;  // the objects in the broadphase's order, last time
  std::vector<size_t> m_orderIndex;         // their indices
  bool m_built = false;
  std::vector<std::uint32_t> m_seen;  // query stamp per object: handed out once per walk
  std::uint32_t m_query = 0;
  std::vector<int> m_wide;   // objects covering too many columns: handed to every walk
  std::vector<int> m_start;  // per column, into m_entries; one more at the end
  std::vector<int> m_entries;
  std::vector<int> m_fill;  // scratch of build()
  float m_minX = 0, m_minZ = 0, m_cell = 128.0f;
  int m_columns = 0, m_rows = 0;
};

template <class Visit, class Done>
void SceneryGrid::walk(const btVector3& from, const btVector3& to, Visit&& visit, Done&& done) {
  if (++m_query == 0) {
    std::fill(m_seen.begin(), m_seen.end(), 0u);
    m_query = 1;
  }
  for (int i : m_wide) {
    seenNow(i);
    visit(m_objects[static_cast<size_t>(i)]);
  }
  cells(from, to, [&](int x, int z, float tOut) {
    const int column = z * m_columns + x;
    for (int e = m_start[static_cast<size_t>(column)]; e < m_start[static_cast<size_t>(column) + 1]; ++e) {
      const int i = m_entries[static_cast<size_t>(e)];
      if (!seenNow(i)) visit(m_objects[static_cast<size_t>(i)]);
    }
    return done(tOut);
  });
}

template <class Cell>
void SceneryGrid::cells(const btVector3& from, const btVector3& to, Cell&& cell) {
  const float x0 = (from.x() - m_minX) / m_cell, z0 = (from.z() - m_minZ) / m_cell;
  const float dx = (to.x() - m_minX) / m_cell - x0, dz = (to.z() - m_minZ) / m_cell - z0;
  walkGridLine(x0, z0, dx, dz, m_columns, m_rows,
               [&](int x, int z, float /*tIn*/, float tOut, float /*tNext*/) { return cell(x, z, tOut); });
}

}  // namespace eng::phys
