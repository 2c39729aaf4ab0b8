#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

// A command may end every voice of a source; apply one only while the release ring has room
// for all of them, so that a release never has to wait inside apply().
static constexpr size_t kReleaseHeadroom = Mixer::kMaxVoices + 1;

void Mixer::mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  run(out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * m_master, -1.0f, 1.0f);
}

void Mixer::advance(int frames) { run(nullptr, frames); }

void Mixer::run(float* out, int frames) {
  retryFinished();
  applyCommands();
  int active = 0;
  const int top = walked();
  for (int i = 0; i < top; ++i) {
    Voice& v = m_voices[i];
    if (!v.clip || v.finished) continue;
    ++active;
    if (!v.paused) mixVoice(v, out, frames);
  }
  m_activeVoices.store(active, std::memory_order_relaxed);
}

void Mixer::applyCommands() {
  AudioCommand c;
  while (m_released.freeSpace() >= kReleaseHeadroom && m_commands.pop(c)) apply(c);
}

void Mixer::apply(const AudioCommand& c) {
  if (c.type == AudioCommand::Type::Master) {
    m_master = c.gain;
    return;
  }
  if (c.source >= kMaxSources) return;
  const int top = walked();
  auto mainVoice = [&]() -> Voice* {
    for (int i = 0; i < top; ++i) {
      Voice& v = m_voices[i];
      if (v.clip && !v.finished && v.main && v.source == c.source) return &v;
    }
    return nullptr;
  };
  switch (c.type) {
    case AudioCommand::Type::SourceParams: {
      SourceSlot& s = m_sources[c.source];
      s.gain = c.gain;
      s.pan = c.pan;
      s.pitch = c.pitch;
      if (Voice* v = mainVoice()) v->loop = c.loop;
      break;
    }
    case AudioCommand::Type::Play:
    case AudioCommand::Type::OneShot: {
      const bool main = c.type == AudioCommand::Type::Play;
      if (main)
        if (Voice* v = mainVoice()) endVoice(*v);
      int i = freeVoice();
      if (i < 0 && main) {
        // The music matters more than one more overlapping effect: take an effect's voice.
        for (int k = 0; k < walked(); ++k) {
          Voice& v = m_voices[k];
          if (v.clip && !v.finished && !v.main) {
            endVoice(v);
            break;
          }
        }
        i = freeVoice();
      }
      if (i < 0 || !c.clip) {
        if (c.clip) m_released.push(c.clip);  // headroom was checked before apply
        break;
      }
      Voice& v = m_voices[i];
      v = Voice{};
      v.clip = c.clip;
      v.source = c.source;
      v.main = main;
      v.loop = main && c.loop;
      v.scale = main ? 1.0f : c.gain;
      m_top = std::max(m_top, i + 1);
      break;
    }
    case AudioCommand::Type::Stop:
      if (Voice* v = mainVoice()) endVoice(*v);
      break;
    case AudioCommand::Type::Pause:
      if (Voice* v = mainVoice()) v->paused = true;
      break;
    case AudioCommand::Type::UnPause:
      if (Voice* v = mainVoice()) v->paused = false;
      break;
    case AudioCommand::Type::ReleaseSource:
      for (int i = 0; i < top; ++i) {
        Voice& v = m_voices[i];
        if (v.clip && !v.finished && v.source == c.source) endVoice(v);
      }
      m_sources[c.source] = SourceSlot{};
      break;
    case AudioCommand::Type::Master:
      break;
  }
}

int Mixer::freeVoice() {
  const int top = walked();
  for (int i = 0; i < top; ++i)
    if (!m_voices[i].clip) return i;
  return top < kMaxVoices ? top : -1;
}

void Mixer::vacate(Voice& v) {
  if (v.finished) --m_finished;
  v = Voice{};
  while (m_top > 0 && !m_voices[static_cast<size_t>(m_top) - 1].clip) --m_top;
}

void Mixer::endVoice(Voice& v) {
  if (m_released.push(v.clip)) {
    vacate(v);
  } else if (!v.finished) {
    v.finished = true;  // the game has not taken back the last releases yet; try next time
    ++m_finished;
  }
}

void Mixer::retryFinished() {
  if (m_finished == 0 && !plain) return;
  const int top = walked();
  for (int i = 0; i < top; ++i) {
    Voice& v = m_voices[i];
    if (v.clip && v.finished && m_released.push(v.clip)) vacate(v);
  }
}

void Mixer::wrap(Voice& v, int n) const {
  // fmod leaves a position already within the clip exactly as it is: only one past its end
  // (or before its start, or not a number) needs it.
  if (plain || !(v.position >= 0 && v.position < n)) v.position = std::fmod(v.position, static_cast<double>(n));
}

void Mixer::mixVoice(Voice& v, float* out, int frames) {
  const SourceSlot& s = m_sources[v.source];
  const AudioClip& clip = *v.clip;
  const int n = clip.frames();
  if (n == 0) {
    endVoice(v);
    return;
  }
  const double step = s.pitch;
  // A lazily made clip whose samples the game has not made yet (it makes them before a device
  // or a manual mix can read them): the voice only moves on, the mixer never synthesises.
  if (!out || !clip.ready()) {
    v.position += step * frames;
    if (v.loop)
      wrap(v, n);
    else if (v.position >= n)
      endVoice(v);
    return;
  }
  const float gain = s.gain * v.scale;
  // Balance, not constant power: a centred source plays at its full level in both ears.
  const float gl = gain * (s.pan > 0 ? 1.0f - s.pan : 1.0f);
  const float gr = gain * (s.pan < 0 ? 1.0f + s.pan : 1.0f);
  const float* d = clip.data();
  const bool stereo = clip.channels() == 2;
  for (int f = 0; f < frames; ++f) {
    if (v.position >= n) {
      if (!v.loop) {
        endVoice(v);
        return;
      }
      wrap(v, n);
    }
    const int i0 = static_cast<int>(v.position);
    const float t = static_cast<float>(v.position - i0);
    const int i1 = i0 + 1 < n ? i0 + 1 : (v.loop ? 0 : i0);
    float l, r;
    if (stereo) {
      l = d[2 * i0] + (d[2 * i1] - d[2 * i0]) * t;
      r = d[2 * i0 + 1] + (d[2 * i1 + 1] - d[2 * i0 + 1]) * t;
    } else {
      l = r = d[i0] + (d[i1] - d[i0]) * t;
    }
    out[2 * f] += l * gl;
    out[2 * f + 1] += r * gr;
    v.position += step;
  }
}

}  // namespace eng
