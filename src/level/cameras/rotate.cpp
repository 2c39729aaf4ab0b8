#include "src/level/cameras/rotate.h"

#include "engine/core/world.h"

void Rotate::onFirstFrame() { angle = transform().eulerAngles(); }

void Rotate::update() {
  // Only y is advanced and the whole remembered triple is written back, so the x and z tilt of
  // the start pose never drift however long it turns.
  angle.y = eng::math::repeat(angle.y + 100.0f * world().time().deltaTime, 360.0f);
  transform().setEulerAngles(angle);
}

namespace Tundrell {

void PlaneRotatorY::fixedUpdate() {
  transform().rotate(eng::Vec3(1, 0, 0), 500.0f * world().time().deltaTime, eng::Space::Self);
}

}  // namespace Tundrell
