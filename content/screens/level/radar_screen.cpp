// Layout and art of the radar and of the gate pointer, at the 1280x720 reference: the radar's
// face is 220 units across at the top right, below the gate counter; the pointer's arrow keeps
// 100 units from the screen's sides and 130 from its top and bottom, and is drawn over the
// in-level screen and the controls, so the top bar, the speed read-out and the flight buttons
// never hide it. Marks use the legend's colours: the plane white, the current
// gate solid yellow, the next gate a hollow white ring, mines red; traffic as small grey dots.
#include "content/screens/level/radar_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/screens/layers.h"
#include "content/screens/level/level_screen_layout.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "src/level/gate_pointer.h"
#include "src/level/radar.h"
#include "src/level/radar_display.h"

namespace content {

namespace ui = eng::ui;

namespace {

constexpr float kFace = 220;  // the radar's diameter, canvas units
constexpr int kMinePool = 40;
constexpr int kTrafficPool = 48;

// Soft-edged white shapes on a transparent square; widgets tint them.
class Art {
 public:
  explicit Art(int size) : m_size(size), m_px(static_cast<size_t>(size) * size * 4, 0) {}
  // Paints coverAt over the picture; with a band (inner, outer radius about the centre) only
  // the pixels of each row that come within a pixel of it are measured: a disc or ring covers
  // nothing farther out or farther in, so the others would be left as they are anyway.
  template <class F>
  Art& paint(F&& coverAt, std::uint8_t grey = 255, float alpha = 1.0f, float inner = -1, float outer = -1) {
    for (int y = 0; y < m_size; ++y) {
      int x0 = 0, x1 = m_size, hole0 = 0, hole1 = 0;  // measured: [x0, x1) but not [hole0, hole1)
      if (outer >= 0) {
        const float dy = std::fabs(y + 0.5f - c()), out = outer + 1;
        if (dy > out) continue;
        const float half = std::sqrt(out * out - dy * dy) + 1;
        x0 = std::max(0, static_cast<int>(std::floor(c() - half)));
        x1 = std::min(m_size, static_cast<int>(std::ceil(c() + half)));
        if (const float in = inner - 1; in > 0 && dy < in) {
          const float holeHalf = std::sqrt(in * in - dy * dy) - 1;
          hole0 = static_cast<int>(std::ceil(c() - holeHalf));
          hole1 = static_cast<int>(std::floor(c() + holeHalf)) - 1;
        }
      }
      for (int x = x0; x < x1; ++x) {
        if (x >= hole0 && x < hole1) {
          x = hole1 - 1;
          continue;
        }
        const float cover = std::clamp(coverAt(x + 0.5f, y + 0.5f), 0.0f, 1.0f) * alpha;
        if (cover <= 0) continue;
        std::uint8_t* p = &m_px[(static_cast<size_t>(y) * m_size + static_cast<size_t>(x)) * 4];
        const float keep = 1.0f - cover;
        for (int i = 0; i < 3; ++i) p[i] = static_cast<std::uint8_t>(grey * cover + p[i] * keep);
        p[3] = static_cast<std::uint8_t>(std::min(255.0f, cover * 255.0f + p[3] * keep));
      }
    }
    return *this;
  }
  float c() const { return m_size * 0.5f; }
  Art& disc(float r, std::uint8_t grey = 255, float alpha = 1.0f) {
    return paint([&](float x, float y) { return r - std::hypot(x - c(), y - c()) + 0.5f; }, grey, alpha, -1, r + 0.5f);
  }
  Art& ring(float r, float w, std::uint8_t grey = 255, float alpha = 1.0f) {
    return paint([&](float x, float y) { return w * 0.5f - std::fabs(std::hypot(x - c(), y - c()) - r) + 0.5f; }, grey,
                 alpha, r - w * 0.5f - 0.5f, r + w * 0.5f + 0.5f);
  }
  // A triangle pointing up, from the top middle to the bottom corners (in pixels).
  Art& pointer(float top, float bottom, float halfWidth, float notch) {
    return paint([&](float x, float y) {
      if (y < top || y > bottom) return 0.0f;
      const float t = (y - top) / (bottom - top);
      const float half = halfWidth * t;
      float cover = half - std::fabs(x - c()) + 0.5f;
      // A notch cut into the base, so the shape reads as an arrow head, not a wedge.
      if (notch > 0 && y > bottom - notch * (1.0f - std::fabs(x - c()) / halfWidth)) cover = 0;
      return std::min(cover, std::min(y - top, bottom - y) + 0.5f);
    });
  }
  std::vector<std::uint8_t> take() { return std::move(m_px); }

 private:
  int m_size;
  std::vector<std::uint8_t> m_px;
};

// A size x size picture painted by draw(Art&) when a window first draws it: a headless run
// paints none.
template <class Draw>
eng::SpritePtr art(const char* name, int size, Draw draw) {
  return eng::Sprite::painted(name, size, size, [size, draw] {
    Art a(size);
    draw(a);
    return a.take();
  });
}

ui::Image* mark(eng::GameObject* parent, const std::string& name, const eng::SpritePtr& s, float size, eng::Color col) {
  auto* img = ui::image(parent, name, ui::centered({size, size}), s, col);
  img->raycastTarget = false;
  return img;
}

}  // namespace

eng::GameObject* makeRadar(eng::World& w) {
  w.beginBatch();
  auto* root = w.createObject("Radar");
  auto* canvas = ui::canvas(w, "Radar Canvas", layers::kRadar);
  canvas->transform().setParent(&root->transform(), false);

  static const eng::SpritePtr face = art("Radar Face", 256, [](Art& a) {
    a.disc(126, 12, 0.72f)
        .ring(125, 3, 255, 0.55f)
        .ring(84, 1.5f, 255, 0.25f)
        .ring(42, 1.5f, 255, 0.25f)
        .paint([](float x, float /*y*/) { return 0.9f - std::fabs(x - 128.0f); }, 255, 0.2f)
        .paint([](float /*x*/, float y) { return 0.9f - std::fabs(y - 128.0f); }, 255, 0.2f);
  });
  static const eng::SpritePtr dot = art("Radar Dot", 32, [](Art& a) { a.disc(14); });
  static const eng::SpritePtr hollow = art("Radar Ring", 32, [](Art& a) { a.ring(12, 5); });
  static const eng::SpritePtr plane = art("Radar Plane", 32, [](Art& a) { a.pointer(2, 30, 13, 8); });

  auto* faceImage =
      ui::image(canvas, "Face", ui::at(ui::anchor::TopRight, {-24, -116}, {kFace, kFace}), face, eng::Color::white());
  faceImage->raycastTarget = false;
  eng::GameObject* f = &faceImage->gameObject();
  auto* display = f->addComponent<RadarDisplay>();
  display->radius = kFace * 0.5f - 8;
  display->range = 3000;
  ui::label(f, "Range", "3 KM", ui::at(ui::anchor::Bottom, {0, -26}, {120, 24}), 18, {1, 1, 1, 0.7f});

  for (int i = 0; i < kTrafficPool; ++i)
    display->trafficMarks.emplace_back(mark(f, "Traffic", dot, 6, {0.78f, 0.80f, 0.84f, 0.9f})->rectTransform());
  for (int i = 0; i < kMinePool; ++i)
    display->mineMarks.emplace_back(mark(f, "Mine", dot, 9, levelui::danger())->rectTransform());
  display->nextGate = mark(f, "Next Gate", hollow, 18, eng::Color::white())->rectTransform();
  display->currentGate = mark(f, "Current Gate", dot, 20, levelui::yellow())->rectTransform();
  mark(f, "You", plane, 20, eng::Color::white());
  for (auto* pool : {&display->trafficMarks, &display->mineMarks})
    for (auto& m : *pool) m->gameObject().setActive(false);

  auto* radar = root->addComponent<Radar>();
  radar->canvas = canvas;
  radar->navigation = display;
  w.endBatch();
  return root;
}

eng::GameObject* makeGatePointer(eng::World& w) {
  w.beginBatch();
  auto* canvas = ui::canvas(w, "Gate Pointer", layers::kGatePointer);
  static const eng::SpritePtr arrowArt = art("Gate Arrow", 64, [](Art& a) { a.pointer(4, 60, 26, 16); });
  auto* arrow = mark(canvas, "Arrow", arrowArt, 56, levelui::yellow());
  auto* label =
      ui::label(&arrow->gameObject(), "Distance", "", ui::centered({140, 30}, {0, -52}), 22, levelui::yellow());
  auto* pointer = canvas->addComponent<GatePointer>();
  pointer->arrow = arrow->rectTransform();
  pointer->distance = label;
  pointer->margin = {100, 130};
  w.endBatch();
  return canvas;
}

}  // namespace content
