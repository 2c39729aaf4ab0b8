/*
 * Decodes WAV bytes into a clip of float samples at the clip rate. decodeWav() walks the chunks to
 * find the format and the data, checks both, converts each sample to float and resamples linearly
 * if the rate differs. loadWav() reads a file within the size limit and passes its bytes on.
 * Failures return a null clip and, if the caller gave an error string, put the reason there.
 */
#include "engine/audio/wav_file.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/file_read.h"

namespace eng {
namespace {

// Little-endian whatever the host. The top byte is cast before its shift because 0x80 or more
// shifted by 24 does not fit a signed int.
std::uint32_t u32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

AudioClipPtr fail(std::string* error, const char* why) {
  if (error) *error = why;
  return nullptr;
}

// One sample of `bits` at p, as -1..1.
float sampleAt(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    float f;
    // Copied rather than read through a float pointer, since p need not be aligned for a float.
    std::memcpy(&f, p, sizeof f);
    return std::isfinite(f) ? f : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign of the 24-bit value: 0xFFFFFF is 16777215, less 16777216 gives -1.
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<std::int32_t>(u32(p))) / 2147483648.0f;
  }
}

}  // namespace

AudioClipPtr decodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error) {
  const std::uint8_t* b = bytes.data();
  const size_t n = bytes.size();
  if (n > kMaxWavBytes) return fail(error, "larger than the WAV size limit");
  if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail(error, "not a RIFF/WAVE file");
  int format = 0, channels = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  size_t dataSize = 0;
  // Runs while a whole 8-byte chunk header fits; a shorter tail is ignored. Chunks of other kinds
  // are skipped, and a repeated one replaces the earlier.
  for (size_t at = 12; at + 8 <= n;) {
    const std::uint32_t size = u32(b + at + 4);
    const size_t body = at + 8;
    // Compared by subtraction, which cannot wrap because the loop condition ensures body <= n.
    if (size > n - body) return fail(error, "a chunk runs past the end of the file");
    if (std::memcmp(b + at, "fmt ", 4) == 0) {
      if (size < 16) return fail(error, "the format chunk is too short");
      format = u16(b + body);
      channels = u16(b + body + 2);
      rate = u32(b + body + 4);
      bits = u16(b + body + 14);
      if (format == 0xFFFE && size >= 26) format = u16(b + body + 24);  // extensible: the sub-format's first word
    } else if (std::memcmp(b + at, "data", 4) == 0) {
      data = b + body;
      dataSize = size;
    }
    // The padding byte may carry this one past the end, which the loop condition then catches.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!format) return fail(error, "no format chunk");
  if (!data) return fail(error, "no data chunk");
  const bool isFloat = format == 3;
  if (format != 1 && !isFloat) return fail(error, "compressed samples (only PCM and float are read)");
  // Also keeps frameBytes below from being zero and limits sampleAt()'s default case to 32-bit
  // integers.
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return fail(error, "unsupported sample size");
  if (channels != 1 && channels != 2) return fail(error, "only mono and stereo are read");
  if (rate < 1000 || rate > 384000) return fail(error, "implausible sample rate");

  const size_t frameBytes = static_cast<size_t>(bits / 8) * static_cast<size_t>(channels);
  // Rounds down, so an incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
  const size_t frames = dataSize / frameBytes;
  if (static_cast<double>(frames) > kMaxWavSeconds * rate) return fail(error, "longer than the 300-second clip limit");
  std::vector<float> in(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < in.size(); ++i) in[i] = sampleAt(data + i * static_cast<size_t>(bits / 8), bits, isFloat);
  // Interpolation needs two frames; with fewer, frames - 2 below would wrap around.
  if (rate == AudioClip::kSampleRate || frames < 2) return AudioClip::create(std::move(name), std::move(in), channels);

  // Linear resampling to the clip rate.
  const double step = static_cast<double>(rate) / AudioClip::kSampleRate;
  // Counts the output positions from the first input frame to the last. At half the clip rate step
  // is 0.5, so 4 frames become 3 / 0.5 + 1 = 7.
  const auto outFrames = static_cast<size_t>(static_cast<double>(frames - 1) / step) + 1;
  std::vector<float> out(outFrames * static_cast<size_t>(channels));
  for (size_t f = 0; f < outFrames; ++f) {
    const double pos = static_cast<double>(f) * step;
    // The cap keeps i + 1 inside the input: with 4 frames, position 3 gives i = 2 and t = 1, which
    // is exactly the last frame.
    const auto i = std::min(static_cast<size_t>(pos), frames - 2);
    const float t = static_cast<float>(pos - static_cast<double>(i));
    for (int c = 0; c < channels; ++c) {
      const float a = in[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      const float z = in[(i + 1) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      out[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = a + (z - a) * t;
    }
  }
  return AudioClip::create(std::move(name), std::move(out), channels);
}

AudioClipPtr loadWav(const std::string& path, std::string* error) {
  FileRead file = readFileBounded(path, kMaxWavBytes);
  if (!file.ok()) {
    if (error) *error = file.reason;
    return nullptr;
  }
  const auto* p = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
  // The clip is named after the file without folder or extension: "sounds/tap.wav" gives "tap".
  return decodeWav(std::filesystem::path(path).stem().string(), {p, file.bytes.size()}, error);
}

}  // namespace eng
