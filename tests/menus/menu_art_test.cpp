// The menu tile painter takes shortcuts (fully covered runs blended once and copied, the lower
// half mirrored from the upper, pixels surely outside never measured): its tiles must be the
// very bytes that measuring and blending every pixel of every layer gives.
#include "content/screens/menus/menu_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

// Every pixel measured and blended, one layer after the other.
class PlainPainter {
 public:
  PlainPainter(int w, int h) : w(w), h(h), px(static_cast<size_t>(w * h * 4), 0) {}
  template <class F>
  void paint(F&& inside, eng::Color c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) blend(x, y, c, inside(x + 0.5f, y + 0.5f) + 0.5f);
  }
  static float box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    const float mx = std::max(qx, 0.0f), my = std::max(qy, 0.0f);
    return r - (std::sqrt(mx * mx + my * my) + std::min(std::max(qx, qy), 0.0f));
  }
  void blend(int x, int y, eng::Color c, float cover) {
    if (cover <= 0) return;
    std::uint8_t* p = &px[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
    const float a = std::clamp(cover, 0.0f, 1.0f) * c.a, da = p[3] / 255.0f, outA = a + da * (1 - a);
    if (outA <= 0) return;
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::min(v, 255.0f) + 0.5f); };
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
      p[i] = p[3] == 0 ? byte(src[i] * 255.0f) : byte((src[i] * 255.0f * a + p[i] * da * (1 - a)) / outA);
    p[3] = byte(outA * 255.0f);
  }
  int w, h;
  std::vector<std::uint8_t> px;
};

std::vector<std::uint8_t> plainTile(int w, int h, float radius, eng::Color fill, eng::Color border, float borderWidth) {
  PlainPainter p(std::max(1, static_cast<int>(std::lround(w * 2.0f))),
                 std::max(1, static_cast<int>(std::lround(h * 2.0f))));
  const float r = radius * 2, bw = borderWidth * 2, cx = p.w / 2.0f, cy = p.h / 2.0f;
  const auto outer = [&](float x, float y) { return PlainPainter::box(x, y, cx, cy, cx, cy, r); };
  if (bw > 0 && border.a > 0) {
    const auto inner = [&](float x, float y) {
      return PlainPainter::box(x, y, cx, cy, cx - bw, cy - bw, std::max(r - bw, 0.0f));
    };
    p.paint([&](float x, float y) { return std::min(outer(x, y), -inner(x, y)); }, border);
    p.paint(inner, fill);
  } else {
    p.paint(outer, fill);
  }
  return p.px;
}

struct TileCase {
  int w, h;
  float radius;
  eng::Color fill, border;
  float borderWidth;
};

void PrintTo(const TileCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h << " r" << c.radius << " border " << c.borderWidth << " (alpha " << c.border.a << ")";
}

class MenuTileTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(MenuTileTest, IsWhatPaintingEveryPixelGives) {
  const TileCase& c = GetParam();
  const eng::SpritePtr tile = content::menus::roundedTile(c.w, c.h, c.radius, c.fill, c.border, c.borderWidth);
  ASSERT_TRUE(tile && tile->texture);
  const std::vector<std::uint8_t> plain = plainTile(c.w, c.h, c.radius, c.fill, c.border, c.borderWidth);
  ASSERT_EQ(tile->texture->rgba().size(), plain.size());
  size_t differ = 0;
  for (size_t i = 0; i < plain.size(); ++i) differ += tile->texture->rgba()[i] != plain[i];
  EXPECT_EQ(differ, 0u);
}

// Even and odd pixel sizes, round and square corners, see-through fills under borders of
// several widths, a clear fill (a frame only) and a pill as round as it is high.
INSTANTIATE_TEST_SUITE_P(Tiles, MenuTileTest,
                         ::testing::Values(TileCase{200, 200, 18, {0.10f, 0.12f, 0.18f, 0.94f}, {1, 1, 1, 0.25f}, 2},
                                           TileCase{200, 200, 18, {0, 0, 0, 0}, {0.97f, 1, 0, 0.5f}, 3},
                                           TileCase{180, 46, 12, {0.03f, 0.04f, 0.07f, 0.96f}, {0, 0, 0, 0}, 0},
                                           TileCase{60, 60, 30, {0.97f, 1.0f, 0.0f, 1.0f}, {0, 0, 0, 0}, 0},
                                           TileCase{501, 83, 16, {0.08f, 0.09f, 0.13f, 0.92f}, {1, 1, 1, 0.3f}, 1.5f},
                                           TileCase{37, 7, 0, {0.2f, 0.6f, 0.9f, 0.5f}, {0.9f, 0.1f, 0.1f, 1.0f}, 1.5f},
                                           TileCase{1104, 244, 14, {0.05f, 0.07f, 0.11f, 0.88f}, {0, 0, 0, 0}, 0}));

}  // namespace
