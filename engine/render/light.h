// Light: the sun. One directional light lights the world; its direction is its transform's
// forward axis (the way the light travels). When several are enabled the brightest is used.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace eng {

class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 0.85f;  // with the default ambient, a white face square to the sun is just white

  Vec3 direction() const;  // unit vector the light travels along (world)

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
};

}  // namespace eng
