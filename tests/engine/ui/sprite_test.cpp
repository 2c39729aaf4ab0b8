// Sprites loaded from resource folders, by name, in natural order.
#include "engine/ui/sprite.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/resource.h>

#include <filesystem>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "tests/support/png_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

void writePng(const std::string& path, int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = r;
    px[i + 1] = g;
    px[i + 2] = b;
    px[i + 3] = 255;
  }
  ASSERT_NE(stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4), 0);
}

std::vector<std::string> names(const std::vector<eng::SpritePtr>& v) {
  std::vector<std::string> out;
  for (const auto& s : v) out.push_back(s->name);
  return out;
}

TEST(SpriteTest, TheSampleSheetLoadsEverySpriteByName) {
  // The committed sheet under resources/_SHEETS/Test.
  const auto sprites = eng::Resources::loadAll<eng::Sprite>("_SHEETS/Test");
  EXPECT_EQ(names(sprites), (std::vector<std::string>{"0", "1", "2", "10"}));
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(sprites[3]->width, 32);
  EXPECT_EQ(sprites[3]->height, 16);
  const auto& px = sprites[1]->texture->rgba();  // "1" is green inside a white frame
  const size_t inside = (5 * 16 + 5) * 4;
  EXPECT_EQ(px[inside + 1], 200);
  EXPECT_EQ(px[0], 255);
}

TEST(SpriteTest, FolderIsReadInNaturalOrderSkippingWhatIsNotAnImage) {
  testkit::TempDir dir;
  const std::string saved = eng::paths::resourceDir();
  eng::paths::setResourceDir(dir.path());
  std::filesystem::create_directories(dir.file("_SHEETS/Mixed"));
  for (const char* n : {"10", "2", "1", "b", "a2", "a10", "007"})
    writePng(dir.file(std::string("_SHEETS/Mixed/") + n + ".png"), 2, 3, 9, 8, 7);
  testkit::writeFile(dir.file("_SHEETS/Mixed/readme.txt"), "not a sprite");
  testkit::writeFile(dir.file("_SHEETS/Mixed/broken.png"), "not a png either");
  eng::LogCapture logs;
  const auto sprites = eng::ui::loadAll("_SHEETS/Mixed");
  EXPECT_EQ(names(sprites), (std::vector<std::string>{"1", "2", "007", "10", "a2", "a10", "b"}));
  EXPECT_TRUE(logs.containsPart("broken.png"));
  EXPECT_TRUE(eng::ui::loadAll("_SHEETS/Nowhere").empty());
  eng::paths::setResourceDir(saved);
}

// The header's size is checked before anything is decoded: a small file may declare a picture
// of a gigabyte.
TEST(SpriteTest, AnImageDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
  const std::string good = testkit::pngFile(16, 16, 4);
  auto bytes = [](const std::string& s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };
  std::string error;
  ASSERT_TRUE(eng::ui::decodeSprite("ok", bytes(good), &error)) << error;
  for (const auto& [w, h] :
       std::vector<std::pair<std::uint32_t, std::uint32_t>>{{16000, 16000}, {4097, 16}, {16, 5000}}) {
    const std::string hostile = testkit::withDeclaredSize(good, w, h);
    EXPECT_FALSE(eng::ui::decodeSprite("big", bytes(hostile), &error));
    EXPECT_NE(error.find("past the 4096-pixel limit a side"), std::string::npos) << error;
  }

  // In a sheet: the others load, one line names the file and the limit, memory stays small.
  testkit::TempDir dir;
  const std::string saved = eng::paths::resourceDir();
  eng::paths::setResourceDir(dir.path());
  std::filesystem::create_directories(dir.file("_SHEETS/Big"));
  writePng(dir.file("_SHEETS/Big/0.png"), 4, 4, 1, 2, 3);
  std::string padded = testkit::withDeclaredSize(good, 16000, 16000);
  padded.resize(1 << 20, '\0');  // a megabyte, as a planted file would be
  testkit::writeFile(dir.file("_SHEETS/Big/1.png"), padded);
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  eng::LogCapture logs;
  EXPECT_EQ(names(eng::ui::loadAll("_SHEETS/Big")), (std::vector<std::string>{"0"}));
  getrusage(RUSAGE_SELF, &after);
  EXPECT_TRUE(logs.containsPart("1.png: declares 16000 x 16000 pixels, past the 4096-pixel limit a side"));
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes
  eng::paths::setResourceDir(saved);
}

// A sprite from a file keeps the file's bytes and decodes them when its pixels are first asked
// for (a window drawing it): the same pixels as decoding the bytes at once, for every committed
// sheet picture.
TEST(SpriteTest, AFileIsDecodedWhenFirstDrawnToThePixelsOfAnEagerDecode) {
  for (const char* folder : {"_SHEETS/Avatars", "_SHEETS/Test"})
    for (const auto& e : std::filesystem::directory_iterator(eng::paths::resourcePath(folder))) {
      const std::string file = e.path().string();
      SCOPED_TRACE(file);
      const eng::SpritePtr lazy = eng::ui::loadSprite(file);
      ASSERT_TRUE(lazy);
      EXPECT_TRUE(lazy->texture->pixels.empty());  // nothing decoded yet
      const std::string bytes = testkit::readFile(file);
      const eng::SpritePtr eager =
          eng::ui::decodeSprite("eager", {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
      ASSERT_TRUE(eager);
      EXPECT_EQ(lazy->name, e.path().stem().string());
      EXPECT_EQ(lazy->texture->source, file);
      EXPECT_EQ(std::tie(lazy->width, lazy->height, lazy->texture->width, lazy->texture->height),
                std::tie(eager->width, eager->height, eager->texture->width, eager->texture->height));
      EXPECT_EQ(lazy->texture->rgba(), eager->texture->pixels);
    }
}

// A good header over damaged image data: the sprite loads at the declared size, and when it is
// first drawn it is see-through and one error line names the file.
TEST(SpriteTest, DamagedDataPastAGoodHeaderDrawsSeeThroughAndSaysSo) {
  testkit::TempDir dir;
  std::string png = testkit::pngFile(6, 5, 4);
  png.resize(png.size() / 2);  // the image data cut off half way
  const std::string file = dir.file("cut.png");
  testkit::writeFile(file, png);
  const eng::SpritePtr s = eng::ui::loadSprite(file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 6);
  EXPECT_EQ(s->height, 5);
  eng::LogCapture logs;
  EXPECT_EQ(s->texture->rgba(), std::vector<std::uint8_t>(6 * 5 * 4, 0));
  EXPECT_TRUE(logs.containsPart("Sprite: cannot decode " + file));
  EXPECT_EQ(logs.lines().size(), 1u);
}

}  // namespace
