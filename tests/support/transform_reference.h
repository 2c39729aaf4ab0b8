// A transform's world matrix the plain way: translate · rotate · scale of each level, multiplied
// up the parent chain. Tests compare the transform's cached, written-out matrix against it.
#pragma once

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"

namespace testkit {

inline eng::Mat4 composedWorld(const eng::Transform& t) {
  const eng::Mat4 local = glm::translate(eng::Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                          glm::scale(eng::Mat4(1.0f), t.localScale());
  return t.parent() ? composedWorld(*t.parent()) * local : local;
}

}  // namespace testkit
