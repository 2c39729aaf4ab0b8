/*
 * Builds a small PNG in memory and can rewrite the size in its header, leaving the pixel data as
 * it was.
 */
#include "tests/support/png_bytes.h"

#include <stb_image_write.h>

#include <vector>

namespace testkit {
namespace {

std::uint32_t crc32(const unsigned char* p, size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // 0 - (c & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void writeBE32(std::string& s, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

std::string pngFile(int w, int h, int comp) {
  std::vector<unsigned char> px(static_cast<size_t>(w * h * comp));
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
  std::string s;
  stbi_write_png_to_func(
      [](void* ctx, void* bytes, int n) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(bytes), n); },
      &s, w, h, comp, px.data(), w * comp);
  return s;
}

std::string withDeclaredSize(std::string png, std::uint32_t w, std::uint32_t h) {
  // The signature (8 bytes), then IHDR: length (4), "IHDR" (4), width, height ..., CRC.
  writeBE32(png, 16, w);
  writeBE32(png, 20, h);
  const auto* ihdr = reinterpret_cast<const unsigned char*>(png.data()) + 12;
  // The checksum covers type and data, 4 + 13 = 17 bytes from offset 12, and so sits at 12 + 17 =
  // 29.
  writeBE32(png, 29, crc32(ihdr, 17));
  return png;
}

}  // namespace testkit
