// AudioSource: plays one clip of its own and any number of overlapping one-shots.
//
// The clip (setClip) is the source's music or loop: play() starts it from the beginning,
// stop() ends it, pause()/unPause() hold and resume it. Replacing the clip of a playing source
// stops it. One-shots (playOneShot) play over the clip and over each other, follow the source's
// volume, pitch and position while they sound, and run to their end: stop() and pause() affect
// the clip only, so a button's tap is not cut off by the music change that the button causes.
// Disabling or destroying the source silences everything it plays.
//
// spatialBlend 0 is plain 2D sound; 1 is positional: heard through the enabled AudioListener,
// attenuated with distance (full up to minDistance, falling as minDistance / distance, silent
// beyond maxDistance) and panned by the listener's right axis. A disabled or paused listener
// silences the positional part.
//
// Playback time runs in unscaled time (audio does not follow timeScale); the source's own
// bookkeeping (isPlaying, time) runs the same headless and with a device.
#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return m_clip; }
  void setClip(AudioClipPtr clip);  // stops the source if it was playing another clip

  bool loop() const { return m_loop; }
  void setLoop(bool on);
  float volume() const { return m_volume; }
  void setVolume(float v);  // clamped to 0..1
  float pitch() const { return m_pitch; }
  void setPitch(float p);  // playback rate, clamped to 0.05..4
  float spatialBlend() const { return m_spatialBlend; }
  void setSpatialBlend(float b);  // 0 = 2D .. 1 = positional
  float minDistance = 1.0f;       // metres of full loudness
  float maxDistance = 500.0f;     // metres beyond which it is silent
  bool mute() const { return m_mute; }
  void setMute(bool on);
  bool playOnAwake = false;  // play() when first enabled

  void play();     // the clip from its start
  void stop();     // the clip only; one-shots run on
  void pause();    // holds the clip where it is
  void unPause();  // resumes a paused clip
  void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  bool isPlaying() const;  // the clip sounds (not paused, not at its end)
  bool isPaused() const { return m_paused; }
  float time() const;  // seconds into the clip

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void describe(nlohmann::ordered_json& out) const override;  // clip, playing, paused, volume

 private:
  friend class AudioSystem;
  AudioSystem& system();
  void advance(float unscaledDt);  // called by the system once a frame

  AudioClipPtr m_clip;
  bool m_loop = false;
  float m_volume = 1.0f;
  float m_pitch = 1.0f;
  float m_spatialBlend = 0.0f;
  bool m_mute = false;
  bool m_playing = false;  // play() called and not stopped or ended
  bool m_paused = false;
  double m_position = 0;          // seconds into the clip (game-side estimate)
  std::int64_t m_playFrame = -1;  // frame of the last play(): not advanced in it
  int m_slot = -1;                // the mixer's source slot, -1 before first use
  AudioSystem* m_system = nullptr;
  bool m_awokeOnce = false;
};

}  // namespace eng
