#include "tools/autopilot/ground_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"

namespace tools::pilot {
namespace {

constexpr float kCell = 80.0f;          // metres: a terrain cell, a few triangles per grid cell
constexpr float kEdge = 0.01f;          // metres: footprints grow by this, so no edge falls between cells
constexpr float kInside = 1e-5f;        // barycentric slack: a point on a shared edge meets both triangles
constexpr float kFootMargin = 0.5f;     // metres round another solid's box where the ray is asked
constexpr int kMaxCellsPerSide = 1024;  // a world larger than this gets bigger cells

bool isStaticSolid(const eng::Collider& c, const eng::Transform& self) {
  return !c.isTrigger() && !c.attachedRigidbody() && !c.movable() && c.isActiveAndEnabled() &&
         !c.gameObject().transform().isChildOf(&self);
}

}  // namespace

int GroundMap::cellOf(float x, float z) const {
  const float fx = (x - m_origin.x) / m_cell, fz = (z - m_origin.y) / m_cell;
  if (!(fx >= 0.0f && fz >= 0.0f && fx < static_cast<float>(m_nx) && fz < static_cast<float>(m_nz))) return -1;
  return static_cast<int>(fz) * m_nx + static_cast<int>(fx);
}

template <class F>
void GroundMap::forCells(const eng::Vec2& lo, const eng::Vec2& hi, F&& f) {
  const auto clampCell = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
  const int x0 = clampCell((lo.x - kEdge - m_origin.x) / m_cell, m_nx);
  const int x1 = clampCell((hi.x + kEdge - m_origin.x) / m_cell, m_nx);
  const int z0 = clampCell((lo.y - kEdge - m_origin.y) / m_cell, m_nz);
  const int z1 = clampCell((hi.y + kEdge - m_origin.y) / m_cell, m_nz);
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) f(z * m_nx + x);
}

void GroundMap::build(const eng::World& world, const eng::Transform& self) {
  m_triangles.clear();
  m_footprints.clear();
  eng::Vec2 lo{1e30f}, hi{-1e30f};
  std::vector<eng::Vec3> placed;  // a moved mesh's corners in the world
  const std::vector<eng::Collider*> colliders = world.findObjectsOfType<eng::Collider>();
  size_t triangles = 0;  // room for them all at once: the list is most of the map's memory
  for (const eng::Collider* c : colliders)
    if (const auto* mesh = dynamic_cast<const eng::MeshCollider*>(c); mesh && mesh->mesh() && isStaticSolid(*c, self))
      triangles += mesh->mesh()->indices().size() / 3;
  m_triangles.reserve(triangles);
  for (const eng::Collider* c : colliders) {
    if (!isStaticSolid(*c, self)) continue;
    const auto* mesh = dynamic_cast<const eng::MeshCollider*>(c);
    if (!mesh || mesh->convex() || !mesh->mesh()) {
      const eng::Aabb b = c->bounds();
      const Footprint f{eng::Vec2(b.min.x, b.min.z) - kFootMargin, eng::Vec2(b.max.x, b.max.z) + kFootMargin,
                        b.min.y - kFootMargin, b.max.y + kFootMargin};
      m_footprints.push_back(f);
      lo = glm::min(lo, f.lo);
      hi = glm::max(hi, f.hi);
      continue;
    }
    // The triangles in the world, as the collider places them (pose and scale of its object).
    const eng::Mat4 toWorld = c->gameObject().transform().localToWorldMatrix();
    const std::vector<std::uint32_t>& idx = mesh->mesh()->indices();
    const std::vector<eng::Vec3>* corners = &mesh->mesh()->positions();
    if (toWorld != eng::Mat4(1.0f)) {
      placed.clear();
      for (const eng::Vec3& v : *corners) placed.push_back(eng::Vec3(toWorld * eng::Vec4(v, 1.0f)));
      corners = &placed;
    }
    const std::vector<eng::Vec3>& p = *corners;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      const eng::Vec3 a = p[idx[i]], b = p[idx[i + 1]], d = p[idx[i + 2]];
      Triangle t;
      t.a = a;
      t.ab = b - a;
      t.ac = d - a;
      const float det = t.ab.x * t.ac.z - t.ab.z * t.ac.x;
      if (std::fabs(det) < 1e-6f) continue;  // upright: never the first surface a falling ray meets
      t.invDet = 1.0f / det;
      t.lo = {std::min(a.x, std::min(b.x, d.x)), std::min(a.z, std::min(b.z, d.z))};
      t.hi = {std::max(a.x, std::max(b.x, d.x)), std::max(a.z, std::max(b.z, d.z))};
      lo = glm::min(lo, t.lo);
      hi = glm::max(hi, t.hi);
      m_triangles.push_back(t);
    }
  }
  m_cells.clear();
  m_footCells.clear();
  m_triIndex.clear();
  m_footIndex.clear();
  m_nx = m_nz = 0;
  if (m_triangles.empty() && m_footprints.empty()) return;
  const eng::Vec2 extent = hi - lo;
  m_cell = std::max({kCell, extent.x / kMaxCellsPerSide, extent.y / kMaxCellsPerSide});
  m_origin = lo;
  m_nx = static_cast<int>(extent.x / m_cell) + 1;
  m_nz = static_cast<int>(extent.y / m_cell) + 1;
  const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_nz);

  // Two passes per list: count per cell, then fill each cell's run.
  const auto index = [&](auto& items, std::vector<std::uint32_t>& offsets, std::vector<std::uint32_t>& out) {
    offsets.assign(cells + 1, 0);
    for (const auto& it : items) forCells(it.lo, it.hi, [&](int cell) { ++offsets[static_cast<size_t>(cell) + 1]; });
    for (size_t i = 1; i <= cells; ++i) offsets[i] += offsets[i - 1];
    out.assign(offsets[cells], 0);
    std::vector<std::uint32_t> fill(offsets.begin(), offsets.end() - 1);
    for (size_t n = 0; n < items.size(); ++n)
      forCells(items[n].lo, items[n].hi,
               [&](int cell) { out[fill[static_cast<size_t>(cell)]++] = static_cast<std::uint32_t>(n); });
  };
  index(m_triangles, m_cells, m_triIndex);
  index(m_footprints, m_footCells, m_footIndex);
}

bool GroundMap::otherSolids(float x, float z, float& bottom, float& top) const {
  const int cell = cellOf(x, z);
  if (cell < 0) return false;
  bool any = false;
  for (std::uint32_t i = m_footCells[static_cast<size_t>(cell)]; i < m_footCells[static_cast<size_t>(cell) + 1]; ++i) {
    const Footprint& f = m_footprints[m_footIndex[i]];
    if (x < f.lo.x || x > f.hi.x || z < f.lo.y || z > f.hi.y) continue;
    bottom = any ? std::min(bottom, f.bottom) : f.bottom;
    top = any ? std::max(top, f.top) : f.top;
    any = true;
  }
  return any;
}

bool GroundMap::meshHeight(float x, float z, float top, float& height) const {
  const int cell = cellOf(x, z);
  if (cell < 0) return false;
  bool found = false;
  for (std::uint32_t i = m_cells[static_cast<size_t>(cell)]; i < m_cells[static_cast<size_t>(cell) + 1]; ++i) {
    const Triangle& t = m_triangles[m_triIndex[i]];
    if (x < t.lo.x || x > t.hi.x || z < t.lo.y || z > t.hi.y) continue;
    const float dx = x - t.a.x, dz = z - t.a.z;
    const float u = (dx * t.ac.z - dz * t.ac.x) * t.invDet;
    const float v = (t.ab.x * dz - t.ab.z * dx) * t.invDet;
    if (u < -kInside || v < -kInside || u + v > 1.0f + kInside) continue;
    const float y = t.a.y + u * t.ab.y + v * t.ac.y;
    if (y < top && (!found || y > height)) {
      height = y;
      found = true;
    }
  }
  return found;
}

}  // namespace tools::pilot
