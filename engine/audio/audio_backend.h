// Audio backends: where the mix goes. The AudioSystem tells its backend every request the game
// makes (play, stop, pause, unpause, one-shot, volume); the null backend records them for
// tests, the SDL device (engine/window/sdl_audio.h) pulls the mixer from its callback.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AudioEvent {
  enum class Kind { Play, Stop, Pause, UnPause, OneShot, Volume, GlobalVolume, ListenerPause };
  Kind kind;
  std::string object;  // the source's object name ("" for the global volume and listener)
  std::string clip;    // the clip's name ("" when none)
  float value = 0;     // Volume/GlobalVolume: the new value; OneShot: volume scale; ListenerPause: 0/1
};
std::string_view audioEventKindName(AudioEvent::Kind k);  // "Play", "Stop" ...

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;  // "null", "sdl", "sdl-dummy"
  virtual void record(const AudioEvent& /*e*/) {}
  virtual bool pullsMixer() const { return false; }  // true: a device thread calls Mixer::mix
};

// Records every event; nothing is heard. The default backend of every world.
// A long headless run changes the engine loudness every physics step, so the record keeps the
// latest kMaxEvents events only (dropping the oldest quarter when full), which also keeps a
// steady frame free of allocations once the record has reached its size.
class NullAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kMaxEvents = 4096;
  std::string_view name() const override { return "null"; }
  void record(const AudioEvent& e) override;

  const std::vector<AudioEvent>& events() const { return m_events; }
  void clear() { m_events.clear(); }
  int count(AudioEvent::Kind kind, std::string_view clip = {}) const;  // clip "" matches any
  std::vector<std::string> clips(AudioEvent::Kind kind) const;         // clip names in order
  const AudioEvent* last(AudioEvent::Kind kind) const;

 private:
  std::vector<AudioEvent> m_events;
};

}  // namespace eng
