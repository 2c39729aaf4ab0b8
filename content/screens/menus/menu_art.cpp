#include "content/screens/menus/menu_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace content::menus {
namespace {

constexpr float kScale = 2.0f;  // pixels per layout unit
constexpr int kIcon = 128;      // icon size in pixels

// The length of (x, y): the painters' distances are a few hundred pixels at most, so the plain
// square root serves (std::hypot's care against overflow costs several times as much, per pixel).
float distance(float x, float y) { return std::sqrt(x * x + y * y); }

// Coverage painting: each shape gives, per pixel centre, a signed distance to its edge in
// pixels (positive inside); blending that clamped to 0..1 gives a soft one-pixel edge.
class Painter {
 public:
  Painter(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h * 4), 0) {}

  // Where a shape can reach, as fractions of the picture's width and height: the pixels
  // farther than a margin outside it (room for the soft edge and for the offset tips of sharp
  // corners) are surely uncovered, so they are not measured at all.
  struct Reach {
    float x0, y0, x1, y1;
  };
  template <class F>
  void paint(Reach r, F&& inside, eng::Color c) {
    constexpr float kMargin = 3;  // pixels
    const float w = static_cast<float>(m_w), h = static_cast<float>(m_h);
    const int xa = std::max(0, static_cast<int>(std::floor(r.x0 * w - kMargin)));
    const int xb = std::min(m_w, static_cast<int>(std::ceil(r.x1 * w + kMargin)));
    const int ya = std::max(0, static_cast<int>(std::floor(r.y0 * h - kMargin)));
    const int yb = std::min(m_h, static_cast<int>(std::ceil(r.y1 * h + kMargin)));
    for (int y = ya; y < yb; ++y)
      for (int x = xa; x < xb; ++x) blend(x, y, c, inside(x + 0.5f, y + 0.5f) + 0.5f);
  }
  // The same for a true distance (it changes by at most one per pixel moved, as box() and the
  // min of two of them do): from one measured pixel, the next ones along the row that are
  // surely fully inside are filled, and those surely outside skipped, without measuring them.
  // Only the first `rows` rows when given (see mirrorRows).
  template <class F>
  void paintDistance(F&& inside, eng::Color c, int rows = -1) {
    constexpr float kSlack = 0.01f;  // against rounding in the measured distance
    const int last = rows < 0 ? m_h : std::min(rows, m_h);
    for (int y = 0; y < last; ++y)
      for (int x = 0; x < m_w;) {
        const float d = inside(x + 0.5f, y + 0.5f);
        if (d - 0.5f - kSlack >= 0) {
          const int end = std::min(m_w, x + 1 + static_cast<int>(d - 0.5f - kSlack));
          fillRun(x, end, y, c);
          x = end;
        } else if (-d - 0.5f - kSlack >= 0) {
          x = std::min(m_w, x + 1 + static_cast<int>(-d - 0.5f - kSlack));
        } else {
          blend(x, y, c, d + 0.5f);
          ++x;
        }
      }
  }
  // Rounded box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
  static float box(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    const float outside = distance(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
    return r - outside;
  }
  static float disc(float x, float y, float cx, float cy, float r) { return r - distance(x - cx, y - cy); }
  static float segment(float x, float y, float x0, float y0, float x1, float y1, float w) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return w * 0.5f - distance(x - (x0 + t * dx), y - (y0 + t * dy));
  }
  // Convex polygon, corners in either winding. The corners are a list on the stack: the
  // painters measure every pixel with it, so it must not be a heap copy per call.
  static float polygon(float x, float y, std::initializer_list<eng::Vec2> corners) {
    const eng::Vec2* p = corners.begin();
    const size_t n = corners.size();
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
      const eng::Vec2 a = p[i], b = p[(i + 1) % n];
      area += a.x * b.y - b.x * a.y;
    }
    float d = 1e9f;
    for (size_t i = 0; i < n; ++i) {
      const eng::Vec2 a = p[i], b = p[(i + 1) % n];
      const float len = distance(b.x - a.x, b.y - a.y);
      const float e = ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / len;
      d = std::min(d, area > 0 ? e : -e);
    }
    return d;
  }
  // For shapes symmetric about the middle row: the rows of the upper half, painted, copied
  // to the lower half in mirror order. Row y's pixel centre lies as far above the middle as row
  // h-1-y's lies below it, exactly in float (both are whole numbers plus a half, minus half the
  // height), so a shape measured with |y - middle| gives both rows the same bytes.
  int upperRows() const { return (m_h + 1) / 2; }
  void mirrorRows() {
    const size_t row = static_cast<size_t>(m_w) * 4;
    for (int y = 0; y < m_h / 2; ++y)
      std::memcpy(&m_px[static_cast<size_t>(m_h - 1 - y) * row], &m_px[static_cast<size_t>(y) * row], row);
  }
  std::vector<std::uint8_t> take() { return std::move(m_px); }

 private:
  // Pixels x0..x1-1 of row y fully covered by c. The blend is a function of the pixel below
  // and the colour alone, so along a run of equal pixels below (the whole run, in a first
  // coat) it is worked out once and copied: the same bytes at a fraction of the cost.
  void fillRun(int x0, int x1, int y, eng::Color c) {
    std::uint8_t* row = &m_px[static_cast<size_t>(y) * m_w * 4];
    std::uint32_t below = 0, made = 0;
    std::uint32_t below4[4], made4[4];  // four pixels at a time, while they all match
    bool known = false;
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = row + static_cast<size_t>(x) * 4;
      if (known)
        while (x + 4 <= x1 && std::memcmp(p, below4, sizeof below4) == 0) {
          std::memcpy(p, made4, sizeof made4);
          x += 4;
          p += 16;
        }
      if (x >= x1) break;
      std::uint32_t now;
      std::memcpy(&now, p, 4);
      if (known && now == below) {
        std::memcpy(p, &made, 4);
        continue;
      }
      blend(x, y, c, 1.0f);
      below = now;
      std::memcpy(&made, p, 4);
      std::fill(std::begin(below4), std::end(below4), below);
      std::fill(std::begin(made4), std::end(made4), made);
      known = true;
    }
  }
  void blend(int x, int y, eng::Color c, float cover) {
    if (cover <= 0) return;
    std::uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + static_cast<size_t>(x)) * 4];
    const float a = std::clamp(cover, 0.0f, 1.0f) * c.a;
    const float da = p[3] / 255.0f;
    const float outA = a + da * (1 - a);
    if (outA <= 0) return;
    // Rounded to the nearest byte; every value here is at least 0, so adding a half and
    // truncating does what lround does at a fraction of its cost (a tile is ~10^5 pixels).
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::min(v, 255.0f) + 0.5f); };
    if (p[3] == 0) {
      // Nothing below yet (most of a tile's first coat): the colour itself.
      p[0] = byte(c.r * 255.0f);
      p[1] = byte(c.g * 255.0f);
      p[2] = byte(c.b * 255.0f);
    } else {
      const auto mix = [&](float src, std::uint8_t dst) {
        return byte((src * 255.0f * a + dst * da * (1 - a)) / outA);
      };
      p[0] = mix(c.r, p[0]);
      p[1] = mix(c.g, p[1]);
      p[2] = mix(c.b, p[2]);
    }
    p[3] = byte(outA * 255.0f);
  }

  int m_w, m_h;
  std::vector<std::uint8_t> m_px;
};

using Key = std::tuple<int, int, float, float, float, float, float, float, float, float, float, float>;

std::vector<std::uint8_t> paintIcon(Icon which) {
  Painter p(kIcon, kIcon);
  const eng::Color white = eng::Color::white();
  const float s = static_cast<float>(kIcon);
  switch (which) {
    case Icon::Check:
      p.paint(
          {0.04f, 0.04f, 0.96f, 0.96f}, [&](float x, float y) { return Painter::disc(x, y, s / 2, s / 2, s * 0.46f); },
          eng::Color(0.97f, 1.0f, 0.0f, 1.0f));
      p.paint(
          {0.21f, 0.28f, 0.80f, 0.75f},
          [&](float x, float y) {
            return std::max(Painter::segment(x, y, s * 0.27f, s * 0.52f, s * 0.44f, s * 0.69f, s * 0.12f),
                            Painter::segment(x, y, s * 0.44f, s * 0.69f, s * 0.74f, s * 0.34f, s * 0.12f));
          },
          eng::Color(0.05f, 0.06f, 0.09f, 1.0f));
      break;
    case Icon::Padlock:
      p.paint(
          {0.24f, 0.16f, 0.76f, 0.56f},
          [&](float x, float y) {
            const float ring = s * 0.055f - std::fabs(distance(x - s / 2, y - s * 0.42f) - s * 0.2f);
            return y < s * 0.48f ? ring : Painter::segment(x, y, s * 0.3f, s * 0.42f, s * 0.3f, s * 0.5f, s * 0.11f);
          },
          white);
      p.paint(
          {0.2f, 0.36f, 0.8f, 0.88f},
          [&](float x, float y) {
            return std::max(Painter::box(x, y, s / 2, s * 0.66f, s * 0.3f, s * 0.22f, s * 0.06f),
                            Painter::segment(x, y, s * 0.7f, s * 0.42f, s * 0.7f, s * 0.5f, s * 0.11f));
          },
          white);
      p.paint(
          {0.44f, 0.57f, 0.56f, 0.69f},
          [&](float x, float y) { return Painter::disc(x, y, s / 2, s * 0.63f, s * 0.055f); },
          eng::Color(0.1f, 0.1f, 0.12f, 1.0f));
      p.paint(
          {0.47f, 0.61f, 0.53f, 0.77f},
          [&](float x, float y) { return Painter::segment(x, y, s / 2, s * 0.64f, s / 2, s * 0.74f, s * 0.05f); },
          eng::Color(0.1f, 0.1f, 0.12f, 1.0f));
      break;
    case Icon::Coin:
      p.paint(
          {0.04f, 0.04f, 0.96f, 0.96f}, [&](float x, float y) { return Painter::disc(x, y, s / 2, s / 2, s * 0.46f); },
          eng::Color(1.0f, 0.78f, 0.1f, 1.0f));
      p.paint(
          {0.14f, 0.14f, 0.86f, 0.86f}, [&](float x, float y) { return Painter::disc(x, y, s / 2, s / 2, s * 0.36f); },
          eng::Color(1.0f, 0.88f, 0.3f, 1.0f));
      p.paint(
          {0.34f, 0.17f, 0.66f, 0.83f},
          [&](float x, float y) {
            // An "S" of two arcs and a bar through it.
            const float r = s * 0.12f, w = s * 0.07f;
            const float top = w * 0.5f - std::fabs(distance(x - s / 2, y - s * 0.4f) - r);
            const float bottom = w * 0.5f - std::fabs(distance(x - s / 2, y - s * 0.6f) - r);
            const float a = (y < s * 0.4f || x < s / 2) && y < s * 0.5f ? top : -1.0f;
            const float b = (y > s * 0.6f || x > s / 2) && y > s * 0.5f ? bottom : -1.0f;
            const float bar = Painter::segment(x, y, s / 2, s * 0.2f, s / 2, s * 0.8f, w * 0.8f);
            return std::max({a, b, bar});
          },
          eng::Color(0.55f, 0.36f, 0.0f, 1.0f));
      break;
    case Icon::Cog:
      p.paint(
          {0.04f, 0.04f, 0.96f, 0.96f},
          [&](float x, float y) {
            const float dx = x - s / 2, dy = y - s / 2;
            const float r = distance(dx, dy), a = std::atan2(dy, dx);
            const float tooth = std::cos(a * 8.0f) > 0.2f ? s * 0.46f : s * 0.36f;
            const float outer = tooth - r;
            const float hole = r - s * 0.15f;
            return std::min(outer, hole);
          },
          white);
      break;
    case Icon::Back:
    case Icon::Left:
      p.paint(
          {0.27f, 0.13f, 0.69f, 0.87f},
          [&](float x, float y) {
            return std::max(Painter::segment(x, y, s * 0.62f, s * 0.2f, s * 0.34f, s * 0.5f, s * 0.14f),
                            Painter::segment(x, y, s * 0.34f, s * 0.5f, s * 0.62f, s * 0.8f, s * 0.14f));
          },
          white);
      break;
    case Icon::Right:
      p.paint(
          {0.31f, 0.13f, 0.73f, 0.87f},
          [&](float x, float y) {
            return std::max(Painter::segment(x, y, s * 0.38f, s * 0.2f, s * 0.66f, s * 0.5f, s * 0.14f),
                            Painter::segment(x, y, s * 0.66f, s * 0.5f, s * 0.38f, s * 0.8f, s * 0.14f));
          },
          white);
      break;
    case Icon::Play:
      p.paint(
          {0.04f, 0.04f, 0.96f, 0.96f}, [&](float x, float y) { return Painter::disc(x, y, s / 2, s / 2, s * 0.46f); },
          white);
      p.paint(
          {0.4f, 0.3f, 0.72f, 0.7f},
          [&](float x, float y) {
            return Painter::polygon(x, y, {{s * 0.4f, s * 0.3f}, {s * 0.72f, s * 0.5f}, {s * 0.4f, s * 0.7f}});
          },
          eng::Color(0.05f, 0.06f, 0.09f, 1.0f));
      break;
    case Icon::Plane:
      p.paint(
          {0.08f, 0.04f, 0.92f, 0.92f},
          [&](float x, float y) {
            const float body = Painter::segment(x, y, s / 2, s * 0.1f, s / 2, s * 0.86f, s * 0.12f);
            const float wing = Painter::polygon(x, y,
                                                {{s / 2, s * 0.34f},
                                                 {s * 0.92f, s * 0.62f},
                                                 {s * 0.92f, s * 0.68f},
                                                 {s * 0.08f, s * 0.68f},
                                                 {s * 0.08f, s * 0.62f}});
            const float tail =
                Painter::polygon(x, y, {{s / 2, s * 0.7f}, {s * 0.7f, s * 0.88f}, {s * 0.3f, s * 0.88f}});
            return std::max({body, wing, tail});
          },
          white);
      break;
  }
  return p.take();
}

}  // namespace

namespace {

std::vector<std::uint8_t> paintTile(int pw, int ph, float radius, eng::Color fill, eng::Color border,
                                    float borderWidth) {
  Painter p(pw, ph);
  const float r = radius * kScale, bw = borderWidth * kScale;
  const float cx = static_cast<float>(pw) / 2, cy = static_cast<float>(ph) / 2;
  if (bw > 0 && border.a > 0) {
    // The border as a ring, so a see-through fill does not show the border colour through it.
    const auto inner = [&](float x, float y) {
      return Painter::box(x, y, cx, cy, cx - bw, cy - bw, std::max(r - bw, 0.0f));
    };
    p.paintDistance([&](float x, float y) { return std::min(Painter::box(x, y, cx, cy, cx, cy, r), -inner(x, y)); },
                    border, p.upperRows());
    p.paintDistance(inner, fill, p.upperRows());
  } else {
    p.paintDistance([&](float x, float y) { return Painter::box(x, y, cx, cy, cx, cy, r); }, fill, p.upperRows());
  }
  p.mirrorRows();  // every layer is a box centred on the tile
  return p.take();
}

}  // namespace

eng::SpritePtr roundedTile(int w, int h, float radius, eng::Color fill, eng::Color border, float borderWidth) {
  static std::map<Key, eng::SpritePtr> cache;
  const Key key{w, h, radius, fill.r, fill.g, fill.b, fill.a, border.r, border.g, border.b, border.a, borderWidth};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const int pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * kScale)));
  const int ph = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * kScale)));
  // Painted when a window first draws it: tiles of screens that are never shown cost nothing.
  auto sprite =
      eng::Sprite::painted("tile", pw, ph, [=] { return paintTile(pw, ph, radius, fill, border, borderWidth); });
  cache[key] = sprite;
  return sprite;
}

eng::SpritePtr icon(Icon which) {
  static std::map<Icon, eng::SpritePtr> cache;
  if (auto it = cache.find(which); it != cache.end()) return it->second;
  // Painted when a window first draws it, as the tiles are.
  auto sprite = eng::Sprite::painted("icon", kIcon, kIcon, [which] { return paintIcon(which); });
  cache[which] = sprite;
  return sprite;
}

}  // namespace content::menus
