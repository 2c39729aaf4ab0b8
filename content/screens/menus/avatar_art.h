// The avatar pictures of the profile screen and the top bar: pilots in flight helmets, each
// with its own colours, visor and markings. They are painted by this code and kept in
// resources/_SHEETS/Avatars as 0.png, 1.png ... (tests/menus checks that the files are what
// the painter paints, and writes them again when ZINDREL_WRITE_AVATARS names a folder).
#pragma once

#include <cstdint>
#include <vector>

namespace content::avatars {

constexpr int kCount = 8;
constexpr int kSize = 128;

// RGBA pixels, top row first, of avatar `index` (0 .. kCount - 1), kSize x kSize.
std::vector<std::uint8_t> paint(int index);

}  // namespace content::avatars
