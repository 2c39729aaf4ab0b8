// Quaternion arithmetic worked four components at once, for the hot paths that turn parts every
// frame. Each gives what glm gives, to the bit.
#pragma once

#include "engine/core/math.h"

namespace eng::math {

// glm's p * q: the same to the bit for every input without a NaN.
Quat product(const Quat& p, const Quat& q);

}  // namespace eng::math
