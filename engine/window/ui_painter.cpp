#include "engine/window/ui_painter.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/window.h"

namespace eng::window {

namespace {

using ui::Rect;
using ui::RectTransform;

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Atlas sizes of the bold face in pixels. Text is drawn from the smallest size not much below
// what it needs (scaled to fit), so it stays sharp from small labels at 720p to big numbers at
// 1440p. The game's own text is all bold; the regular face is kept at the smallest size only,
// for a widget that asks for it.
constexpr std::array<float, 4> kSizes{18.0f, 28.0f, 42.0f, 64.0f};

struct State {
  int setupId = 0, painterId = 0, eventId = 0;
  std::uint32_t context = 0;  // the GL context generation the uploads belong to
  std::array<ImFont*, kSizes.size()> bold{}, regular{};
  struct Upload {
    std::weak_ptr<const Texture> texture;
    GLuint id;
  };
  std::vector<Upload> uploads;
  std::vector<ui::DrawItem> items;  // reused every frame
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
};
State& state() {
  static State s;
  return s;
}

// --- Fonts -----------------------------------------------------------------------------------

const ImWchar* glyphRanges() {
  // What the game writes (ASCII) and what a player may type into the name field: Latin-1 and
  // Latin Extended-A (most European names), with typographic dashes, quotes and the ellipsis.
  static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2013, 0x2014, 0x2018, 0x201D, 0x2026, 0x2026, 0};
  return ranges;
}

// Called by the window once its ImGui context exists; the window builds and uploads the atlas
// after every setup has run (font_atlas.h).
void setupFonts() {
  State& s = state();
  // A new context: every old texture handle is gone with the old one. The same context (a
  // setup added while the window is open builds the atlas again) keeps its textures.
  if (s.context != glContextGeneration()) s.uploads.clear();
  s.context = glContextGeneration();
  ImGuiIO& io = ImGui::GetIO();
  if (io.Fonts->Fonts.empty()) io.Fonts->AddFontDefault();  // the developer overlay keeps its font
  const bool haveBold = std::filesystem::exists(kBoldFont), haveRegular = std::filesystem::exists(kRegularFont);
  if (!haveBold)
    log::warning(std::string("UI: no font at ") + kBoldFont + " (install fonts-dejavu-core); using ImGui's own");
  ImFont* fallback = io.Fonts->Fonts[0];
  for (size_t i = 0; i < kSizes.size(); ++i) {
    // Glyphs are placed on whole pixels (drawText), so oversampling would only cost memory.
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    s.bold[i] = haveBold ? io.Fonts->AddFontFromFileTTF(kBoldFont, kSizes[i], &cfg, glyphRanges()) : nullptr;
    if (!s.bold[i]) s.bold[i] = fallback;
    if (i == 0) {
      s.regular[i] = haveRegular ? io.Fonts->AddFontFromFileTTF(kRegularFont, kSizes[i], &cfg, glyphRanges()) : nullptr;
      if (!s.regular[i]) s.regular[i] = s.bold[i];
    } else {
      s.regular[i] = s.regular[0];
    }
  }
}

ImFont* pickFont(bool bold, float pixels) {
  const State& s = state();
  const auto& set = bold ? s.bold : s.regular;
  for (size_t i = 0; i < kSizes.size(); ++i)
    if (kSizes[i] >= pixels * 0.9f) return set[i];
  return set.back();
}

// --- Textures --------------------------------------------------------------------------------

ImTextureID textureFor(const std::shared_ptr<const Texture>& tex) {
  State& s = state();
  if (!tex || tex->width <= 0 || tex->height <= 0) return nullptr;
  if (tex->gpuHandle != 0 && tex->gpuContext == static_cast<int>(s.context))
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(tex->gpuHandle));
  if (tex->pixelsReleased) {
    // Its only copy went with the context it was uploaded to (never so in one windowed run).
    if (tex->gpuHandle != 0) log::error("UI: texture \"" + tex->source + "\" has no pixels left to upload; not drawn");
    tex->gpuHandle = 0;
    return nullptr;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex->rgba().data());
  glBindTexture(GL_TEXTURE_2D, 0);
  tex->gpuHandle = id;
  tex->gpuContext = static_cast<int>(s.context);
  s.uploads.push_back({tex, id});
  if (contextOwnsUploads()) tex->releasePixels();
  return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}

void releaseUnusedTextures() {
  auto& u = state().uploads;
  for (size_t i = 0; i < u.size();) {
    if (u[i].texture.expired()) {
      glDeleteTextures(1, &u[i].id);
      u[i] = u.back();
      u.pop_back();
    } else {
      ++i;
    }
  }
}

// --- Geometry --------------------------------------------------------------------------------

ImU32 toU32(const Color& c) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                               std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

// Local rect coordinates of one widget to screen pixels (x right, y down from the top-left).
// An overlay canvas's world space is screen pixels with y up. A camera-space canvas fills its
// camera's view on a plane facing it, so its own local units map to pixels exactly as an
// overlay's do: widgets are placed through their chain of local poses up to the canvas, never
// through the camera's projection, where a plane kilometres from the origin picks up rounding
// that shears and shakes small text from frame to frame.
struct Mapper {
  Mat4 toPixels{1.0f};
  ImVec2 operator()(float x, float y) const {
    const Vec4 p = toPixels * Vec4(x, y, 0.0f, 1.0f);
    return {p.x, p.y};
  }
};

Mat4 localPose(const Transform& t) {
  return glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
         glm::scale(Mat4(1.0f), t.localScale());
}

Mapper mapperFor(const Transform& widget, const ui::Canvas& canvas, float screenHeight) {
  Mapper m;
  if (canvas.camera()) {
    const Transform* root = &canvas.transform();
    Mat4 toCanvas(1.0f);
    const Transform* t = &widget;
    for (; t && t != root; t = t->parent()) toCanvas = localPose(*t) * toCanvas;
    if (t == root) {
      const float sf = canvas.scaleFactor();
      const Vec2 c = canvas.pixelOrigin() + canvas.pixelSize() * 0.5f;
      Mat4 toPx(1.0f);
      toPx[0][0] = sf;
      toPx[1][1] = -sf;
      toPx[3] = Vec4(c.x, c.y, 0.0f, 1.0f);
      m.toPixels = toPx * toCanvas;
      return m;
    }
  }
  Mat4 flip(1.0f);
  flip[1][1] = -1.0f;
  flip[3] = Vec4(0.0f, screenHeight, 0.0f, 1.0f);
  m.toPixels = flip * widget.localToWorldMatrix();
  return m;
}

void drawImage(ImDrawList* dl, const ui::Image& img, const Mapper& map, ImU32 col) {
  const Rect r = img.drawRect();
  if (r.width <= 0 || r.height <= 0) return;
  const ImVec2 tl = map(r.x, r.y + r.height), tr = map(r.x + r.width, r.y + r.height);
  const ImVec2 br = map(r.x + r.width, r.y), bl = map(r.x, r.y);
  const SpritePtr& sp = img.sprite;
  ImTextureID tex = sp ? textureFor(sp->texture) : nullptr;
  if (!tex) {
    // A sprite whose pixels are gone is left out rather than drawn as a solid box.
    if (!sp || !sp->texture || !sp->texture->pixelsReleased) dl->AddQuadFilled(tl, tr, br, bl, col);
    return;
  }
  // Texture coordinates of the drawn part within the fitted rect (a filled image shows part).
  const Rect f = img.fittedRect();
  const Vec2 u0 = sp->uvMin(), u1 = sp->uvMax();
  auto uv = [&](float x, float y) {
    const float fx = f.width > 0 ? (x - f.x) / f.width : 0.0f;
    const float fy = f.height > 0 ? (f.y + f.height - y) / f.height : 0.0f;  // v grows downwards
    return ImVec2(u0.x + (u1.x - u0.x) * fx, u0.y + (u1.y - u0.y) * fy);
  };
  dl->AddImageQuad(tex, tl, tr, br, bl, uv(r.x, r.y + r.height), uv(r.x + r.width, r.y + r.height),
                   uv(r.x + r.width, r.y), uv(r.x, r.y), col);
}

// Breaks text into lines (at newlines, and at spaces past maxWidth when wrapping), in font pixels.
void breakLines(const ImFont* font, const std::string& text, bool wrap, float maxWidth) {
  auto& lines = state().lines;
  lines.clear();
  size_t begin = 0, lastSpace = std::string::npos;
  float width = 0, widthAtSpace = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    int len = ui::utf8::sequenceLength(text, i, &cp);
    if (len == 0) {
      len = 1;
      cp = 0xFFFD;
    }
    if (cp == '\n') {
      lines.push_back({begin, i, width});
      i += 1;
      begin = i;
      width = 0;
      lastSpace = std::string::npos;
      continue;
    }
    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(cp <= 0xFFFF ? cp : 0xFFFD));
    const float adv = g ? g->AdvanceX : 0.0f;
    if (cp == ' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    if (wrap && width + adv > maxWidth && cp != ' ' && lastSpace != std::string::npos) {
      lines.push_back({begin, lastSpace, widthAtSpace});
      begin = lastSpace + 1;
      width -= widthAtSpace + font->FindGlyph(' ')->AdvanceX;
      lastSpace = std::string::npos;
    }
    width += adv;
    i += static_cast<size_t>(len);
  }
  lines.push_back({begin, text.size(), width});
}

// Draws a label glyph by glyph; returns the local point after its last character (the caret).
Vec2 drawText(ImDrawList* dl, const ui::Text& t, const Mapper& map, ImU32 col, float& lineHeightOut) {
  const RectTransform* rt = t.rectTransform();
  const Rect r = rt->rect();
  // Pixels per local unit, measured up the rect's side (rotation and camera included).
  const ImVec2 a = map(r.x, r.y), b = map(r.x, r.y + 1.0f);
  const float pxPerUnit = std::max(1e-4f, std::hypot(b.x - a.x, b.y - a.y));
  ImFont* font = pickFont(t.bold, t.fontSize * pxPerUnit);
  const float scale = t.fontSize / font->FontSize;  // local units per atlas pixel
  const float lineH = font->FontSize * t.lineSpacing;
  lineHeightOut = t.fontSize * t.lineSpacing;
  breakLines(font, t.text, t.wrap, r.width / scale);
  const auto& lines = state().lines;
  const float blockH = static_cast<float>(lines.size()) * lineH * scale;
  const int col3 = static_cast<int>(t.alignment) % 3, row3 = static_cast<int>(t.alignment) / 3;
  float top = r.y + r.height;                             // upper
  if (row3 == 1) top = r.y + (r.height + blockH) * 0.5f;  // middle
  if (row3 == 2) top = r.y + blockH;                      // lower

  // Straight mapping for glyph corners: origin and the local x and y axes in pixels.
  const ImVec2 o = map(0, 0), ux = map(1, 0), uy = map(0, 1);
  const ImVec2 ax{ux.x - o.x, ux.y - o.y}, ay{uy.x - o.x, uy.y - o.y};
  auto toScreen = [&](float x, float y) { return ImVec2(o.x + ax.x * x + ay.x * y, o.y + ax.y * x + ay.y * y); };
  // Upright text (every label but a turned one) is set on whole pixels: each glyph's box starts
  // on a pixel and spans a whole number of them, so it is sampled the same in every frame.
  const float axLen = std::hypot(ax.x, ax.y), ayLen = std::hypot(ay.x, ay.y);
  const bool upright = ax.x > 0 && ay.y < 0 && std::fabs(ax.y) <= axLen * 1e-3f && std::fabs(ay.x) <= ayLen * 1e-3f;
  const float k = scale * ax.x;  // screen pixels per atlas pixel, upright
  // The line's origin is rounded once and each glyph's offset from it, so a moving label keeps
  // its shape and moves by whole pixels.
  auto glyphOnPixels = [&](const ImVec2& lineOrigin, float pen, const ImFontGlyph& g, ImU32 c) {
    const float left = lineOrigin.x + std::round((pen + g.X0) * k), top = lineOrigin.y + std::round(g.Y0 * k);
    const float right = left + std::max(1.0f, std::round((g.X1 - g.X0) * k));
    const float bottom = top + std::max(1.0f, std::round((g.Y1 - g.Y0) * k));
    dl->PrimReserve(6, 4);
    dl->PrimRectUV(ImVec2(left, top), ImVec2(right, bottom), ImVec2(g.U0, g.V0), ImVec2(g.U1, g.V1), c);
  };

  dl->PushTextureID(font->ContainerAtlas->TexID);
  Vec2 caret{r.x, top};
  for (size_t li = 0; li < lines.size(); ++li) {
    const auto& line = lines[li];
    float x0 = r.x;
    if (col3 == 1) x0 = r.x + (r.width - line.width * scale) * 0.5f;
    if (col3 == 2) x0 = r.x + r.width - line.width * scale;
    const float lineTop = top - static_cast<float>(li) * lineH * scale;
    const ImVec2 lineStart = toScreen(x0, lineTop);
    const ImVec2 lineOrigin{std::round(lineStart.x), std::round(lineStart.y)};
    float pen = 0;
    for (size_t i = line.begin; i < line.end;) {
      char32_t cp = 0;
      int len = ui::utf8::sequenceLength(t.text, i, &cp);
      if (len == 0) {
        len = 1;
        cp = 0xFFFD;
      }
      i += static_cast<size_t>(len);
      const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(cp <= 0xFFFF ? cp : 0xFFFD));
      if (!g) continue;
      if (g->Visible && upright) {
        glyphOnPixels(lineOrigin, pen, *g, col);
      } else if (g->Visible) {
        const float gx0 = x0 + (pen + g->X0) * scale, gx1 = x0 + (pen + g->X1) * scale;
        const float gy0 = lineTop - g->Y0 * scale, gy1 = lineTop - g->Y1 * scale;
        dl->PrimReserve(6, 4);
        dl->PrimQuadUV(toScreen(gx0, gy0), toScreen(gx1, gy0), toScreen(gx1, gy1), toScreen(gx0, gy1),
                       ImVec2(g->U0, g->V0), ImVec2(g->U1, g->V0), ImVec2(g->U1, g->V1), ImVec2(g->U0, g->V1), col);
      }
      pen += g->AdvanceX;
    }
    caret = {x0 + pen * scale, lineTop};
  }
  dl->PopTextureID();
  return caret;
}

// --- The frame -------------------------------------------------------------------------------

// The keyboard and gamepad focus: a bright frame with a dark edge outside it, so it reads on a
// yellow button as on a dark panel, and a thickness that grows with the screen.
void drawFocusMark(ImDrawList* dl, const ui::UiSystem& ui, float screenH) {
  Rect r;
  const ui::FocusNavigator& nav = ui.navigation();
  if (!nav.markRect(r)) return;
  const float t = std::max(4.0f, screenH / 120.0f);
  const ImVec2 a(r.x - t, r.y - t), b(r.x + r.width + t, r.y + r.height + t);
  dl->PushClipRectFullScreen();
  dl->AddRect(ImVec2(a.x - t * 0.5f, a.y - t * 0.5f), ImVec2(b.x + t * 0.5f, b.y + t * 0.5f), toU32(nav.markShadow),
              t * 1.2f, 0, t);
  dl->AddRect(a, b, toU32(nav.markColor), t, 0, t);
  dl->PopClipRect();
}

void paint(int fbWidth, int fbHeight) {
  World* world = World::currentOrNull();
  ui::UiSystem* ui = world ? world->findSubsystem<ui::UiSystem>() : nullptr;
  if (!ui) return;
  State& s = state();
  if (!s.bold[0]) return;  // fonts not loaded: the setup hook has not run

  // Typing needs the platform's text input (the on-screen keyboard on a phone).
  const bool wantText = ui->wantsTextInput();
  if (wantText != (SDL_IsTextInputActive() == SDL_TRUE)) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  }

  ui->layout();
  ui->collectDrawItems(s.items);
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const ui::InputField* focused = ui->focusedField();
  const ui::Text* caretText = focused ? focused->textComponent.get() : nullptr;
  const bool caretOn = std::fmod(world->time().unscaledTime, 1.0) < 0.5;
  const float screenH = world->input().screenSize().y;

  for (const ui::DrawItem& item : s.items) {
    const RectTransform* rt = item.graphic->rectTransform();
    if (!rt) continue;
    if (item.clipped) {
      if (item.clip.width <= 0 || item.clip.height <= 0) continue;
      dl->PushClipRect(ImVec2(item.clip.x, item.clip.y),
                       ImVec2(item.clip.x + item.clip.width, item.clip.y + item.clip.height), true);
    } else {
      dl->PushClipRect(ImVec2(0, 0), ImVec2(static_cast<float>(fbWidth), static_cast<float>(fbHeight)), false);
    }
    const Mapper map = mapperFor(rt->transform(), *item.canvas, screenH);
    const ImU32 col = toU32(item.color);
    if (const auto* img = dynamic_cast<const ui::Image*>(item.graphic)) {
      drawImage(dl, *img, map, col);
    } else if (const auto* txt = dynamic_cast<const ui::Text*>(item.graphic)) {
      float lineH = 0;
      const Vec2 caret = drawText(dl, *txt, map, col, lineH);
      if (txt == caretText && caretOn) {
        const float w = std::max(1.0f, lineH * 0.08f);
        dl->AddLine(map(caret.x + w, caret.y - lineH * 0.1f), map(caret.x + w, caret.y - lineH * 0.95f), col,
                    std::max(1.5f, w));
      }
    }
    dl->PopClipRect();
  }
  drawFocusMark(dl, *ui, screenH);
  releaseUnusedTextures();
}

void onEvent(const SDL_Event& e) {
  World* world = World::currentOrNull();
  ui::UiSystem* ui = world ? world->findSubsystem<ui::UiSystem>() : nullptr;
  if (!ui || !ui->wantsTextInput()) return;
  if (e.type == SDL_TEXTINPUT) ui->postText(e.text.text);
  // The first Backspace comes through eng::Input; a held key's repeats come from here.
  if (e.type == SDL_KEYDOWN && e.key.repeat && e.key.keysym.sym == SDLK_BACKSPACE) ui->postBackspace();
}

}  // namespace

void installUiPainter() {
  State& s = state();
  if (s.painterId) return;
  s.setupId = addImGuiSetup(setupFonts);
  s.painterId = addOverlayPainter(paint);
  s.eventId = addEventHook(onEvent);
}

void uninstallUiPainter() {
  State& s = state();
  if (!s.painterId) return;
  removeImGuiSetup(s.setupId);
  removeOverlayPainter(s.painterId);
  removeEventHook(s.eventId);
  s.setupId = s.painterId = s.eventId = 0;
}

}  // namespace eng::window
