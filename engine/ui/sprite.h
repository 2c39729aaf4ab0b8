// Sprites: images on the CPU that widgets show, loaded from the resource folder.
//
// A Texture holds RGBA pixels (rows from the top) and is shared by every sprite cut from it.
// The window uploads a texture to the GPU the first time it is drawn and keeps the id in the
// texture's gpu slot; headless runs never touch it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace eng {

struct Texture {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, RGBA, top row first. The texture owns them until a window whose
  // GL context lasts the whole run uploads them (engine/window/gl_renderer.h,
  // contextOwnsUploads); from then on the GPU copy is the only one and pixels is empty
  // (releasePixels). Nothing in the game reads pixels once a sprite is made; headless runs and
  // screenshots never release them. A painted texture (Sprite::painted) has none until rgba()
  // is first asked for them.
  mutable std::vector<std::uint8_t> pixels;
  std::string source;                                        // the file it came from, for messages
  mutable std::function<std::vector<std::uint8_t>()> paint;  // run once, by rgba()

  // Filled in by the window that draws it (0 = not uploaded yet).
  mutable std::uintptr_t gpuHandle = 0;
  mutable int gpuContext = 0;  // which GL context the handle belongs to
  mutable bool pixelsReleased = false;

  void releasePixels() const {
    std::vector<std::uint8_t>().swap(pixels);
    paint = nullptr;
    pixelsReleased = true;
  }
  const std::vector<std::uint8_t>& rgba() const;  // the pixels, painted first if they are still to be
};

class Sprite {
 public:
  std::string name;  // file name without its extension
  std::shared_ptr<const Texture> texture;
  int x = 0, y = 0, width = 0, height = 0;  // pixels of the texture it covers, from the top-left

  Vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  Vec2 uvMin() const;  // texture coordinates of the top-left corner
  Vec2 uvMax() const;  // ... and of the bottom-right corner

  // A sprite over a whole texture made in code (solid colours, generated art).
  static std::shared_ptr<Sprite> fromPixels(std::string name, int width, int height, std::vector<std::uint8_t> rgba);
  // The same painted only when the pixels are first needed (a window drawing it): art of a
  // screen that is never shown costs no memory. paint returns width * height * 4 bytes.
  static std::shared_ptr<Sprite> painted(std::string name, int width, int height,
                                         std::function<std::vector<std::uint8_t>()> paint);
};

using SpritePtr = std::shared_ptr<Sprite>;

namespace ui {

// Image files come from outside: a regular file of at most kMaxImageBytes whose header declares
// at most kMaxImageSide pixels a side, checked before anything is decoded (a 1 MB file may
// declare 16,000 x 16,000 pixels, 1 GB of RGBA).
inline constexpr std::size_t kMaxImageBytes = 16u << 20;
inline constexpr int kMaxImageSide = 4096;

// One image file (PNG, or anything stb_image reads). nullptr and a log line when it fails.
SpritePtr loadSprite(const std::string& file);

// The same from bytes in memory: nullptr and the reason in *error when they are no image this
// reads or break a bound above.
SpritePtr decodeSprite(std::string name, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Every image directly under resourcePath(folder) ("_SHEETS/Test"), named by file name without
// extension, in natural order ("2" before "10"). An empty or missing folder gives none.
std::vector<SpritePtr> loadAll(const std::string& folder);

// Natural order: runs of digits compare by value, everything else byte by byte.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace ui

// Resources::loadAll<Sprite>(folder) is ui::loadAll(folder).
struct Resources {
  template <class T>
  static std::vector<std::shared_ptr<T>> loadAll(const std::string& folder);
};
template <>
std::vector<std::shared_ptr<Sprite>> Resources::loadAll<Sprite>(const std::string& folder);

}  // namespace eng
