/*
 * Keeps a source's playback state on the game side and passes changes to the AudioSystem as
 * commands. play(), stop(), pause() and unPause() first record an event, then update the state,
 * and send a command only if the source has a slot (m_slot not negative). advance() moves the
 * position by elapsed time and the clip's length alone, so isPlaying() and time() need no samples.
 * Setters reach the system only once system() has stored it; onEnable() passes on values set
 * earlier.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/log.h"

namespace eng {

AudioSource::~AudioSource() {
  if (m_system) m_system->sourceGone(*this);
}

AudioSystem& AudioSource::system() {
  if (!m_system) m_system = &world().subsystem<AudioSystem>();
  return *m_system;
}

void AudioSource::onEnable() {
  system().sourceAlive(*this);
  system().sendParams(*this);
  if (playOnAwake && m_clip) play();
}

void AudioSource::onDisable() {
  // Like a disabled speaker: the clip stops and every one-shot is cut.
  m_playing = false;
  m_paused = false;
  m_position = 0;
  // Done without stop(), so disabling a source records no Stop event.
  if (m_system && m_slot >= 0) {
    AudioCommand c;
    c.type = AudioCommand::Type::ReleaseSource;
    c.source = static_cast<std::uint16_t>(m_slot);
    m_system->send(c);
    m_system->sendParams(*this);
  }
}

void AudioSource::onDestroy() {
  if (m_system) m_system->sourceGone(*this);
}

// NaN and infinities give the fallback, not a bound: setPitch(infinity) yields 1, not 4.
static float clean(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

void AudioSource::setClip(AudioClipPtr clip) {
  if (clip == m_clip) return;
  // Must come before m_clip changes, so that the Stop event names the old clip.
  if (m_playing || m_paused) stop();
  m_clip = std::move(clip);
  m_position = 0;
}

void AudioSource::setLoop(bool on) {
  m_loop = on;
  if (m_system) m_system->sendParams(*this);
}

void AudioSource::setVolume(float v) {
  v = clean(v, 0.0f, 1.0f, 0.0f);
  // Compared after clamping: asking for 1.5 at volume 1 records and sends nothing.
  if (v == m_volume) return;
  m_volume = v;
  if (m_system) {
    m_system->record(AudioEvent::Kind::Volume, this, m_clip.get(), v);
    m_system->sendParams(*this);
  }
}

void AudioSource::setPitch(float p) {
  m_pitch = clean(p, 0.05f, 4.0f, 1.0f);
  if (m_system) m_system->sendParams(*this);
}

void AudioSource::setSpatialBlend(float b) {
  m_spatialBlend = clean(b, 0.0f, 1.0f, 0.0f);
  if (m_system) m_system->sendParams(*this);
}

void AudioSource::setMute(bool on) {
  m_mute = on;
  if (m_system) m_system->sendParams(*this);
}

void AudioSource::play() {
  AudioSystem& sys = system();
  // Recorded ahead of the checks, so the log also holds requests that start nothing, as on a
  // disabled source.
  sys.record(AudioEvent::Kind::Play, this, m_clip.get());
  if (!isActiveAndEnabled()) {
    log::debug("AudioSource: cannot play a disabled audio source (" + gameObject().name() + ")");
    return;
  }
  if (!m_clip) return;
  m_playing = true;
  m_paused = false;
  m_position = 0;
  m_playFrame = world().frameCount();
  // Without a slot the source still counts as playing and advance() runs it to its end.
  if (m_slot < 0) return;
  sys.sendParams(*this);
  AudioCommand c;
  c.type = AudioCommand::Type::Play;
  c.source = static_cast<std::uint16_t>(m_slot);
  c.clip = m_clip.get();
  c.loop = m_loop;
  sys.send(c, m_clip);
}

void AudioSource::stop() {
  AudioSystem& sys = system();
  sys.record(AudioEvent::Kind::Stop, this, m_clip.get());
  // Taken before the flags are cleared; stopping an idle source is recorded but sends no command.
  const bool was = m_playing || m_paused;
  m_playing = false;
  m_paused = false;
  m_position = 0;
  if (!was || m_slot < 0) return;
  AudioCommand c;
  c.type = AudioCommand::Type::Stop;
  c.source = static_cast<std::uint16_t>(m_slot);
  sys.send(c);
}

void AudioSource::pause() {
  AudioSystem& sys = system();
  sys.record(AudioEvent::Kind::Pause, this, m_clip.get());
  if (!m_playing) return;
  m_playing = false;
  m_paused = true;
  if (m_slot < 0) return;
  AudioCommand c;
  c.type = AudioCommand::Type::Pause;
  c.source = static_cast<std::uint16_t>(m_slot);
  sys.send(c);
}

void AudioSource::unPause() {
  AudioSystem& sys = system();
  sys.record(AudioEvent::Kind::UnPause, this, m_clip.get());
  if (!m_paused) return;
  m_paused = false;
  m_playing = true;
  // As in play(), keeps advance() from counting this frame's time; m_position stays where pause()
  // left it.
  m_playFrame = world().frameCount();
  if (m_slot < 0) return;
  AudioCommand c;
  c.type = AudioCommand::Type::UnPause;
  c.source = static_cast<std::uint16_t>(m_slot);
  sys.send(c);
}

// Leaves m_playing and m_position alone, so isPlaying() stays false for a source that only plays
// one-shots.
void AudioSource::playOneShot(const AudioClipPtr& clip, float volumeScale) {
  AudioSystem& sys = system();
  volumeScale = clean(volumeScale, 0.0f, 4.0f, 0.0f);
  sys.record(AudioEvent::Kind::OneShot, this, clip.get(), volumeScale);
  if (!clip || !isActiveAndEnabled() || m_slot < 0) return;
  sys.sendParams(*this);
  AudioCommand c;
  c.type = AudioCommand::Type::OneShot;
  c.source = static_cast<std::uint16_t>(m_slot);
  c.clip = clip.get();
  c.gain = volumeScale;
  sys.send(c, clip);
}

bool AudioSource::isPlaying() const { return m_playing && !m_paused; }

float AudioSource::time() const { return static_cast<float>(m_position); }

void AudioSource::advance(float unscaledDt) {
  if (!m_playing || !m_clip) return;
  if (m_playFrame == world().frameCount()) return;  // started during this frame
  // Measured in clip seconds: at pitch 2, a step of 0.02 s moves it by 0.04 s.
  m_position += static_cast<double>(unscaledDt) * m_pitch;
  const double len = m_clip->length();
  if (m_position < len) return;
  // The overshoot is kept so the loop stays in time: 2.03 s in a 2 s clip becomes 0.03 s. A clip
  // of zero length ends instead, as fmod by zero gives NaN.
  if (m_loop && len > 0) {
    m_position = std::fmod(m_position, len);
  } else {
    m_playing = false;
    m_position = 0;
  }
}

void AudioSource::describe(nlohmann::ordered_json& out) const {
  nlohmann::ordered_json a;
  a["clip"] = m_clip ? nlohmann::ordered_json(m_clip->name()) : nlohmann::ordered_json(nullptr);
  a["playing"] = isPlaying();
  a["paused"] = m_paused;
  a["volume"] = round3(m_volume);
  // The first source creates the array and later ones written to the same object append to it.
  out["audioSources"].push_back(std::move(a));
}

}  // namespace eng
