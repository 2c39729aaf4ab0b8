/*
 * Builds sprites from raw pixels, from a paint function, or from image files whose size and header
 * are checked before decoding. Files loaded by path are decoded late: loadSprite stores their
 * bytes in a paint function, and the first Texture::rgba call runs it. decodeSprite decodes at
 * once, so its caller learns of bad data straight away. loadAll lists a resource folder, sorts it
 * with naturalLess and loads each image.
 */
#include "engine/ui/sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace eng {

Vec2 Sprite::uvMin() const {
  // Without a usable size the corners fall back to 0 and 1, the whole texture, and nothing is
  // divided by zero.
  if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 0};
  return {static_cast<float>(x) / texture->width, static_cast<float>(y) / texture->height};
}

Vec2 Sprite::uvMax() const {
  if (!texture || texture->width <= 0 || texture->height <= 0) return {1, 1};
  // For x = 32 and width = 64 in a texture 128 wide, uvMin gives 0.25 and this gives 96 / 128 =
  // 0.75.
  return {static_cast<float>(x + width) / texture->width, static_cast<float>(y + height) / texture->height};
}

const std::vector<std::uint8_t>& Texture::rgba() const {
  if (paint) {
    std::vector<std::uint8_t> px = paint();
    // Dropping the function also frees what it captured, such as a file's bytes.
    paint = nullptr;
    // Makes the buffer match the declared size whatever paint returned: missing bytes become zero,
    // which is see-through, and extra ones are cut. A negative side counts as 0 instead of
    // wrapping to a huge size_t.
    px.resize(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4, 0);
    pixels = std::move(px);
  }
  return pixels;
}

namespace {

// A sprite covering the whole of a new w x h texture named after it.
std::shared_ptr<Sprite> wholeTextureSprite(std::string name, int w, int h, std::shared_ptr<Texture>& tex) {
  tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  // Copied here before the name is moved into the sprite below. The texture goes back through tex
  // because the sprite's own pointer to it is const.
  tex->source = name;
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->texture = tex;
  s->width = w;
  s->height = h;
  return s;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::painted(std::string name, int w, int h,
                                        std::function<std::vector<std::uint8_t>()> paint) {
  std::shared_ptr<Texture> tex;
  auto s = wholeTextureSprite(std::move(name), w, h, tex);
  tex->paint = std::move(paint);
  return s;
}

std::shared_ptr<Sprite> Sprite::fromPixels(std::string name, int w, int h, std::vector<std::uint8_t> rgba) {
  std::shared_ptr<Texture> tex;
  auto s = wholeTextureSprite(std::move(name), w, h, tex);
  tex->pixels = std::move(rgba);
  tex->pixels.resize(static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h)) * 4, 0);
  return s;
}

template <>
std::vector<std::shared_ptr<Sprite>> Resources::loadAll<Sprite>(const std::string& folder) {
  return ui::loadAll(folder);
}

namespace ui {

namespace {
// stb_image's reason for its last failure; it may be missing or empty (a damaged image).
std::string stbReason(const char* otherwise) {
  const char* r = stbi_failure_reason();
  return r && *r ? std::string(r) : std::string(otherwise);
}

std::span<const std::uint8_t> bytesOf(const std::string& b) {
  return {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()};
}

// The header's first look: the size it declares, within the bounds above. False and the reason
// in *error otherwise.
bool checkHeader(std::span<const std::uint8_t> bytes, int& w, int& h, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (bytes.size() > kMaxImageBytes) return fail("larger than the " + std::to_string(kMaxImageBytes) + "-byte limit");
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return fail("too large");
  int n = 0;
  // Reads the size from the header without decoding the pixels.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n))
    return fail(stbReason("not an image"));
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail("declares " + std::to_string(w) + " x " + std::to_string(h) + " pixels, past the " +
                std::to_string(kMaxImageSide) + "-pixel limit a side");
  return true;
}

// The pixels of bytes whose header passed checkHeader, and the size they decoded to; empty
// and the reason in *error when they cannot be decoded.
std::vector<std::uint8_t> decodePixels(std::span<const std::uint8_t> bytes, int& w, int& h, std::string* error) {
  int n = 0;
  // The final 4 asks for RGBA whatever the file holds; n receives the file's own channel count,
  // which is not used.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = stbReason("the image data cannot be decoded");
    return {};
  }
  // The decoder may report other sizes than the header's first look: trust only what it gave.
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    stbi_image_free(data);
    if (error) *error = "decoded to an image past the size limit";
    return {};
  }
  // Copied so the caller gets a plain vector and stb_image's buffer can be freed here.
  std::vector<std::uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return px;
}

}  // namespace

SpritePtr decodeSprite(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  int w = 0, h = 0;
  if (!checkHeader(bytes, w, h, error)) return nullptr;
  // Overwrites w and h, so the sprite gets the decoded size and not the header's.
  std::vector<std::uint8_t> px = decodePixels(bytes, w, h, error);
  if (px.empty()) return nullptr;
  return Sprite::fromPixels(std::move(name), w, h, std::move(px));
}

SpritePtr loadSprite(const std::string& file) {
  FileRead read = readFileBounded(file, kMaxImageBytes);
  std::string why = read.reason;
  int w = 0, h = 0;
  // The header is looked at only after a good read, so why holds the read's reason or is replaced
  // by checkHeader's.
  if (!read.ok() || !checkHeader(bytesOf(read.bytes), w, h, &why)) {
    log::error("Sprite: cannot read " + file + ": " + why);
    return nullptr;
  }
  // Decoded when the pixels are first asked for (a window drawing it): a run that never shows
  // the sprite keeps only the file's bytes. Undecodable data past a good header gives a
  // see-through sprite and an error line then.
  auto bytes = std::make_shared<const std::string>(std::move(read.bytes));
  // The bytes are held by shared_ptr because std::function needs a copyable callable, and copies
  // of it then share one buffer.
  SpritePtr s = Sprite::painted(std::filesystem::path(file).stem().string(), w, h, [bytes, w, h, file] {
    std::string error;
    int dw = 0, dh = 0;
    std::vector<std::uint8_t> px = decodePixels(bytesOf(*bytes), dw, dh, &error);
    // The sprite already carries the header's size, and rgba would fit the pixels to it by length
    // alone. A 32 x 128 result for a 64 x 64 header has the same length but would show scrambled
    // rows, so it is dropped.
    if (!px.empty() && (dw != w || dh != h)) {
      px.clear();
      error = "decoded to " + std::to_string(dw) + " x " + std::to_string(dh) + " pixels, not the header's " +
              std::to_string(w) + " x " + std::to_string(h);
    }
    if (px.empty()) log::error("Sprite: cannot decode " + file + ": " + error);
    return px;
  });
  // Replaces the bare stem set by painted with the full path.
  std::const_pointer_cast<Texture>(s->texture)->source = file;
  return s;
}

namespace {
bool isImageFile(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  // Lower-cased so ".PNG" matches. The unsigned char matters: tolower is undefined for negative
  // values other than EOF.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".tga";
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::vector<SpritePtr> loadAll(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<SpritePtr> out;
  const fs::path dir = paths::resourcePath(folder);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    log::warning("Sprite: no resource folder " + dir.string());
    return out;
  }
  // Directory iteration has no set order, so the paths are gathered first and sorted.
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec) && isImageFile(e.path())) files.push_back(e.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    const std::string sa = a.stem().string(), sb = b.stem().string();
    if (naturalLess(sa, sb)) return true;
    if (naturalLess(sb, sa)) return false;
    // Equal stems such as "a.png" and "a.jpg" are settled by the full file name, which keeps the
    // result the same from run to run.
    return a.filename().string() < b.filename().string();
  });
  // A file that fails is skipped and the rest still load.
  for (const auto& f : files)
    if (SpritePtr s = loadSprite(f.string())) out.push_back(std::move(s));
  return out;
}

// Walks both strings together, one digit run or one byte at a time. For "img2" and "img10" the
// letters match, then the runs "2" and "10" decide.
bool naturalLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie])) ++ie;
      while (je < b.size() && isDigit(b[je])) ++je;
      size_t is = i, js = j;  // skip leading zeros: "007" equals "7" by value
      while (is + 1 < ie && a[is] == '0') ++is;
      while (js + 1 < je && b[js] == '0') ++js;
      const std::string_view da = a.substr(is, ie - is), db = b.substr(js, je - js);
      // Without leading zeros the longer run is the larger number, and equal lengths compare as
      // text. Nothing is converted to an integer, so long runs cannot overflow.
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      // This decides before the rest is seen: "7b" comes before "07a".
      if ((ie - i) != (je - j)) return (ie - i) < (je - j);  // same value: fewer zeros first
      i = ie;
      j = je;
    } else {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // At least one string has run out, so the one with nothing left comes first: "img" before
  // "img2". Equal strings give false, as std::sort requires.
  return (a.size() - i) < (b.size() - j);
}

}  // namespace ui
}  // namespace eng
