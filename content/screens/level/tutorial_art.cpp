/*
 * Paints the tutorial's pictures in code, as square RGBA images on a transparent ground.
 * paintPicture places shapes on a Canvas; each shape is a function giving a pixel's coverage,
 * which the two visiting loops sample at pixel centres and blend lays over what is already there.
 * Later shapes therefore cover earlier ones, and take comes last because it empties the canvas.
 * The sprite runs all this through a callback, not while tutorialPicture itself runs.
 */
#include "content/screens/level/tutorial_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::levelui {
namespace {

// The coordinates in paintPicture are pixels of this square, so a new size means placing every
// shape again.
constexpr int kSize = 160;

struct Rgba {
  std::uint8_t r, g, b, a;
};
constexpr Rgba kYellow{247, 255, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{230, 40, 40, 255};
constexpr Rgba kGreen{60, 200, 90, 255};
constexpr Rgba kDim{255, 255, 255, 70};

// A tiny painter: filled circles, rings, thick lines and triangles with a soft edge.
class Canvas {
 public:
  Canvas() : m_px(kSize * kSize * 4, 0) {}

  // Mixes the colour over the pixel by coverage times its own alpha. Colour is scaled along with
  // alpha: half-covered opaque white on an empty pixel leaves 127 in all four bytes. Points
  // outside the picture are dropped.
  void blend(int x, int y, Rgba c, float cover) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize || cover <= 0) return;
    std::uint8_t* p = &m_px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
    const float a = std::clamp(cover, 0.0f, 1.0f) * c.a / 255.0f;
    const float keep = 1.0f - a;
    p[0] = static_cast<std::uint8_t>(c.r * a + p[0] * keep);
    p[1] = static_cast<std::uint8_t>(c.g * a + p[1] * keep);
    p[2] = static_cast<std::uint8_t>(c.b * a + p[2] * keep);
    p[3] = static_cast<std::uint8_t>(std::min(255.0f, a * 255.0f + p[3] * keep));
  }
  // Visits the pixels of the box x0..x1, y0..y1 (a shape's own box with its soft edge: it
  // covers nothing outside it, so the rest of the picture is left alone).
  template <class F>
  void each(F&& coverAt, Rgba c, float x0, float y0, float x1, float y1) {
    // Clamping to the picture lets a shape hang over the edge; the extra pixel on each side makes
    // up for rounding.
    const int ya = std::max(0, static_cast<int>(std::floor(y0)) - 1),
              yb = std::min(kSize - 1, static_cast<int>(y1) + 1);
    const int xa = std::max(0, static_cast<int>(std::floor(x0)) - 1),
              xb = std::min(kSize - 1, static_cast<int>(x1) + 1);
    for (int y = ya; y <= yb; ++y)
      for (int x = xa; x <= xb; ++x) blend(x, y, c, coverAt(x + 0.5f, y + 0.5f));
  }
  // The same for a band about (cx, cy) between two radii (a ring covers nothing farther in or
  // out): of each row only the pixels that come within a pixel of the band are visited.
  template <class F>
  void eachInBand(F&& coverAt, Rgba c, float cx, float cy, float inner, float outer) {
    const float out = outer + 1, in = inner - 1;
    const int ya = std::max(0, static_cast<int>(std::floor(cy - out)) - 1),
              yb = std::min(kSize - 1, static_cast<int>(cy + out) + 1);
    for (int y = ya; y <= yb; ++y) {
      const float dy = std::fabs(y + 0.5f - cy);
      // Also keeps the square root below from taking a negative number.
      if (dy > out) continue;
      const float half = std::sqrt(out * out - dy * dy) + 1;
      const int xa = std::max(0, static_cast<int>(std::floor(cx - half))),
                xb = std::min(kSize - 1, static_cast<int>(std::ceil(cx + half)));
      int hole0 = 0, hole1 = 0;  // not visited: [hole0, hole1)
      // The ring of radius 52 and width 14 at (80, 80) has in = 43.5 and out = 60.5, so row 80
      // visits columns 18 to 37 and 121 to 142. Near the top and bottom of the hole holeHalf drops
      // below zero, hole0 passes hole1 and nothing is skipped.
      if (in > 0 && dy < in) {
        const float holeHalf = std::sqrt(in * in - dy * dy) - 1;
        hole0 = static_cast<int>(std::ceil(cx - holeHalf));
        hole1 = static_cast<int>(std::floor(cx + holeHalf)) - 1;
      }
      for (int x = xa; x <= xb; ++x) {
        if (x >= hole0 && x < hole1) {
          // The loop's own increment then lands on hole1, the first pixel after the hole.
          x = hole1 - 1;
          continue;
        }
        blend(x, y, c, coverAt(x + 0.5f, y + 0.5f));
      }
    }
  }
  // Coverage falls from 1 to 0 across the one pixel centred on the radius, which gives the soft
  // edge.
  void disc(float cx, float cy, float r, Rgba c) {
    each([&](float x, float y) { return r - std::hypot(x - cx, y - cy) + 0.5f; }, c, cx - r - 1, cy - r - 1, cx + r + 1,
         cy + r + 1);
  }
  void ring(float cx, float cy, float r, float w, Rgba c, float dashes = 0) {
    eachInBand(
        [&](float x, float y) {
          // Adding 7 makes the angle positive, as fmod would keep a minus sign. The second half of
          // each period is left empty: 12 dashes give 15 degrees drawn, 15 blank. Zero dashes
          // means an unbroken ring.
          if (dashes > 0 && std::fmod(std::atan2(y - cy, x - cx) + 7.0f, 6.2832f / dashes) > 3.1416f / dashes)
            return 0.0f;
          return w * 0.5f - std::fabs(std::hypot(x - cx, y - cy) - r) + 0.5f;
        },
        c, cx, cy, r - w * 0.5f - 0.5f, r + w * 0.5f + 0.5f);
  }
  void line(float x0, float y0, float x1, float y1, float w, Rgba c) {
    each(
        [&](float x, float y) {
          const float dx = x1 - x0, dy = y1 - y0;
          // The nearest point on the segment, as a fraction of its length; the clamp rounds off
          // the ends. The two ends must differ, since the squared length is the divisor.
          const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
          return w * 0.5f - std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) + 0.5f;
        },
        c, std::min(x0, x1) - w - 1, std::min(y0, y1) - w - 1, std::max(x0, x1) + w + 1, std::max(y0, y1) + w + 1);
  }
  // Here (cx, cy) is the third corner, not a centre. The corners must not coincide, since edge
  // divides by the side's length.
  void triangle(float ax, float ay, float bx, float by, float cx, float cy, Rgba c) {
    each(
        [&](float x, float y) {
          auto edge = [&](float px, float py, float qx, float qy) {
            const float len = std::hypot(qx - px, qy - py);
            return ((qx - px) * (y - py) - (qy - py) * (x - px)) / len;
          };
          const float e = std::min({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)});
          const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
          // Signed distances are positive inside for one winding and negative for the other, so
          // the sign of the area picks the nearest side either way. Callers may give the corners
          // in any order.
          return (area > 0 ? e : -std::max({edge(ax, ay, bx, by), edge(bx, by, cx, cy), edge(cx, cy, ax, ay)})) + 0.5f;
        },
        c, std::min({ax, bx, cx}) - 1, std::min({ay, by, cy}) - 1, std::max({ax, bx, cx}) + 1,
        std::max({ay, by, cy}) + 1);
  }
  // A jet seen from above, nose up, centred at (cx, cy), `s` wide.
  void jet(float cx, float cy, float s, Rgba c) {
    // Wings, then body, then tail. Rows count downwards, so the nose has the smaller y; the body's
    // rounded end reaches 0.07 s beyond the wing's tip.
    triangle(cx, cy - s * 0.55f, cx - s * 0.5f, cy + s * 0.2f, cx + s * 0.5f, cy + s * 0.2f, c);
    line(cx, cy - s * 0.55f, cx, cy + s * 0.45f, s * 0.14f, c);
    triangle(cx, cy + s * 0.2f, cx - s * 0.22f, cy + s * 0.48f, cx + s * 0.22f, cy + s * 0.48f, c);
  }
  void arrowHead(float x, float y, float dirX, float dirY, float s, Rgba c) {
    // Normalised so that only `s` sets the size; the direction must not be zero. The base is
    // centred on (x, y) and the tip lies `s` ahead: from (80, 104) pointing up with s = 12, the
    // tip is (80, 92) and the base runs from x 72.8 to 87.2.
    const float len = std::hypot(dirX, dirY);
    dirX /= len;
    dirY /= len;
    triangle(x + dirX * s, y + dirY * s, x - dirY * s * 0.6f, y + dirX * s * 0.6f, x + dirY * s * 0.6f,
             y - dirX * s * 0.6f, c);
  }

  std::vector<std::uint8_t> take() { return std::move(m_px); }

 private:
  std::vector<std::uint8_t> m_px;
};

std::vector<std::uint8_t> paintPicture(TutorialPicture which) {
  Canvas c;
  // A value with no case here would give a fully transparent picture.
  switch (which) {
    case TutorialPicture::Turns:
      c.jet(80, 92, 56, kWhite);
      for (int side : {-1, 1}) {
        // A curved arrow on each side: the way the nose swings.
        for (int i = 0; i < 18; ++i) {
          // Eighteen short strokes of 0.06 radians make an arc of about 62 degrees; their rounded
          // ends hide the joints. Multiplying by side mirrors it about x = 80.
          const float a0 = 3.8f + 0.06f * i, a1 = a0 + 0.06f;
          const float cx = 80.0f + side * 8.0f;
          c.line(cx + side * std::cos(a0) * -58, 92 + std::sin(a0) * 58, cx + side * std::cos(a1) * -58,
                 92 + std::sin(a1) * 58, 6, kYellow);
        }
        c.arrowHead(80.0f + side * 62.0f, 60, side * 0.6f, 1.0f, 11, kYellow);
      }
      break;
    case TutorialPicture::Gates:
      c.ring(80, 80, 52, 14, kYellow);
      c.line(10, 132, 150, 28, 5, kWhite);
      // The direction follows the slope of the line above, 140 across to 104 up.
      c.arrowHead(150, 28, 1.35f, -1.0f, 14, kWhite);
      c.jet(36, 114, 30, kWhite);
      break;
    case TutorialPicture::Radar:
      c.disc(80, 80, 70, {10, 40, 20, 220});
      c.ring(80, 80, 70, 4, kGreen);
      c.ring(80, 80, 46, 2, kGreen);
      c.ring(80, 80, 22, 2, kGreen);
      // A negative angle points up, since y grows downwards. At 66 long the sweep stops short of
      // the outer ring, whose inner edge is at 68.
      c.line(80, 80, 80 + 66 * std::cos(-0.9f), 80 + 66 * std::sin(-0.9f), 3, kGreen);
      c.disc(112, 44, 7, kYellow);
      c.ring(50, 40, 6, 3, kWhite);
      c.disc(118, 112, 5, kRed);
      c.jet(80, 82, 18, kWhite);
      break;
    case TutorialPicture::Legend: {
      // One row per mark, 34 apart, in the same shapes and colours as the Radar picture's marks.
      const float ys[] = {30, 64, 98, 132};
      c.jet(30, ys[0], 26, kWhite);
      c.disc(30, ys[1], 11, kYellow);
      c.ring(30, ys[2], 10, 4, kWhite);
      c.disc(30, ys[3], 10, kRed);
      for (float y : ys) c.line(56, y, 140, y, 5, kDim);
      break;
    }
    case TutorialPicture::FirstGate:
      c.ring(80, 70, 44, 16, kYellow);
      // The solid ring ends at radius 52 and this dashed one starts at 60, so a clear gap stays
      // between them.
      c.ring(80, 70, 62, 4, kYellow, 12);
      c.line(80, 8, 80, 20, 5, kYellow);
      c.jet(80, 136, 34, kWhite);
      c.arrowHead(80, 104, 0, -1, 12, kWhite);
      break;
  }
  return c.take();
}

}  // namespace

eng::SpritePtr tutorialPicture(TutorialPicture which) {
  // Indexed by the enum's value, so the names must keep its order, and a new picture needs a name
  // here as well as a case in paintPicture.
  static const char* kNames[] = {"Tutorial Turns", "Tutorial Gates", "Tutorial Radar", "Tutorial Legend",
                                 "Tutorial First Gate"};
  // Painted when a window first draws it: a run that never opens the tutorial paints nothing.
  return eng::Sprite::painted(kNames[static_cast<int>(which)], kSize, kSize, [which] { return paintPicture(which); });
}

}  // namespace content::levelui
