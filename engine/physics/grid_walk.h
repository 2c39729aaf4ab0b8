// A segment walked cell by cell over a grid of cells (Amanatides and Woo): the ground's own
// rays through its height grid, and rays through the scenery's columns.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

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

// The cells the segment passes over, in order: cell(x, z, tIn, tOut, tNext) for each, with t
// measured along the whole segment: where it comes over the cell and leaves it (within the part
// over the grid), and where it crosses the cell's next edge. The walk stops when cell returns
// true, or at the segment's last cell.
template <class Cell>
void walkGridLine(float x0, float z0, float dx, float dz, int w, int l, Cell&& cell) {
  float t0 = 0, t1 = 1;
  if (w <= 0 || l <= 0 || !clipToGrid(x0, z0, dx, dz, static_cast<float>(w), static_cast<float>(l), t0, t1)) return;
  auto cellOf = [](float v, int n) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 1); };
  int cx = cellOf(x0 + dx * t0, w), cz = cellOf(z0 + dz * t0, l);
  const int ex = cellOf(x0 + dx * t1, w), ez = cellOf(z0 + dz * t1, l);
  constexpr float kNever = std::numeric_limits<float>::infinity();
  const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  const float deltaX = dx != 0 ? std::fabs(1.0f / dx) : kNever, deltaZ = dz != 0 ? std::fabs(1.0f / dz) : kNever;
  float nextX = dx > 0 ? (static_cast<float>(cx + 1) - x0) / dx : dx < 0 ? (static_cast<float>(cx) - x0) / dx : kNever;
  float nextZ = dz > 0 ? (static_cast<float>(cz + 1) - z0) / dz : dz < 0 ? (static_cast<float>(cz) - z0) / dz : kNever;
  float tIn = t0;
  for (int guard = w + l + 2; guard > 0; --guard) {
    const float tNext = std::min(nextX, nextZ);
    const float tOut = std::min(tNext, t1);
    if (cell(cx, cz, tIn, tOut, tNext)) return;
    if (cx == ex && cz == ez) return;
    tIn = tOut;
    if (nextX < nextZ) {
      cx += stepX;
      nextX += deltaX;
    } else {
      cz += stepZ;
      nextZ += deltaZ;
    }
    if (cx < 0 || cx >= w || cz < 0 || cz >= l) return;
  }
}

}  // namespace eng::phys
