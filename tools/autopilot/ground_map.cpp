#include "tools/autopilot/ground_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// A fraction of a height grid's cell: a point this close to a cell's side is tried against the
// cell beyond it too, since its triangles' boxes may hold the point once rounded.
constexpr float kNearSide = 1e-3f;
constexpr float kNothing = std::numeric_limits<float>::lowest();

bool isStaticSolid(const eng::Collider& c, const eng::Transform& self) {
  return !c.isTrigger() && !c.attachedRigidbody() && !c.movable() && c.isActiveAndEnabled() &&
         !c.gameObject().transform().isChildOf(&self);
}

// Moved (or not) but neither turned nor scaled: a grid's cells stay square and upright.
bool onlyMoved(const eng::Mat4& m) {
  return glm::mat3(m) == glm::mat3(1.0f) && m[0][3] == 0.0f && m[1][3] == 0.0f && m[2][3] == 0.0f && m[3][3] == 1.0f;
}

}  // namespace

eng::Vec3 GroundMap::Grid::point(int i, int j) const {
  return placed.empty()
             ? heights->point(i, j)
             : placed[static_cast<size_t>(j) * static_cast<size_t>(heights->columns + 1) + static_cast<size_t>(i)];
}

bool GroundMap::makeTriangle(const eng::Vec3& a, const eng::Vec3& b, const eng::Vec3& c, Triangle& t) {
  t.a = a;
  t.ab = b - a;
  t.ac = c - a;
  const float det = t.ab.x * t.ac.z - t.ab.z * t.ac.x;
  if (std::fabs(det) < 1e-6f) return false;  // upright: never the first surface a falling ray meets
  t.invDet = 1.0f / det;
  t.lo = {std::min(a.x, std::min(b.x, c.x)), std::min(a.z, std::min(b.z, c.z))};
  t.hi = {std::max(a.x, std::max(b.x, c.x)), std::max(a.z, std::max(b.z, c.z))};
  return true;
}

void GroundMap::meet(const Triangle& t, float x, float z, float top, bool& found, float& height) {
  if (x < t.lo.x || x > t.hi.x || z < t.lo.y || z > t.hi.y) return;
  const float dx = x - t.a.x, dz = z - t.a.z;
  const float u = (dx * t.ac.z - dz * t.ac.x) * t.invDet;
  const float v = (t.ab.x * dz - t.ab.z * dx) * t.invDet;
  if (u < -kInside || v < -kInside || u + v > 1.0f + kInside) return;
  const float y = t.a.y + u * t.ab.y + v * t.ac.y;
  if (y < top && (!found || y > height)) {
    height = y;
    found = true;
  }
}

void GroundMap::meetGrid(const Grid& g, float x, float z, float top, bool& found, float& height) const {
  const eng::HeightGrid& h = *g.heights;
  const float fx = (x - g.origin.x) / h.cell, fz = (z - g.origin.y) / h.cell;
  const float nx = static_cast<float>(h.columns), nz = static_cast<float>(h.rows);
  if (!(fx > -1.0f && fz > -1.0f && fx < nx + 1.0f && fz < nz + 1.0f)) return;
  const int i0 = std::max(0, static_cast<int>(std::floor(fx - kNearSide)));
  const int i1 = std::min(h.columns - 1, static_cast<int>(std::floor(fx + kNearSide)));
  const int j0 = std::max(0, static_cast<int>(std::floor(fz - kNearSide)));
  const int j1 = std::min(h.rows - 1, static_cast<int>(std::floor(fz + kNearSide)));
  Triangle t;
  for (int j = j0; j <= j1; ++j)
    for (int i = i0; i <= i1; ++i) {
      // The cell's two triangles, split and ordered as the grid's mesh has them.
      const eng::Vec3 a = g.point(i, j), b = g.point(i + 1, j), c = g.point(i + 1, j + 1), d = g.point(i, j + 1);
      if (((i + j) & 1) == 0) {
        if (makeTriangle(a, b, c, t)) meet(t, x, z, top, found, height);
        if (makeTriangle(a, c, d, t)) meet(t, x, z, top, found, height);
      } else {
        if (makeTriangle(a, b, d, t)) meet(t, x, z, top, found, height);
        if (makeTriangle(b, c, d, t)) meet(t, x, z, top, found, height);
      }
    }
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

void GroundMap::raiseCeiling(const eng::Vec2& lo, const eng::Vec2& hi, float top) {
  forCells(lo, hi, [&](int cell) {
    float& c = m_ceiling[static_cast<size_t>(cell)];
    c = std::max(c, top);
  });
}

int GroundMap::triangles() const {
  size_t n = m_triangles.size();
  for (const Grid& g : m_grids) n += 2 * static_cast<size_t>(g.heights->columns) * static_cast<size_t>(g.heights->rows);
  return static_cast<int>(n);
}

void GroundMap::build(const eng::World& world, const eng::Transform& self, Grids grids) {
  m_triangles.clear();
  m_grids.clear();
  m_footprints.clear();
  std::vector<float> triangleTops;  // per triangle, its highest corner
  eng::Vec2 lo{1e30f}, hi{-1e30f};
  std::vector<eng::Vec3> placed;  // a moved mesh's corners in the world
  const std::vector<eng::Collider*> colliders = world.findObjectsOfType<eng::Collider>();
  // A height grid read as it is; otherwise its triangles.
  const auto asGrid = [&](const eng::MeshCollider& mesh) {
    return grids == Grids::Heights && mesh.heightGrid() &&
           onlyMoved(mesh.gameObject().transform().localToWorldMatrix());
  };
  size_t triangles = 0;  // room for them all at once: the list is most of the map's memory
  for (const eng::Collider* c : colliders)
    if (const auto* mesh = dynamic_cast<const eng::MeshCollider*>(c);
        mesh && !mesh->convex() && isStaticSolid(*c, self) && !asGrid(*mesh) && mesh->mesh())
      triangles += mesh->mesh()->indices().size() / 3;
  m_triangles.reserve(triangles);
  triangleTops.reserve(triangles);
  for (const eng::Collider* c : colliders) {
    if (!isStaticSolid(*c, self)) continue;
    const auto* mesh = dynamic_cast<const eng::MeshCollider*>(c);
    const eng::Mat4 toWorld = c->gameObject().transform().localToWorldMatrix();
    if (mesh && !mesh->convex() && asGrid(*mesh)) {
      Grid g;
      g.heights = mesh->heightGrid();
      if (toWorld != eng::Mat4(1.0f)) {
        g.placed.reserve(g.heights->heights.size());
        for (int j = 0; j <= g.heights->rows; ++j)
          for (int i = 0; i <= g.heights->columns; ++i)
            g.placed.push_back(eng::Vec3(toWorld * eng::Vec4(g.heights->point(i, j), 1.0f)));
      }
      const eng::Vec3 first = g.point(0, 0), last = g.point(g.heights->columns, g.heights->rows);
      g.origin = {first.x, first.z};
      g.lo = {std::min(first.x, last.x), std::min(first.z, last.z)};
      g.hi = {std::max(first.x, last.x), std::max(first.z, last.z)};
      lo = glm::min(lo, g.lo);
      hi = glm::max(hi, g.hi);
      m_grids.push_back(std::move(g));
      continue;
    }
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
      if (!makeTriangle(a, b, d, t)) continue;
      lo = glm::min(lo, t.lo);
      hi = glm::max(hi, t.hi);
      m_triangles.push_back(t);
      triangleTops.push_back(std::max({a.y, b.y, d.y}));
    }
  }
  m_cells.clear();
  m_gridCells.clear();
  m_footCells.clear();
  m_triIndex.clear();
  m_gridIndex.clear();
  m_footIndex.clear();
  m_ceiling.clear();
  m_nx = m_nz = 0;
  if (m_triangles.empty() && m_grids.empty() && m_footprints.empty()) return;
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
  index(m_grids, m_gridCells, m_gridIndex);
  index(m_footprints, m_footCells, m_footIndex);

  m_ceiling.assign(cells, kNothing);
  for (size_t n = 0; n < m_triangles.size(); ++n) raiseCeiling(m_triangles[n].lo, m_triangles[n].hi, triangleTops[n]);
  for (const Footprint& f : m_footprints) raiseCeiling(f.lo, f.hi, f.top);
  for (const Grid& g : m_grids) raiseCeiling(g);
}

void GroundMap::raiseCeiling(const Grid& g) {
  // Per map cell, the highest of the grid's points a query anywhere in it may read: those of
  // the grid's cells within kNearSide of the map cell (grown by kEdge), and a little more for
  // rounding. Taken along the rows first, then across them.
  const eng::HeightGrid& h = *g.heights;
  const auto span = [&](int cell, float origin, float gridOrigin, int n, int& from, int& to) {
    const float lo = origin + static_cast<float>(cell) * m_cell;
    const float a = (lo - kEdge - gridOrigin) / h.cell - 2.0f * kNearSide;
    const float b = (lo + m_cell + kEdge - gridOrigin) / h.cell + 2.0f * kNearSide;
    from = std::max(0, static_cast<int>(std::floor(std::max(a, -1.0f))));
    to = std::min(n, static_cast<int>(std::floor(std::min(b, static_cast<float>(n) + 1.0f))) + 1);
    return from <= to;
  };
  const auto clampCell = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
  const int x0 = clampCell((g.lo.x - kEdge - m_origin.x) / m_cell, m_nx);
  const int x1 = clampCell((g.hi.x + kEdge - m_origin.x) / m_cell, m_nx);
  const int z0 = clampCell((g.lo.y - kEdge - m_origin.y) / m_cell, m_nz);
  const int z1 = clampCell((g.hi.y + kEdge - m_origin.y) / m_cell, m_nz);
  const size_t columns = static_cast<size_t>(x1 - x0 + 1), stride = static_cast<size_t>(h.columns) + 1;
  // The points' heights in the world.
  std::vector<float> lifted;
  if (!g.placed.empty()) {
    lifted.reserve(g.placed.size());
    for (const eng::Vec3& p : g.placed) lifted.push_back(p.y);
  }
  const std::vector<float>& ys = g.placed.empty() ? h.heights : lifted;
  // band[j * columns + c]: the highest of point row j within map column x0 + c's span.
  std::vector<float> band(static_cast<size_t>(h.rows + 1) * columns, kNothing);
  for (int cx = x0; cx <= x1; ++cx) {
    int i0, i1;
    if (!span(cx, m_origin.x, g.origin.x, h.columns, i0, i1)) continue;
    for (int j = 0; j <= h.rows; ++j) {
      float top = kNothing;
      const float* row = ys.data() + static_cast<size_t>(j) * stride;
      for (int i = i0; i <= i1; ++i) top = std::max(top, row[i]);
      band[static_cast<size_t>(j) * columns + static_cast<size_t>(cx - x0)] = top;
    }
  }
  for (int cz = z0; cz <= z1; ++cz) {
    int j0, j1;
    if (!span(cz, m_origin.y, g.origin.y, h.rows, j0, j1)) continue;
    for (int cx = x0; cx <= x1; ++cx) {
      float top = kNothing;
      for (int j = j0; j <= j1; ++j)
        top = std::max(top, band[static_cast<size_t>(j) * columns + static_cast<size_t>(cx - x0)]);
      float& c = m_ceiling[static_cast<size_t>(cz) * static_cast<size_t>(m_nx) + static_cast<size_t>(cx)];
      c = std::max(c, top);
    }
  }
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
  const size_t k = static_cast<size_t>(cell);
  bool found = false;
  for (std::uint32_t i = m_cells[k]; i < m_cells[k + 1]; ++i)
    meet(m_triangles[m_triIndex[i]], x, z, top, found, height);
  for (std::uint32_t i = m_gridCells[k]; i < m_gridCells[k + 1]; ++i)
    meetGrid(m_grids[m_gridIndex[i]], x, z, top, found, height);
  return found;
}

}  // namespace tools::pilot
