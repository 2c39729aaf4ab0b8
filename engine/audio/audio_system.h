// AudioSystem: the world's audio. It owns the sources' mixer slots, the listener state, the
// global volume, the mixer and the backend.
//
//   auto& audio = world.subsystem<eng::AudioSystem>();
//   audio.nullBackend()->count(eng::AudioEvent::Kind::OneShot, "tap");   // tests
//   std::vector<float> out(2 * 512); audio.mixer().mix(out.data(), 512);  // mixing without a device
//
// Game-thread side only. Requests are sent to the mixer as they are made; once a frame (after
// lateUpdate) the system advances the sources' playback bookkeeping by the unscaled frame
// time, recomputes positional gains from the listener, and takes back the clips the mixer
// has finished with. Clips sent to the mixer are kept alive here until the mixer hands them back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/mixer.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace eng {

class AudioSource;
class AudioListener;

class AudioSystem : public Subsystem {
 public:
  static constexpr SubsystemOrder kFrameOrder = SubsystemOrder::Audio;
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  Mixer& mixer() { return *m_mixer; }
  AudioBackend& backend() { return *m_backend; }
  NullAudioBackend* nullBackend();                   // the recording backend, nullptr when a device is in use
  void setBackend(std::unique_ptr<AudioBackend> b);  // nullptr: back to a fresh null backend

  float globalVolume() const { return m_globalVolume; }
  void setGlobalVolume(float v);
  bool listenerPaused() const { return m_listenerPaused; }
  void setListenerPaused(bool paused);
  AudioListener* activeListener() const;

  // Without a device nobody pulls the mixer, so the system advances it itself once a frame
  // (applying commands and moving voices without making samples). Tests that read the
  // mixer's samples turn this off and call mixer().mix() themselves.
  void setManualMixing(bool on);

  // Lazily made clips (AudioClip::createLazy) get their samples only once something will hear
  // them: from this call on, every clip is made before the mixer is sent it, and the clips the
  // mixer holds now are made at once. A device calls it before it starts pulling the mixer,
  // manual mixing turns it on; without either a run never synthesises a sample.
  void needSamples();
  bool samplesNeeded() const { return m_samplesNeeded; }
  // Makes a clip's samples now if they will be needed, so that its first play later (a sound
  // in the middle of a level) costs neither the synthesis nor an allocation. Game thread.
  // Its first send also costs no allocation: the clip's entry among the held clips is made now.
  void prepare(const AudioClipPtr& clip);

  void afterLateUpdate() override;
  void update(float unscaledDt);  // what afterLateUpdate does; tests may call it
  void refreshAll();              // resends every source's gain and pan

  // Used by AudioSource and AudioListener.
  int acquireSlot();
  void releaseSlot(int slot);
  void send(const AudioCommand& c, const AudioClipPtr& keep = nullptr);
  void sendParams(AudioSource& s);
  void record(AudioEvent::Kind kind, const AudioSource* s, const AudioClip* clip, float value = 0);
  void listenerEnabled(AudioListener& l);
  void listenerDisabled(AudioListener& l);
  void sourceAlive(AudioSource& s);
  void sourceGone(AudioSource& s);
  // The one-shots started (the latest kMaxOneShots), each with its serial number counted from
  // 1, whatever the backend: the scenario runner's dump lists those since its previous dump.
  struct OneShotRecord {
    std::uint64_t serial;
    std::string object;  // the source's object path
    std::string clip;
    float volumeScale;
  };
  static constexpr size_t kMaxOneShots = 64;
  const std::vector<OneShotRecord>& oneShots() const { return m_oneShots; }  // oldest first
  std::uint64_t oneShotSerial() const { return m_oneShotSerial; }
  int retainedClips() const {  // clips the mixer may still read, for tests
    return static_cast<int>(
        std::count_if(m_retained.begin(), m_retained.end(), [](const auto& e) { return e.second.clip != nullptr; }));
  }

 private:
  struct Retained {
    AudioClipPtr clip;
    int uses = 0;
  };
  struct SentParams {
    float gain = -1, pan = 0, pitch = 1;
    bool loop = false;
  };
  static constexpr size_t kPathRoom = 128;  // characters of an object path kept without allocating
  static constexpr size_t kNameRoom = 32;   // ... of a clip name
  void drainReleased();
  void flushBacklog();
  void computeParams(const AudioSource& s, float& gain, float& pan) const;

  World& m_world;
  std::unique_ptr<Mixer> m_mixer;
  std::unique_ptr<AudioBackend> m_backend;
  float m_globalVolume = 1.0f;
  bool m_listenerPaused = false;
  std::vector<Ref<AudioListener>> m_listeners;  // enabled ones, most recent last
  std::vector<AudioSource*> m_sources;          // live sources (removed on destroy)
  std::vector<int> m_freeSlots;
  std::vector<SentParams> m_sent;  // per slot, what the mixer was last told
  std::unordered_map<const AudioClip*, Retained> m_retained;
  std::deque<AudioCommand> m_backlog;  // commands that did not fit into the ring
  bool m_manualMixing = false;
  bool m_samplesNeeded = false;
  double m_advanceCarry = 0;  // fraction of a frame not yet advanced
  // The records, and the room for them made once: their strings keep their capacity from one
  // one-shot to the next, so a sound played in flight allocates nothing.
  std::vector<OneShotRecord> m_oneShots;
  std::vector<OneShotRecord> m_oneShotRoom;
  std::uint64_t m_oneShotSerial = 0;
};

}  // namespace eng
