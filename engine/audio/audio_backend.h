// Audio backends: where the mix goes. The AudioSystem tells its backend every request the game
// makes (play, stop, pause, unpause, one-shot, volume); the null backend records them for
// tests, the SDL device (engine/window/sdl_audio.h) pulls the mixer from its callback.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The names are views: while an event is being recorded, of the source's and the clip's own
// names; in the null backend's record, of its own copies (so a record lives on after both).
struct AudioEvent {
  enum class Kind { Play, Stop, Pause, UnPause, OneShot, Volume, GlobalVolume, ListenerPause };
  Kind kind;
  std::string_view object;  // the source's object name ("" for the global volume and listener)
  std::string_view clip;    // the clip's name ("" when none)
  float value = 0;          // Volume/GlobalVolume: the new value; OneShot: volume scale; ListenerPause: 0/1
};
std::string_view audioEventKindName(AudioEvent::Kind k);  // "Play", "Stop" ...

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;  // "null", "sdl", "sdl-dummy"
  virtual void record(const AudioEvent& /*e*/) {}
  // A name events will carry (a source's object, a clip): told ahead, so that recording it in
  // the middle of play costs nothing new.
  virtual void expectName(std::string_view /*name*/) {}
  virtual bool pullsMixer() const { return false; }  // true: a device thread calls Mixer::mix
};

// Records every event; nothing is heard. The default backend of every world.
// A long headless run changes the engine loudness every physics step, so the record keeps the
// latest kMaxEvents events only (dropping the oldest quarter when full), which also keeps a
// steady frame free of allocations: the record's room is taken once, and each name is copied
// once (the events point at the copies).
class NullAudioBackend : public AudioBackend {
 public:
  static constexpr size_t kMaxEvents = 4096;
  NullAudioBackend() { m_events.reserve(kMaxEvents); }
  std::string_view name() const override { return "null"; }
  void record(const AudioEvent& e) override;
  void expectName(std::string_view name) override { (void)keep(name); }

  const std::vector<AudioEvent>& events() const { return m_events; }
  void clear() { m_events.clear(); }
  int count(AudioEvent::Kind kind, std::string_view clip = {}) const;  // clip "" matches any
  std::vector<std::string> clips(AudioEvent::Kind kind) const;         // clip names in order
  const AudioEvent* last(AudioEvent::Kind kind) const;

 private:
  std::string_view keep(std::string_view name);  // the backend's own copy of the name

  std::vector<AudioEvent> m_events;
  std::set<std::string, std::less<>> m_names;  // nodes never move: views of them stay valid
};

}  // namespace eng
