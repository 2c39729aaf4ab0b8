#include "engine/render/geometry.h"

#include <cmath>
#include <cstring>

namespace eng {

bool Bounds::contains(const Vec3& p) const {
  const Vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::intersects(const Bounds& o) const {
  const Vec3 d = glm::abs(o.center - center);
  const Vec3 e = extents + o.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

void Bounds::encapsulate(const Vec3& p) {
  const Vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  *this = fromMinMax(mn, mx);
}

void Bounds::encapsulate(const Bounds& b) {
  const Vec3 mn = glm::min(min(), b.min()), mx = glm::max(max(), b.max());
  *this = fromMinMax(mn, mx);
}

Bounds Bounds::transformed(const Mat4& m) const {
  // Arvo's method: the new half extents are |M| applied to the old ones. A column a lane-vector,
  // with the products and sums of glm's matrix-vector product (and of a plain loop over |M|) in
  // their order, so the same numbers.
  using Lanes = BoxBlock::Lanes;
  using Mask = BoxBlock::Mask;
  Lanes col[4];
  std::memcpy(col, &m[0][0], sizeof col);
  auto abs = [](const Lanes& v) { return reinterpret_cast<Lanes>(reinterpret_cast<Mask>(v) & 0x7fffffff); };
  const Lanes c = (col[0] * center.x + col[1] * center.y) + (col[2] * center.z + col[3] * 1.0f);
  const Lanes e = Lanes{} + abs(col[0]) * extents.x + abs(col[1]) * extents.y + abs(col[2]) * extents.z;
  return {{c[0], c[1], c[2]}, {e[0], e[1], e[2]}};
}

Plane Plane::fromPointNormal(const Vec3& point, const Vec3& normal) {
  const Vec3 n = glm::normalize(normal);
  return {n, -glm::dot(n, point)};
}

bool Plane::raycast(const Ray& r, float& enter) const {
  const float denom = glm::dot(normal, r.direction);
  enter = 0;
  if (std::fabs(denom) < 1e-8f) return false;
  enter = -signedDistance(r.origin) / denom;
  return enter >= 0;
}

Frustum Frustum::fromMatrix(const Mat4& m) {
  // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus another row.
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  const Vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    const Vec3 n(p[i]);
    const float len = glm::length(n);
    f.planes[i] = len > 0 ? Plane{n / len, p[i].w / len} : Plane{Vec3(0.0f), 1.0f};
  }
  return f;
}

bool Frustum::contains(const Vec3& p) const {
  for (const Plane& pl : planes)
    if (pl.signedDistance(p) < 0) return false;
  return true;
}

}  // namespace eng
