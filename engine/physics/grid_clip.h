// The part of a segment over a grid of cells, for walks along it cell by cell (the ground's
// own rays, and the scenery columns rays meet).
#pragma once

#include <algorithm>

namespace eng::phys {

// The segment x0 + dx·t, z0 + dz·t (t from 0 to 1, in cells from the grid's corner) against a
// grid `w` cells wide and `l` long: narrows [t0, t1] to the part over the grid (Liang and
// Barsky's clip); false when none of it is.
inline bool clipToGrid(float x0, float z0, float dx, float dz, float w, float l, float& t0, float& t1) {
  auto clip = [&](float p, float q) {  // keeps p * t <= q
    if (p == 0) return q >= 0;
    const float r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    return t0 <= t1;
  };
  return clip(-dx, x0) && clip(dx, w - x0) && clip(-dz, z0) && clip(dz, l - z0);
}

}  // namespace eng::phys
