#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace eng {

namespace {
constexpr float kTau = 6.28318530718f;

Vec3 faceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : Vec3(0, 1, 0);
}

float signedArea(const std::vector<Vec2>& poly) {
  float a = 0;
  for (size_t i = 0, n = poly.size(); i < n; ++i) {
    const Vec2& p = poly[i];
    const Vec2& q = poly[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

float cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  return cross2(a, b, p) >= 0 && cross2(b, c, p) >= 0 && cross2(c, a, p) >= 0;
}

// Ear clipping of a simple polygon given counter-clockwise in its own (x, y); returns index triples.
std::vector<int> triangulate(const std::vector<Vec2>& poly) {
  std::vector<int> idx(poly.size()), out;
  for (size_t i = 0; i < poly.size(); ++i) idx[i] = static_cast<int>(i);
  int guard = static_cast<int>(poly.size()) * static_cast<int>(poly.size());
  while (idx.size() > 3 && guard-- > 0) {
    bool clipped = false;
    for (size_t i = 0; i < idx.size(); ++i) {
      const int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
      const Vec2 &a = poly[ia], &b = poly[ib], &c = poly[ic];
      if (cross2(a, b, c) <= 0) continue;  // reflex corner
      bool empty = true;
      for (int j : idx)
        if (j != ia && j != ib && j != ic && inTriangle(poly[j], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) break;  // degenerate outline: fan the rest
  }
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
  return out;
}

glm::mat3 normalMatrix(const Mat4& m) { return glm::transpose(glm::inverse(glm::mat3(m))); }
}  // namespace

MeshBuilder::MeshBuilder(std::string name) : m_name(std::move(name)) { setTransform(Mat4(1.0f)); }

// The normal matrix is worked out once per placement, not once per vertex: shapes are added by
// the thousand under one transform.
MeshBuilder& MeshBuilder::setTransform(const Mat4& m) {
  m_xf = m;
  m_normalXf = normalMatrix(m_xf);
  const Mat4 identity(1.0f);
  m_identityXf = std::memcmp(&m_xf, &identity, sizeof identity) == 0;  // bit for bit: no -0 entries
  return *this;
}

// The point moved by the builder's matrix. Under the exact identity (terrain, forests) that is
// the point itself: the matrix's zero products only turn a -0 coordinate into +0, which adding
// +0 does as well.
Vec3 MeshBuilder::place(const Vec3& p) const { return m_identityXf ? p + Vec3(0.0f) : Vec3(m_xf * Vec4(p, 1.0f)); }
MeshBuilder& MeshBuilder::translate(const Vec3& d) { return setTransform(glm::translate(m_xf, d)); }
MeshBuilder& MeshBuilder::rotate(const Vec3& e) { return setTransform(m_xf * glm::mat4_cast(math::euler(e))); }
MeshBuilder& MeshBuilder::scale(const Vec3& s) { return setTransform(glm::scale(m_xf, s)); }

void MeshBuilder::reserveMore(size_t vertices) {
  if (m_measure) return;
  const size_t need = m_vertices.size() + vertices;
  if (need > m_vertices.capacity()) m_vertices.reserve(std::max(need, 2 * m_vertices.capacity()));
  const size_t needIdx = m_indices.size() + vertices;
  if (needIdx > m_indices.capacity()) m_indices.reserve(std::max(needIdx, 2 * m_indices.capacity()));
}

std::uint32_t MeshBuilder::addVertex(const Vec3& p, const Vec3& n, const Color& c) {
  if (m_measure) {  // which of these end up in triangles is known only when built
    m_measure->measurable = false;
    return static_cast<std::uint32_t>(m_measure->vertices++);
  }
  Vertex v;
  v.position = Vec3(m_xf * Vec4(p, 1.0f));
  v.normal = m_normalXf * n;  // normalised by build(Smooth)
  v.color = toRgba8(c);
  m_vertices.push_back(v);
  return static_cast<std::uint32_t>(m_vertices.size() - 1);
}

void MeshBuilder::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (m_measure) {
    m_measure->measurable = false;
    return;
  }
  // Three pushes: cheaper than a range insert for three.
  m_indices.push_back(a);
  m_indices.push_back(b);
  m_indices.push_back(c);
}

// Points that are all of a shape's vertices, under no transform. Placed, no coordinate is -0, so
// unless one is NaN the bounds do not depend on the order the vertices come in, nor on how
// often each comes: the points stand for them. With a NaN they do, and false is returned.
bool MeshBuilder::measurePoints(const Vec3* points, int count, int vertices, int triangles) {
  for (int i = 0; i < count; ++i)
    if (!(points[i] == points[i])) return false;
  Measure& m = *m_measure;
  if (count > 0 && m.vertices == 0) m.min = m.max = points[0] + Vec3(0.0f);
  for (int i = 0; i < count; ++i) {
    m.min = glm::min(m.min, points[i] + Vec3(0.0f));
    m.max = glm::max(m.max, points[i] + Vec3(0.0f));
  }
  m.vertices += vertices;
  m.triangles += triangles;
  return true;
}

// Mesh's constructor starts its bounds from the first corner and takes every corner in turn.
void MeshBuilder::measure(const Vec3& a, const Vec3& b, const Vec3& c) {
  Measure& m = *m_measure;
  if (m.vertices == 0) m.min = m.max = a;
  for (const Vec3* p : {&a, &b, &c}) {
    m.min = glm::min(m.min, *p);
    m.max = glm::max(m.max, *p);
  }
  m.vertices += 3;
  ++m.triangles;
}

void MeshBuilder::orientedTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& na, const Vec3& nb,
                                   const Vec3& nc, const Rgba8& rgba, const Vec3& outward) {
  const glm::mat3& nm = m_normalXf;
  // place() written out: the branch once for three corners, and no calls in the busiest path.
  Vec3 wa, wb, wc;
  if (m_identityXf) {
    wa = a + Vec3(0.0f);
    wb = b + Vec3(0.0f);
    wc = c + Vec3(0.0f);
  } else {
    wa = Vec3(m_xf * Vec4(a, 1.0f));
    wb = Vec3(m_xf * Vec4(b, 1.0f));
    wc = Vec3(m_xf * Vec4(c, 1.0f));
  }
  if (m_measure) {  // the corners in the order they would be stored; no normals
    const Vec3 out = m_identityXf && &outward != &na ? outward : nm * outward;
    const bool keep = glm::dot(glm::cross(wb - wa, wc - wa), out) >= 0;
    measure(wa, keep ? wb : wc, keep ? wc : wb);
    return;
  }
  // A flat face passes one normal for all three corners (and often as `outward` too): it is
  // turned and normalised once.
  const Vec3 ta = nm * na;
  // `outward` only picks the winding: under the identity the turned vector differs from it in
  // the signs of zero components alone, which never change the sign of the test below.
  const Vec3 out = &outward == &na ? ta : m_identityXf ? outward : nm * outward;
  // Normals are kept turned but not normalised: a flat build never reads them, a smooth build
  // normalises each once.
  const Vec3 wna = ta;
  const Vec3 wnb = &nb == &na ? wna : nm * nb;
  const Vec3 wnc = &nc == &na ? wna : &nc == &nb ? wnb : nm * nc;
  const auto base = static_cast<std::uint32_t>(m_vertices.size());
  // The corners made first and stored together: one size check for the three.
  const bool keep = glm::dot(glm::cross(wb - wa, wc - wa), out) >= 0;
  const Vertex corners[3] = {{wa, wna, rgba},
                             keep ? Vertex{wb, wnb, rgba} : Vertex{wc, wnc, rgba},
                             keep ? Vertex{wc, wnc, rgba} : Vertex{wb, wnb, rgba}};
  m_vertices.insert(m_vertices.end(), std::begin(corners), std::end(corners));
  m_indices.push_back(base);
  m_indices.push_back(base + 1);
  m_indices.push_back(base + 2);
}

void MeshBuilder::triangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& col) {
  const Rgba8 rgba = toRgba8(col);
  const Vec3 n = faceNormal(a, b, c);
  orientedTriangle(a, b, c, n, n, n, rgba, n);
}

void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& col) {
  triangle(a, b, c, col);
  triangle(a, c, d, col);
}

void MeshBuilder::box(const Vec3& center, const Vec3& size, const Color& c) {
  const Rgba8 rgba = toRgba8(c);
  const Vec3 h = size * 0.5f;
  reserveMore(36);
  // The eight corners once: corner[bits] lies on the + side of x, y, z where bit 0, 1, 2 is set.
  Vec3 corner[8];
  for (int bits = 0; bits < 8; ++bits)
    corner[bits] = {center.x + ((bits & 1) ? h.x : -h.x), center.y + ((bits & 2) ? h.y : -h.y),
                    center.z + ((bits & 4) ? h.z : -h.z)};
  // Measured under no transform: the eight corners are the box's vertices.
  if (m_measure && m_identityXf && measurePoints(corner, 8, 36, 12)) return;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      // The face's corners go round its (u, v) plane: (-, -), (+, -), (+, +), (-, +).
      const int su[4] = {0, 1, 1, 0}, sv[4] = {0, 0, 1, 1};
      int k[4];
      for (int i = 0; i < 4; ++i) k[i] = (sign > 0 ? 1 << axis : 0) | su[i] << u | sv[i] << v;
      orientedTriangle(corner[k[0]], corner[k[1]], corner[k[2]], n, n, n, rgba, n);
      orientedTriangle(corner[k[0]], corner[k[2]], corner[k[3]], n, n, n, rgba, n);
    }
}

void MeshBuilder::frustumCone(const Vec3& base, float r0, float r1, float height, int segments, const Color& c,
                              bool caps) {
  segments = std::max(segments, 3);
  const Rgba8 rgba = toRgba8(c);
  const Vec3 top = base + Vec3(0, height, 0);
  // Side normals lean by the slope so that smooth shading looks round.
  const float slope = height != 0 ? (r0 - r1) / height : 0.0f;
  reserveMore(static_cast<size_t>(segments) * 12);
  // A segment's far edge is the next one's near edge: its direction and normal carry over.
  const auto edge = [&](int i, Vec3& d, Vec3& n) {
    const float a = kTau * i / segments;
    d = Vec3(std::sin(a), 0, std::cos(a));
    n = glm::normalize(d + Vec3(0, slope, 0));
  };
  if (m_measure && m_identityXf) {
    // Measured under no transform: the vertices are the base ring's points, the top ring's from
    // the second on (its first too when it has a radius) and the caps' centres.
    Vec3 points[2 * 64 + 2];
    if (segments <= 64) {
      int count = 0;
      for (int i = 0; i <= segments; ++i) {
        const float a = kTau * i / segments;
        const Vec3 d(std::sin(a), 0, std::cos(a));
        points[count++] = base + d * r0;
        if (i > 0 || r1 > 0) points[count++] = top + d * r1;
      }
      if (caps && r0 > 0) points[count++] = base;
      if (caps && r1 > 0) points[count++] = top;
      const int perSegment = 1 + (r1 > 0 ? 1 : 0) + (caps ? (r0 > 0 ? 1 : 0) + (r1 > 0 ? 1 : 0) : 0);
      if (measurePoints(points, count, segments * perSegment * 3, segments * perSegment)) return;
    }
  }
  Vec3 d0, n0, d1, n1;
  edge(0, d0, n0);
  for (int i = 0; i < segments; ++i, d0 = d1, n0 = n1) {
    edge(i + 1, d1, n1);
    const Vec3 out = glm::normalize(d0 + d1);
    const Vec3 b0 = base + d0 * r0, b1 = base + d1 * r0, t0 = top + d0 * r1, t1 = top + d1 * r1;
    orientedTriangle(b0, b1, t1, n0, n1, n1, rgba, out);
    if (r1 > 0) orientedTriangle(b0, t1, t0, n0, n1, n0, rgba, out);
    if (caps) {
      const Vec3 down(0, -1, 0), up(0, 1, 0);
      if (r0 > 0) orientedTriangle(base, b0, b1, down, down, down, rgba, down);
      if (r1 > 0) orientedTriangle(top, t0, t1, up, up, up, rgba, up);
    }
  }
}

void MeshBuilder::cylinder(const Vec3& base, float radius, float height, int segments, const Color& c, bool caps) {
  frustumCone(base, radius, radius, height, segments, c, caps);
}

void MeshBuilder::cone(const Vec3& base, float radius, float height, int segments, const Color& c, bool cap) {
  frustumCone(base, radius, 0.0f, height, segments, c, cap);
}

void MeshBuilder::sphere(const Vec3& center, float radius, int rings, int segments, const Color& c) {
  const Rgba8 rgba = toRgba8(c);
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  auto at = [&](int ring, int seg) {
    const float th = kTau * 0.5f * ring / rings, ph = kTau * seg / segments;
    return Vec3(std::sin(th) * std::sin(ph), std::cos(th), std::sin(th) * std::cos(ph));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const Vec3 n00 = at(r, s), n01 = at(r, s + 1), n10 = at(r + 1, s), n11 = at(r + 1, s + 1);
      const Vec3 out = glm::normalize(n00 + n01 + n10 + n11);
      if (r > 0)
        orientedTriangle(center + n00 * radius, center + n01 * radius, center + n11 * radius, n00, n01, n11, rgba, out);
      if (r < rings - 1)
        orientedTriangle(center + n00 * radius, center + n11 * radius, center + n10 * radius, n00, n11, n10, rgba, out);
    }
}

void MeshBuilder::torus(const Vec3& center, float R, float r, int majorSegments, int minorSegments, const Color& c) {
  const Rgba8 rgba = toRgba8(c);
  majorSegments = std::max(majorSegments, 3);
  minorSegments = std::max(minorSegments, 3);
  auto at = [&](int i, int j, Vec3& n) {
    const float a = kTau * i / majorSegments, b = kTau * j / minorSegments;
    const Vec3 radial(std::cos(a), std::sin(a), 0);
    n = radial * std::cos(b) + Vec3(0, 0, std::sin(b));
    return center + radial * R + n * r;
  };
  for (int i = 0; i < majorSegments; ++i)
    for (int j = 0; j < minorSegments; ++j) {
      Vec3 n00, n10, n01, n11;
      const Vec3 p00 = at(i, j, n00), p10 = at(i + 1, j, n10), p01 = at(i, j + 1, n01), p11 = at(i + 1, j + 1, n11);
      const Vec3 out = glm::normalize(n00 + n10 + n01 + n11);
      orientedTriangle(p00, p10, p11, n00, n10, n11, rgba, out);
      orientedTriangle(p00, p11, p01, n00, n11, n01, rgba, out);
    }
}

void MeshBuilder::ring(const Vec3& center, float inner, float outer, int segments, const Color& c) {
  const Rgba8 rgba = toRgba8(c);
  segments = std::max(segments, 3);
  for (int face = 0; face < 2; ++face) {
    const Vec3 n(0, 0, face == 0 ? -1.0f : 1.0f);
    for (int i = 0; i < segments; ++i) {
      const float a0 = kTau * i / segments, a1 = kTau * (i + 1) / segments;
      const Vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
      orientedTriangle(center + d0 * inner, center + d0 * outer, center + d1 * outer, n, n, n, rgba, n);
      orientedTriangle(center + d0 * inner, center + d1 * outer, center + d1 * inner, n, n, n, rgba, n);
    }
  }
}

void MeshBuilder::extrude(const std::vector<Vec2>& outline, float y0, float y1, const Color& c) {
  const Rgba8 rgba = toRgba8(c);
  if (outline.size() < 3) return;
  std::vector<Vec2> poly = outline;
  if (signedArea(poly) < 0) std::reverse(poly.begin(), poly.end());
  const float lo = std::min(y0, y1), hi = std::max(y0, y1);
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 a = poly[i], b = poly[(i + 1) % n];
    // Counter-clockwise in (x, z): the outward side of edge a->b is to its right.
    const Vec3 out = math::normalize(Vec3(b.y - a.y, 0, -(b.x - a.x)));
    const Vec3 p0(a.x, lo, a.y), p1(b.x, lo, b.y), p2(b.x, hi, b.y), p3(a.x, hi, a.y);
    orientedTriangle(p0, p1, p2, out, out, out, rgba, out);
    orientedTriangle(p0, p2, p3, out, out, out, rgba, out);
  }
  const std::vector<int> tris = triangulate(poly);
  const Vec3 up(0, 1, 0), down(0, -1, 0);
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], d = poly[tris[i + 2]];
    orientedTriangle({a.x, hi, a.y}, {b.x, hi, b.y}, {d.x, hi, d.y}, up, up, up, rgba, up);
    orientedTriangle({a.x, lo, a.y}, {b.x, lo, b.y}, {d.x, lo, d.y}, down, down, down, rgba, down);
  }
}

void MeshBuilder::terrainGrid(const Vec3& origin, float sizeX, float sizeZ, int cellsX, int cellsZ,
                              const std::function<float(float, float)>& height,
                              const std::function<Color(float, float, float, const Vec3&)>& colour) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  const float dx = sizeX / cellsX, dz = sizeZ / cellsZ;
  std::vector<float> h(static_cast<size_t>((cellsX + 1) * (cellsZ + 1)));
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i)
      h[static_cast<size_t>(j * (cellsX + 1) + i)] = height(origin.x + i * dx, origin.z + j * dz);
  terrainGrid(origin, sizeX, sizeZ, cellsX, cellsZ, h, colour);
}

void MeshBuilder::terrainGrid(const Vec3& origin, float sizeX, float sizeZ, int cellsX, int cellsZ,
                              const std::vector<float>& heights,
                              const std::function<Color(float, float, float, const Vec3&)>& colour) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  const auto points = static_cast<size_t>((cellsX + 1) * (cellsZ + 1));
  if (heights.size() < points) {
    log::error("MeshBuilder: terrain \"" + m_name + "\" has " + std::to_string(heights.size()) + " heights for " +
               std::to_string(points) + " grid points");
    return;
  }
  const float dx = sizeX / cellsX, dz = sizeZ / cellsZ;
  reserveMore(static_cast<size_t>(cellsX) * static_cast<size_t>(cellsZ) * 6);
  // Every grid point once; each is a corner of up to six triangles.
  std::vector<Vec3> pts(points);
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      const auto k = static_cast<size_t>(j * (cellsX + 1) + i);
      pts[k] = Vec3(origin.x + i * dx, origin.y + heights[k], origin.z + j * dz);
    }
  // Measured under no transform: every grid point is a corner of a triangle.
  if (m_measure && m_identityXf &&
      measurePoints(pts.data(), static_cast<int>(pts.size()), cellsX * cellsZ * 6, cellsX * cellsZ * 2))
    return;
  const Vec3 up(0, 1, 0), anyNormal(0, 1, 0);
  for (int j = 0; j < cellsZ; ++j)
    for (int i = 0; i < cellsX; ++i) {
      // Alternate the diagonal so that slopes do not all lean the same way.
      const bool flip = ((i + j) & 1) != 0;
      const Vec3* row0 = &pts[static_cast<size_t>(j * (cellsX + 1) + i)];
      const Vec3* row1 = row0 + (cellsX + 1);
      const Vec3 &a = row0[0], &b = row0[1], &c = row1[1], &d = row1[0];
      const Vec3* t[2][3] = {{&a, &b, flip ? &d : &c}, {flip ? &b : &a, &c, &d}};
      for (const auto& tri : t) {
        if (m_measure) {  // the corners and their winding only: normal and colour change neither
          orientedTriangle(*tri[0], *tri[1], *tri[2], anyNormal, anyNormal, anyNormal, Rgba8{}, up);
          continue;
        }
        Vec3 n = faceNormal(*tri[0], *tri[1], *tri[2]);
        if (n.y < 0) n = -n;
        const Vec3 m = (*tri[0] + *tri[1] + *tri[2]) / 3.0f;
        orientedTriangle(*tri[0], *tri[1], *tri[2], n, n, n, toRgba8(colour(m.x, m.z, m.y, n)), up);
      }
    }
}

void MeshBuilder::append(const Mesh& m, const Color* tint) {
  if (m_measure) {
    m_measure->measurable = false;
    return;
  }
  if (m.cpuCopyReleased()) {
    log::error("MeshBuilder: cannot append \"" + m.name() + "\": its triangles live on the GPU only");
    return;
  }
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  reserveMore(std::max(v.size(), idx.size()));
  const auto base = static_cast<std::uint32_t>(m_vertices.size());
  const glm::mat3& nm = m_normalXf;
  const bool mirrored = glm::determinant(glm::mat3(m_xf)) < 0;
  for (const Vertex& src : v) {
    Vertex d = src;
    d.position = Vec3(m_xf * Vec4(src.position, 1.0f));
    d.normal = nm * src.normal;
    if (tint) {
      Color c = fromRgba8(src.color);
      d.color = toRgba8({c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a});
    }
    m_vertices.push_back(d);
  }
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    if (mirrored)
      addTriangle(base + idx[i], base + idx[i + 2], base + idx[i + 1]);
    else
      addTriangle(base + idx[i], base + idx[i + 1], base + idx[i + 2]);
  }
}

MeshPtr MeshBuilder::build(Shading shading) const {
  std::vector<Vertex> verts;
  std::vector<std::uint32_t> idx;
  finish(shading, verts, idx);
  return std::make_shared<const Mesh>(m_name, std::move(verts), std::move(idx));
}

MeshPtr MeshBuilder::later(std::string name, Mesh::Shapes shapes, Shading shading) {
  Measure measure;
  MeshBuilder probe(name);
  probe.m_measure = &measure;
  shapes(probe);
  if (!measure.measurable) {
    MeshBuilder now(std::move(name));
    shapes(now);
    return now.build(shading);
  }
  const Bounds bounds = measure.vertices ? Bounds::fromMinMax(measure.min, measure.max) : Bounds{};
  return std::make_shared<const Mesh>(std::move(name), bounds, measure.vertices, measure.triangles, std::move(shapes),
                                      shading);
}

void MeshBuilder::finish(Shading shading, std::vector<Vertex>& verts, std::vector<std::uint32_t>& idx) const {
  if (shading == Shading::Smooth) {
    verts = m_vertices;
    for (Vertex& v : verts) v.normal = math::normalize(v.normal);
    idx = m_indices;
    return;
  }
  // Shapes add three fresh vertices per triangle, so the usual index list is 0, 1, 2, ...: then
  // the flat mesh is a copy with each face's normal written over its corners.
  bool sequential = m_indices.size() == m_vertices.size() && m_indices.size() % 3 == 0;
  for (size_t i = 0; sequential && i < m_indices.size(); ++i) sequential = m_indices[i] == i;
  if (sequential) {
    verts = m_vertices;
    for (size_t i = 0; i < verts.size(); i += 3) {
      const Vec3 n = faceNormal(verts[i].position, verts[i + 1].position, verts[i + 2].position);
      verts[i].normal = verts[i + 1].normal = verts[i + 2].normal = n;
    }
    idx = m_indices;
    return;
  }
  verts.clear();
  idx.clear();
  verts.reserve(m_indices.size());
  idx.reserve(m_indices.size());
  for (size_t i = 0; i + 2 < m_indices.size(); i += 3) {
    if (m_indices[i] >= m_vertices.size() || m_indices[i + 1] >= m_vertices.size() ||
        m_indices[i + 2] >= m_vertices.size())
      continue;
    Vertex a = m_vertices[m_indices[i]], b = m_vertices[m_indices[i + 1]], c = m_vertices[m_indices[i + 2]];
    const Vec3 n = faceNormal(a.position, b.position, c.position);
    a.normal = b.normal = c.normal = n;
    const auto base = static_cast<std::uint32_t>(verts.size());
    verts.push_back(a);
    verts.push_back(b);
    verts.push_back(c);
    idx.push_back(base);
    idx.push_back(base + 1);
    idx.push_back(base + 2);
  }
}

}  // namespace eng
