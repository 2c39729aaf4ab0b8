// Axis-aligned boxes, rays, planes and view frustums: what culling and picking are made of.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "engine/core/math.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace eng {

// Axis-aligned box given by its centre and half extents (world or mesh space).
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size along each axis

  static Bounds fromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  bool contains(const Vec3& p) const;
  bool intersects(const Bounds& o) const;
  void encapsulate(const Vec3& p);
  void encapsulate(const Bounds& b);
  Bounds transformed(const Mat4& m) const;  // the box around this box moved by m (a tight AABB)
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 point(float distance) const { return origin + direction * distance; }
};

// n·p + d = 0; points with n·p + d > 0 are in front (inside, for frustum planes).
struct Plane {
  Vec3 normal{0, 1, 0};
  float distance = 0;
  static Plane fromPointNormal(const Vec3& point, const Vec3& normal);
  float signedDistance(const Vec3& p) const { return glm::dot(normal, p) + distance; }
  bool raycast(const Ray& r, float& enter) const;  // false when parallel or behind the origin
};

// Up to four boxes side by side, one per lane of each field, so that a frustum tests them
// together (FrustumLanes::intersects). The lanes are the compiler's vector type: SSE or NEON
// registers, the same arithmetic in each lane as on one box.
struct BoxBlock {
  using Lanes = float __attribute__((vector_size(16)));
  static constexpr int kLanes = 4;
  using Mask = int __attribute__((vector_size(16)));  // a comparison's answer: -1 (true) or 0 per lane
  Lanes cx{}, cy{}, cz{}, ex{}, ey{}, ez{};
  void set(int lane, const Bounds& b) {
    cx[lane] = b.center.x;
    cy[lane] = b.center.y;
    cz[lane] = b.center.z;
    ex[lane] = b.extents.x;
    ey[lane] = b.extents.y;
    ez[lane] = b.extents.z;
  }
  // Bit k set when lane k of a comparison is true.
  static unsigned bits(Mask m) {
#if defined(__SSE__)
    return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
    const Mask b = m & Mask{1, 2, 4, 8};
    return static_cast<unsigned>(b[0] | b[1] | b[2] | b[3]);
#endif
  }
};

// Six inward-facing planes taken from a view-projection matrix (left, right, bottom, top, near, far).
struct Frustum {
  std::array<Plane, 6> planes;
  static Frustum fromMatrix(const Mat4& viewProjection);
  bool intersects(const Bounds& b) const { return intersects(b, kAllPlanes); }  // conservative: may be inside
  // The same test against only the planes whose bits are set in `planes` (bit i: planes[i]);
  // the culling tree skips the planes a whole group of boxes is known to be inside.
  static constexpr unsigned kAllPlanes = 0x3f;
  bool intersects(const Bounds& b, unsigned planes) const;
  bool contains(const Vec3& p) const;
};

inline bool Frustum::intersects(const Bounds& b, unsigned mask) const {
  for (unsigned bits = mask & kAllPlanes; bits != 0; bits &= bits - 1) {
    const Plane& pl = planes[static_cast<size_t>(std::countr_zero(bits))];
    const float r = b.extents.x * std::fabs(pl.normal.x) + b.extents.y * std::fabs(pl.normal.y) +
                    b.extents.z * std::fabs(pl.normal.z);
    if (pl.signedDistance(b.center) < -r) return false;
  }
  return true;
}

// A frustum's planes spread over every lane, to test the four boxes of a block at once.
struct FrustumLanes {
  struct PlaneLanes {
    BoxBlock::Lanes nx, ny, nz, d, ax, ay, az;  // the normal, the distance, the normal's magnitudes
  };
  PlaneLanes planes[6];
  explicit FrustumLanes(const Frustum& f) {
    for (size_t i = 0; i < 6; ++i) {
      const Plane& p = f.planes[i];
      auto all = [](float v) { return BoxBlock::Lanes{v, v, v, v}; };
      planes[i] = {all(p.normal.x),
                   all(p.normal.y),
                   all(p.normal.z),
                   all(p.distance),
                   all(std::fabs(p.normal.x)),
                   all(std::fabs(p.normal.y)),
                   all(std::fabs(p.normal.z))};
    }
  }
  // Frustum::intersects(box, planes) for each box of the block: bit k set when lane k's box is
  // kept. The same products and sums in the same order, so the same answers.
  unsigned intersects(const BoxBlock& b, unsigned planeBits) const {
    BoxBlock::Mask outside{};
    for (unsigned bits = planeBits & Frustum::kAllPlanes; bits != 0; bits &= bits - 1) {
      const PlaneLanes& p = planes[std::countr_zero(bits)];
      const BoxBlock::Lanes r = b.ex * p.ax + b.ey * p.ay + b.ez * p.az;
      const BoxBlock::Lanes s = p.nx * b.cx + p.ny * b.cy + p.nz * b.cz + p.d;
      outside |= s < -r;
    }
    return ~BoxBlock::bits(outside) & 0xfu;
  }
};

}  // namespace eng
