// Clips from WAV files: RIFF/WAVE with PCM samples of 8, 16, 24 or 32 bits, or 32-bit float,
// mono or stereo, at any sample rate (resampled linearly to the clip rate). The file is outside
// input: every size and offset is checked, and anything else is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng {

// Bounds: a regular file of at most kMaxWavBytes holding at most kMaxWavSeconds of sound (the
// clip is resampled to the clip rate, so a long file at a low rate would grow many times over).
inline constexpr std::size_t kMaxWavBytes = 32u << 20;
inline constexpr double kMaxWavSeconds = 300.0;

// nullptr (and a reason in *error) when the bytes are not a WAV file this reads.
AudioClipPtr decodeWav(std::string name, std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Reads the file and decodes it; the clip is named after the file's stem.
AudioClipPtr loadWav(const std::string& path, std::string* error = nullptr);

}  // namespace eng
