// Quaternion arithmetic worked four components at once, for the hot paths that turn parts every
// frame. Each gives what glm gives, to the bit.
#pragma once

#include "engine/core/lanes.h"
#include "engine/core/math.h"

namespace eng::math {

// glm's p * q: the same to the bit for every input without a NaN. Lanes x, y, z, w, each adding
// glm's four products in glm's order; a difference is the sum with the negated product, which
// is the same number.
inline Quat product(const Quat& p, const Quat& q) {
  static_assert(sizeof(Quat) == 4 * sizeof(float), "a quaternion is four floats, x y z w");
  using lanes::Lanes;
  const Lanes a = lanes::load(&p.x), b = lanes::load(&q.x);
  const Lanes lastNegated{1.0f, 1.0f, 1.0f, -1.0f};
  const Lanes t1 = __builtin_shufflevector(a, a, 3, 3, 3, 3) * b;
  const Lanes t2 = __builtin_shufflevector(a, a, 0, 1, 2, 0) * __builtin_shufflevector(b, b, 3, 3, 3, 0);
  const Lanes t3 = __builtin_shufflevector(a, a, 1, 2, 0, 1) * __builtin_shufflevector(b, b, 2, 0, 1, 1);
  const Lanes t4 = __builtin_shufflevector(a, a, 2, 0, 1, 2) * __builtin_shufflevector(b, b, 1, 2, 0, 2);
  const Lanes r = ((t1 + t2 * lastNegated) + t3 * lastNegated) - t4;
  Quat out;
  lanes::store(&out.x, r);
  return out;
}

}  // namespace eng::math
