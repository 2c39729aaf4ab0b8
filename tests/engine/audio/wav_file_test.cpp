// WAV files into clips: the sample formats, resampling, and files that must be refused.
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Builds WAV files byte by byte in memory and checks the clip or the error that eng::decodeWav
// returns for them. A layout supplies the header fields, wav() writes them ahead of the sample
// bytes, and the append helpers add to the end of one vector, so the order of calls in wav() is
// the byte order of the file. The default layout is 16-bit mono PCM, so a case names only what it
// changes.
struct WavLayout {
  int format = 1, channels = 1, bits = 16;
  std::uint32_t rate = 44100;
};

// Low byte first, as WAV stores numbers. The masks also give negative samples their two's
// complement bytes: -32768 becomes 00 80.
void put16(std::vector<std::uint8_t>& v, int x) {
  v.push_back(static_cast<std::uint8_t>(x & 0xff));
  v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xff));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>((x >> (8 * i)) & 0xff));
}
// Takes exactly four characters, which is why "fmt " carries a trailing space.
void tag(std::vector<std::uint8_t>& v, const char* t) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(t[i]));
}

// The data chunk must stay last: the refusal test cuts bytes off the end to damage it.
std::vector<std::uint8_t> wav(const WavLayout& s, const std::vector<std::uint8_t>& samples, bool extraChunk = false) {
  std::vector<std::uint8_t> v;
  tag(v, "RIFF");
  put32(v, 0);  // readers do not rely on the RIFF size
  tag(v, "WAVE");
  if (extraChunk) {  // an odd-sized chunk before the format: skipped with its pad byte
    tag(v, "LIST");
    put32(v, 3);
    v.insert(v.end(), {1, 2, 3, 0});
  }
  tag(v, "fmt ");
  // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(v, 16);
  put16(v, s.format);
  put16(v, s.channels);
  put32(v, s.rate);
  put32(v, s.rate * static_cast<std::uint32_t>(s.channels * s.bits / 8));
  put16(v, s.channels * s.bits / 8);
  put16(v, s.bits);
  tag(v, "data");
  put32(v, static_cast<std::uint32_t>(samples.size()));
  v.insert(v.end(), samples.begin(), samples.end());
  return v;
}

TEST(WavFile, ReadsEverySampleFormatAsFloats) {
  struct Case {
    const char* name;
    WavLayout layout;
    std::vector<std::uint8_t> bytes;
    std::vector<float> expected;
  };
  float half = 0.5f;
  std::uint8_t f[4];
  std::memcpy(f, &half, 4);
  // 8-bit samples are unsigned around 128, so 255 gives 127/128 and 0 gives -1. Wider ones are
  // signed: 0x4000 is 16384/32768 = 0.5.
  const Case cases[] = {
      {"8-bit", {1, 1, 8}, {128, 255, 0}, {0.0f, 127.0f / 128.0f, -1.0f}},
      {"16-bit", {1, 1, 16}, {0x00, 0x40, 0x00, 0x80}, {0.5f, -1.0f}},
      {"24-bit", {1, 1, 24}, {0x00, 0x00, 0xC0}, {-0.5f}},
      {"32-bit", {1, 1, 32}, {0x00, 0x00, 0x00, 0x40}, {0.5f}},
      {"float", {3, 1, 32}, {f[0], f[1], f[2], f[3]}, {0.5f}},
      {"stereo", {1, 2, 16}, {0x00, 0x40, 0x00, 0xC0}, {0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto clip = eng::decodeWav("clip", wav(c.layout, c.bytes, true), &error);
    ASSERT_TRUE(clip) << c.name << ": " << error;
    EXPECT_EQ(clip->channels(), c.layout.channels) << c.name;
    // Stops here on a mismatch, since the loop below indexes samples() by the expected count.
    ASSERT_EQ(clip->samples().size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(clip->samples()[i], c.expected[i], 1e-4f) << c.name << " " << i;
  }
}

TEST(WavFile, OtherRatesAreResampledToTheClipRate) {
  std::vector<std::uint8_t> ramp;  // one second at 22050 Hz rising from -1 towards 1
  // The largest product, 22049 * 65535, still fits a 32-bit int.
  for (int i = 0; i < 22050; ++i) put16(ramp, -32768 + i * 65535 / 22050);
  const auto clip = eng::decodeWav("ramp", wav({1, 1, 16, 22050}, ramp));
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 1.0f, 0.001f);
  // The ramp climbs 2 per second, so a tolerance of 0.01 allows a shift of about 5 ms.
  EXPECT_NEAR(clip->sample(clip->frames() / 2, 0), 0.0f, 0.01f);
}

TEST(WavFile, RefusesWhatItCannotRead) {
  const std::vector<std::uint8_t> one{0, 0};
  auto truncated = wav({}, one);
  truncated.resize(truncated.size() - 1);  // the data chunk says 2 bytes, 1 is there
  auto noData = wav({}, {});
  // With no samples the file ends in the data tag and its size, 4 + 4 bytes.
  noData.resize(noData.size() - 8);  // no data chunk at all
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      {'R', 'I', 'F', 'F'},
      truncated,
      noData,
      wav({2, 1, 16}, one),  // ADPCM
      wav({1, 6, 16}, one),  // 5.1
      wav({1, 1, 12}, one),  // 12-bit
      wav({1, 1, 16, 10}, one),
      // 301 s at 1000 Hz: 301 KB that would grow 44-fold when resampled.
      wav({1, 1, 8, 1000}, std::vector<std::uint8_t>(301000, 128)),
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    std::string error;
    EXPECT_FALSE(eng::decodeWav("bad", bad[i], &error)) << i;
    EXPECT_FALSE(error.empty()) << i;
  }
  std::string error;
  EXPECT_FALSE(eng::loadWav("/nonexistent/file.wav", &error));
  EXPECT_EQ(error, "no such file");
  // This device never runs out of bytes, so it has to be refused by its kind and not by reading to
  // an end.
  EXPECT_FALSE(eng::loadWav("/dev/zero", &error));
  EXPECT_EQ(error, "a character device");
}

}  // namespace
