// The avatar sheet: the committed pictures are the painter's, distinct, and found by name.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <set>
#include <string>

#include "content/screens/menus/avatar_art.h"
#include "engine/core/paths.h"
#include "engine/ui/sprite.h"

namespace {

// ZINDREL_WRITE_AVATARS=<folder> paints the sheet into that folder (resources/_SHEETS/Avatars).
TEST(AvatarSheetTest, WritesTheSheetWhenAsked) {
  const char* dir = std::getenv("ZINDREL_WRITE_AVATARS");
  if (!dir) GTEST_SKIP() << "set ZINDREL_WRITE_AVATARS to a folder to paint the avatar sheet";
  for (int i = 0; i < content::avatars::kCount; ++i) {
    const auto px = content::avatars::paint(i);
    // The bare index is the file name, "0.png" for the first, and the committed-sheet test expects
    // the sprites to be named that way.
    const std::string file = std::string(dir) + "/" + std::to_string(i) + ".png";
    // Four bytes per pixel with no padding between rows, hence a stride of kSize * 4. The writer
    // returns 0 on failure, which ends the test at that file.
    ASSERT_NE(stbi_write_png(file.c_str(), content::avatars::kSize, content::avatars::kSize, 4, px.data(),
                             content::avatars::kSize * 4),
              0)
        << file;
  }
}

TEST(AvatarSheetTest, CommittedPicturesAreThePaintersAndAllDiffer) {
  const auto sheet = eng::ui::loadAll("_SHEETS/Avatars");
  ASSERT_GE(sheet.size(), 8u);
  // This has to hold before the loop, which indexes the sheet up to kCount - 1.
  ASSERT_EQ(static_cast<int>(sheet.size()), content::avatars::kCount);
  std::set<std::vector<std::uint8_t>> distinct;
  for (int i = 0; i < content::avatars::kCount; ++i) {
    const auto& sprite = sheet[static_cast<size_t>(i)];
    EXPECT_EQ(sprite->name, std::to_string(i));
    ASSERT_EQ(sprite->width, content::avatars::kSize);
    ASSERT_EQ(sprite->height, content::avatars::kSize);
    const auto painted = content::avatars::paint(i);
    const auto& file = sprite->texture->rgba();
    ASSERT_EQ(file.size(), painted.size());
    int off = 0;
    // Counts the bytes that differ by more than one step: 200 against 201 passes, 200 against 202
    // is counted.
    for (size_t k = 0; k < file.size(); ++k) off += std::abs(int(file[k]) - int(painted[k])) > 1;
    EXPECT_EQ(off, 0) << "avatar " << i << " differs from the painter: paint the sheet again";
    // Equal pictures collapse into one entry, so a repeated avatar leaves the set smaller than
    // kCount.
    distinct.insert(painted);
  }
  EXPECT_EQ(static_cast<int>(distinct.size()), content::avatars::kCount);
}

}  // namespace
