#include "content/screens/menus/avatar_art.h"

#include <algorithm>
#include <cmath>

namespace content::avatars {
namespace {

struct Rgb {
  float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// One pilot's look.
struct Look {
  Rgb background, helmet, accent, visor, suit, skin;
  bool visorUp;  // eyes showing instead of a closed visor and mask
  int stripes;   // 0 none, 1 one centre stripe, 2 two side stripes
  bool star;     // a star on the helmet's brow
};

const Look kLooks[kCount] = {
    {{0.16f, 0.30f, 0.55f},
     {0.92f, 0.92f, 0.90f},
     {0.97f, 1.00f, 0.00f},
     {0.95f, 0.62f, 0.10f},
     {0.30f, 0.36f, 0.22f},
     {0.93f, 0.76f, 0.62f},
     false,
     1,
     false},
    {{0.55f, 0.16f, 0.16f},
     {0.20f, 0.22f, 0.25f},
     {0.90f, 0.20f, 0.15f},
     {0.30f, 0.70f, 0.95f},
     {0.18f, 0.20f, 0.24f},
     {0.55f, 0.38f, 0.26f},
     true,
     2,
     false},
    {{0.14f, 0.45f, 0.34f},
     {0.35f, 0.45f, 0.30f},
     {0.95f, 0.95f, 0.95f},
     {0.15f, 0.15f, 0.18f},
     {0.32f, 0.40f, 0.28f},
     {0.80f, 0.60f, 0.45f},
     false,
     0,
     true},
    {{0.40f, 0.20f, 0.55f},
     {0.97f, 0.80f, 0.10f},
     {0.15f, 0.15f, 0.15f},
     {0.85f, 0.25f, 0.60f},
     {0.25f, 0.25f, 0.30f},
     {0.98f, 0.84f, 0.72f},
     true,
     1,
     false},
    {{0.10f, 0.12f, 0.16f},
     {0.15f, 0.16f, 0.18f},
     {0.97f, 1.00f, 0.00f},
     {0.95f, 0.80f, 0.20f},
     {0.12f, 0.13f, 0.15f},
     {0.70f, 0.50f, 0.36f},
     false,
     2,
     true},
    {{0.85f, 0.50f, 0.15f},
     {0.20f, 0.35f, 0.75f},
     {0.95f, 0.95f, 0.95f},
     {0.40f, 0.85f, 0.80f},
     {0.22f, 0.30f, 0.50f},
     {0.45f, 0.30f, 0.20f},
     true,
     0,
     true},
    {{0.20f, 0.50f, 0.70f},
     {0.85f, 0.20f, 0.20f},
     {0.97f, 0.97f, 0.97f},
     {0.20f, 0.25f, 0.35f},
     {0.45f, 0.15f, 0.15f},
     {0.90f, 0.70f, 0.55f},
     false,
     1,
     true},
    {{0.30f, 0.32f, 0.36f},
     {0.60f, 0.62f, 0.58f},
     {0.20f, 0.55f, 0.20f},
     {0.60f, 0.95f, 0.30f},
     {0.35f, 0.38f, 0.33f},
     {0.62f, 0.44f, 0.32f},
     true,
     2,
     false},
};

// Coverage of a pixel by a shape whose signed distance is d (negative inside): one pixel of
// soft edge keeps the small pictures smooth.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
}

float roundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A five-pointed star as a polygon test, softened by distance to the centre line of its arms.
float star(float x, float y, float cx, float cy, float r) {
  const float a = std::atan2(y - cy, x - cx) + 1.5707963f;
  const float seg = 6.2831853f / 5.0f;
  const float m = std::fmod(std::fmod(a, seg) + seg, seg) - seg / 2;
  const float reach = r * (0.45f + 0.55f * (1.0f - std::fabs(m) / (seg / 2)));
  return std::hypot(x - cx, y - cy) - reach;
}

// Distance to the segment from (ax, ay) to (bx, by).
float segment(float x, float y, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(x - ax - t * vx, y - ay - t * vy);
}

}  // namespace

std::vector<std::uint8_t> paint(int index) {
  const Look& L = kLooks[std::clamp(index, 0, kCount - 1)];
  std::vector<std::uint8_t> px(static_cast<size_t>(kSize * kSize * 4));
  const float c = kSize / 2.0f;
  for (int py = 0; py < kSize; ++py)
    for (int pxl = 0; pxl < kSize; ++pxl) {
      const float x = static_cast<float>(pxl) + 0.5f, y = static_cast<float>(py) + 0.5f;
      // Background: a rounded tile, lighter at the top.
      const float tile = cover(roundedBox(x, y, c, c, c - 1, c - 1, 18));
      Rgb col = mix(scale(L.background, 1.25f), scale(L.background, 0.75f), y / kSize);
      float alpha = tile;

      const auto paintOver = [&](float coverage, Rgb colour) { col = mix(col, colour, coverage); };

      // Flight suit shoulders.
      paintOver(cover(ellipse(x, y, c, 128, 52, 30)), mix(L.suit, scale(L.suit, 0.7f), (x / kSize)));
      // Helmet with a little light from the top left.
      const float helmet = cover(ellipse(x, y, c, 58, 40, 42));
      const float light = std::clamp(1.2f - std::hypot(x - 48, y - 34) / 60.0f, 0.55f, 1.1f);
      paintOver(helmet, scale(L.helmet, light));
      // Stripes over the crown, above the visor.
      const float crown = helmet * cover(y - 40);
      if (L.stripes == 1) paintOver(crown * cover(std::fabs(x - c) - 5), L.accent);
      if (L.stripes == 2)
        paintOver(crown * cover(std::min(std::fabs(x - c + 14), std::fabs(x - c - 14)) - 3), L.accent);
      if (L.star) paintOver(cover(star(x, y, c, 30, 9)), L.accent);

      if (L.visorUp) {
        // Visor raised on the brow, the face below it with eyes and the mask hanging loose.
        paintOver(cover(roundedBox(x, y, c, 42, 30, 7, 6)), scale(L.visor, 0.9f));
        paintOver(cover(roundedBox(x, y, c, 68, 25, 20, 12)), L.skin);
        for (float ex : {c - 11, c + 11}) {
          paintOver(cover(ellipse(x, y, ex, 63, 4.5f, 4.0f)), {0.97f, 0.97f, 0.97f});
          paintOver(cover(ellipse(x, y, ex, 63.5f, 2.2f, 2.4f)), {0.12f, 0.10f, 0.10f});
        }
        paintOver(cover(ellipse(x, y, c, 80, 8, 2.2f)), scale(L.skin, 0.7f));  // a smile
      } else {
        // Visor down with a highlight streak, the oxygen mask and its hose below.
        const float visor = cover(roundedBox(x, y, c, 58, 30, 14, 12));
        const float shine = cover(std::fabs((x - c) + 1.6f * (y - 58) + 12) - 3.0f) * cover(y - 66);
        paintOver(visor, mix(L.visor, {1, 1, 1}, 0.5f * shine));
        paintOver(cover(roundedBox(x, y, c, 82, 13, 10, 8)), {0.30f, 0.32f, 0.34f});
        paintOver(cover(ellipse(x, y, c, 84, 5, 4)), {0.15f, 0.16f, 0.17f});
        paintOver(cover(segment(x, y, c + 8, 88, c + 22, 122) - 3.5f), {0.22f, 0.23f, 0.25f});
      }
      // A thin dark outline around the helmet reads well at small sizes.
      paintOver(cover(std::fabs(ellipse(x, y, c, 58, 40, 42)) - 0.8f) * 0.6f, {0.05f, 0.05f, 0.07f});

      auto* p = &px[static_cast<size_t>((py * kSize + pxl) * 4)];
      p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(col.r, 0.0f, 1.0f) * 255));
      p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(col.g, 0.0f, 1.0f) * 255));
      p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(col.b, 0.0f, 1.0f) * 255));
      p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
    }
  return px;
}

}  // namespace content::avatars
