#include "engine/physics/scenery_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"

namespace eng::phys {
namespace {

constexpr float kPad = 0.5f;  // metres added round each box before its columns are found
// Columns 128 m across: a house or two each, a terrain chunk over a few dozen (laying out costs
// a step per column an object covers; a ray, a box test per object of the columns it crosses).
constexpr float kColumnSize = 128.0f;
constexpr int kMostColumns = 65536;  // the grid's columns, at most (cells grow to keep within)
constexpr int kWideColumns = 4096;   // an object over more columns than this is handed to every ray

// A static solid, not movable, whatever its layer (rays filter layers as they go).
bool solidScenery(const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!o->isStaticObject() || proxy->m_collisionFilterGroup != kStatic) return false;
  return o->getUserIndex() != kColliderObject || !static_cast<const Collider*>(o->getUserPointer())->movable();
}

const btDbvtVolume& leafOf(const btCollisionObject* o) {
  return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
}

template <class T>
void keepRoom(std::vector<T>& v, size_t n) {
  // Room to spare, so that a few colliders appearing in play do not make the lists grow.
  if (v.capacity() < n) v.reserve(n + n / 2 + 64);
}

}  // namespace

RayBoxTest::RayBoxTest(const btVector3& rayFrom, const btVector3& rayTo) : from(rayFrom) {
  // As Bullet's ray callback works them out for its broadphase walk, step for step.
  btVector3 dir = rayTo - rayFrom;
  dir.normalize();
  inverse[0] = dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0];
  inverse[1] = dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1];
  inverse[2] = dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2];
  signs[0] = inverse[0] < 0.0;
  signs[1] = inverse[1] < 0.0;
  signs[2] = inverse[2] < 0.0;
  lambdaMax = dir.dot(rayTo - rayFrom);
}

bool RayBoxTest::meets(const btBroadphaseProxy* proxy) const {
  // The walk's test of a tree box (a ray has no box of its own: nothing is added to the bounds).
  const btDbvtVolume& v = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
  const btVector3 zero(0, 0, 0);
  const btVector3 bounds[2] = {v.Mins() - zero, v.Maxs() - zero};
  btScalar tmin = 1.0f;
  return btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax);
}

SceneryGrid::Span SceneryGrid::spanOf(const btDbvtVolume& v) const {
  auto at = [&](float p, float min, int n) {
    return static_cast<int>(std::clamp(std::floor((p - min) / m_cell), 0.0f, static_cast<float>(n - 1)));
  };
  return {at(v.Mins().x() - kPad, m_minX, m_columns), at(v.Mins().z() - kPad, m_minZ, m_rows),
          at(v.Maxs().x() + kPad, m_minX, m_columns), at(v.Maxs().z() + kPad, m_minZ, m_rows)};
}

void SceneryGrid::refresh(btDbvtBroadphase& broadphase) {
  // Every proxy of the broadphase sits in one of its stage lists.
  m_found.clear();
  for (btDbvtProxy* list : broadphase.m_stageRoots)
    for (const btDbvtProxy* p = list; p; p = p->links[1])
      if (solidScenery(p)) m_found.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
  keepRoom(m_found, m_found.size());
  if (!m_built || m_found.size() != m_objects.size()) return build();
  // Only the objects and where they lie matter: an object freed and another made at its address
  // is as good, since rays read each object as it is now, if it lies within the box it was laid
  // out by. Mostly the lists hold them in the same order as last time.
  bool same = true;
  for (size_t i = 0; same && i < m_found.size(); ++i)
    same = m_found[i] == m_order[i] && m_laidOutBy[m_orderIndex[i]].Contain(leafOf(m_found[i]));
  if (same) return;
  m_order = m_found;
  std::sort(m_found.begin(), m_found.end());
  for (size_t i = 0; i < m_found.size(); ++i)
    if (m_found[i] != m_byAddress[i].first ||
        !m_laidOutBy[static_cast<size_t>(m_byAddress[i].second)].Contain(leafOf(m_found[i])))
      return build();
  for (size_t i = 0; i < m_order.size(); ++i) {
    const auto at = std::lower_bound(m_byAddress.begin(), m_byAddress.end(),
                                     std::pair<const btCollisionObject*, int>(m_order[i], -1));
    m_orderIndex[i] = static_cast<size_t>(at->second);
  }
}

void SceneryGrid::build() {
  m_built = true;
  m_objects.swap(m_found);
  keepRoom(m_order, m_objects.size());
  keepRoom(m_orderIndex, m_objects.size());
  m_order = m_objects;
  m_orderIndex.resize(m_objects.size());
  for (size_t i = 0; i < m_orderIndex.size(); ++i) m_orderIndex[i] = i;
  m_wide.clear();
  m_columns = m_rows = 0;
  keepRoom(m_laidOutBy, m_objects.size());
  keepRoom(m_byAddress, m_objects.size());
  m_laidOutBy.clear();
  m_byAddress.clear();
  for (size_t i = 0; i < m_objects.size(); ++i) {
    m_laidOutBy.push_back(leafOf(m_objects[i]));
    m_byAddress.emplace_back(m_objects[i], static_cast<int>(i));
  }
  std::sort(m_byAddress.begin(), m_byAddress.end());
  keepRoom(m_seen, m_objects.size());
  m_seen.assign(m_objects.size(), 0u);
  m_query = 0;
  if (m_objects.empty()) return;

  // Columns over the objects' extent, kColumnSize across unless that makes too many.
  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  for (const btDbvtVolume& v : m_laidOutBy) {
    minX = std::min(minX, v.Mins().x());
    minZ = std::min(minZ, v.Mins().z());
    maxX = std::max(maxX, v.Maxs().x());
    maxZ = std::max(maxZ, v.Maxs().z());
  }
  m_minX = minX - kPad;
  m_minZ = minZ - kPad;
  const float spanX = maxX + kPad - m_minX, spanZ = maxZ + kPad - m_minZ;
  m_cell = kColumnSize;
  while ((spanX / m_cell + 1.0f) * (spanZ / m_cell + 1.0f) > static_cast<float>(kMostColumns)) m_cell *= 2.0f;
  m_columns = static_cast<int>(spanX / m_cell) + 1;
  m_rows = static_cast<int>(spanZ / m_cell) + 1;

  // Counted, then filled: each column's objects in one run of m_entries.
  const size_t columns = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
  keepRoom(m_start, columns + 1);
  m_start.assign(columns + 1, 0);
  size_t total = 0;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    const Span s = spanOf(m_laidOutBy[i]);
    const int covered = (s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1);
    if (covered > kWideColumns) {
      m_wide.push_back(static_cast<int>(i));
      continue;
    }
    for (int z = s.z0; z <= s.z1; ++z)
      for (int x = s.x0; x <= s.x1; ++x) ++m_start[static_cast<size_t>(z * m_columns + x) + 1];
    total += static_cast<size_t>(covered);
  }
  for (size_t c = 0; c < columns; ++c) m_start[c + 1] += m_start[c];
  keepRoom(m_entries, total);
  m_entries.assign(total, 0);
  std::vector<int>& fill = m_fill;  // the next free entry of each column
  keepRoom(fill, columns);
  fill.assign(m_start.begin(), m_start.end() - 1);
  for (size_t i = 0; i < m_objects.size(); ++i) {
    const Span s = spanOf(m_laidOutBy[i]);
    if ((s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1) > kWideColumns) continue;
    for (int z = s.z0; z <= s.z1; ++z)
      for (int x = s.x0; x <= s.x1; ++x)
        m_entries[static_cast<size_t>(fill[static_cast<size_t>(z * m_columns + x)]++)] = static_cast<int>(i);
  }
  keepRoom(m_objects, m_objects.size());
  keepRoom(m_found, m_objects.size());
  keepRoom(m_wide, m_wide.size());
}

}  // namespace eng::phys
