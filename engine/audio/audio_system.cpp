/*
 * Turns the state of the sources and listeners into mixer commands and tracks which clips the
 * mixer still holds. A source gets its slot in sourceAlive(), and sendParams() passes on its gain,
 * pan, pitch and loop when they differ from what was last sent. Commands go through send(), which
 * counts the clips in use and queues what the ring cannot take. Once a frame update() takes back
 * released clips, retries the queue, advances the sources and, when neither a backend nor a manual
 * caller pulls the mixer, advances that too.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {

AudioSystem::AudioSystem(World& world)
    : m_world(world), m_mixer(std::make_unique<Mixer>()), m_backend(std::make_unique<NullAudioBackend>()) {
  // Pushed from highest to lowest because acquireSlot() takes from the back, so slot 0 is handed
  // out first.
  for (int i = Mixer::kMaxSources - 1; i >= 0; --i) m_freeSlots.push_back(i);
  m_sent.resize(Mixer::kMaxSources);
  m_oneShots.reserve(kMaxOneShots);
  m_oneShotRoom.resize(kMaxOneShots);
  for (OneShotRecord& r : m_oneShotRoom) {
    r.object.reserve(kPathRoom);
    r.clip.reserve(kNameRoom);
  }
}

AudioSystem::~AudioSystem() {
  // A device thread may still be inside mix(): close it before the mixer goes.
  m_backend.reset();
  // A source may outlive the system, so its pointer back is cleared rather than left dangling.
  for (AudioSource* s : m_sources) s->m_system = nullptr;
}

NullAudioBackend* AudioSystem::nullBackend() { return dynamic_cast<NullAudioBackend*>(m_backend.get()); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> b) {
  // Done before the new backend is installed, so the clips already held have their samples by the
  // time it pulls.
  if (b && b->pullsMixer()) needSamples();
  m_backend.reset();
  m_backend = b ? std::move(b) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::setManualMixing(bool on) {
  m_manualMixing = on;
  if (on) needSamples();
}

void AudioSystem::prepare(const AudioClipPtr& clip) {
  if (!clip) return;
  if (m_samplesNeeded) clip->prepare();
  // try_emplace leaves an existing entry alone, so preparing a clip that is playing does not
  // disturb its use count.
  m_retained.try_emplace(clip.get());  // an empty entry, as a clip the mixer gave back leaves
  m_backend->expectName(clip->name());
}

void AudioSystem::needSamples() {
  m_samplesNeeded = true;
  // The key of an empty entry may point to a clip already destroyed, so only entries still in use
  // are dereferenced.
  for (const auto& [clip, held] : m_retained)
    if (held.clip || held.uses > 0) clip->prepare();
}

AudioListener* AudioSystem::activeListener() const {
  for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it)
    if (AudioListener* l = it->get()) return l;
  return nullptr;
}

void AudioSystem::setGlobalVolume(float v) {
  // NaN and infinity become 0. Clamping comes before the comparison, so setting 2.0 twice sends
  // one command.
  v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  if (v == m_globalVolume) return;
  m_globalVolume = v;
  AudioCommand c;
  c.type = AudioCommand::Type::Master;
  c.gain = v;
  send(c);
  record(AudioEvent::Kind::GlobalVolume, nullptr, nullptr, v);
}

void AudioSystem::setListenerPaused(bool paused) {
  if (paused == m_listenerPaused) return;
  m_listenerPaused = paused;
  record(AudioEvent::Kind::ListenerPause, nullptr, nullptr, paused ? 1.0f : 0.0f);
  refreshAll();
}

void AudioSystem::listenerEnabled(AudioListener& l) {
  // Removing the listener first avoids a duplicate and moves one that is enabled again to the end,
  // where activeListener() looks first.
  listenerDisabled(l);
  m_listeners.emplace_back(&l);
  refreshAll();
}

void AudioSystem::listenerDisabled(AudioListener& l) {
  std::erase_if(m_listeners, [&](const Ref<AudioListener>& r) { return !r.get() || r.get() == &l; });
  refreshAll();
}

void AudioSystem::sourceAlive(AudioSource& s) {
  if (std::find(m_sources.begin(), m_sources.end(), &s) == m_sources.end()) {
    m_sources.push_back(&s);
    m_backend->expectName(s.gameObject().name());
  }
  // Outside the registration check, so a source that found no free slot earlier tries again on the
  // next call.
  if (s.m_slot < 0) s.m_slot = acquireSlot();
}

void AudioSystem::sourceGone(AudioSource& s) {
  // The release command is sent before the slot returns to the free list. Commands keep their
  // order, so the mixer clears the slot before it sees anything from the slot's next owner.
  std::erase(m_sources, &s);
  if (s.m_slot >= 0) {
    AudioCommand c;
    c.type = AudioCommand::Type::ReleaseSource;
    c.source = static_cast<std::uint16_t>(s.m_slot);
    send(c);
    releaseSlot(s.m_slot);
    s.m_slot = -1;
  }
}

int AudioSystem::acquireSlot() {
  if (m_freeSlots.empty()) {
    log::warning("AudioSystem: more than " + std::to_string(Mixer::kMaxSources) +
                 " audio sources; this one stays silent");
    return -1;
  }
  const int slot = m_freeSlots.back();
  m_freeSlots.pop_back();
  // The default gain of -1 matches no computed gain, so the new owner's first sendParams() goes
  // through.
  m_sent[slot] = SentParams{};
  return slot;
}

void AudioSystem::releaseSlot(int slot) {
  if (slot >= 0) m_freeSlots.push_back(slot);
}

void AudioSystem::send(const AudioCommand& c, const AudioClipPtr& keep) {
  if (c.clip) {
    // Each command that carries a clip adds one use, which drainReleased() takes off when the
    // mixer hands the pointer back.
    Retained& r = m_retained[c.clip];
    if (!r.clip) r.clip = keep;
    ++r.uses;
    if (m_samplesNeeded) c.clip->prepare();  // before the mixer can read it
  }
  // Once anything is queued, later commands queue behind it even if the ring has room again;
  // otherwise a Stop could overtake the Play before it.
  if (!m_backlog.empty() || !m_mixer->send(c)) m_backlog.push_back(c);
}

void AudioSystem::flushBacklog() {
  while (!m_backlog.empty() && m_mixer->send(m_backlog.front())) m_backlog.pop_front();
}

void AudioSystem::drainReleased() {
  const AudioClip* clip = nullptr;
  while (m_mixer->takeReleased(clip)) {
    auto it = m_retained.find(clip);
    // A clip sounding in two voices has two uses: the first release leaves one and keeps the clip,
    // the second lets it go.
    if (it == m_retained.end() || --it->second.uses > 0) continue;
    // The entry stays, empty, for the clip's next play: a sound played again and again (a tap,
    // a chime) then costs no allocation. Empty entries are swept once there are many.
    it->second.clip.reset();
    it->second.uses = 0;
    // This also drops entries that prepare() made for clips not yet played; send() makes them
    // again when needed.
    if (m_retained.size() > 64) std::erase_if(m_retained, [](const auto& e) { return !e.second.clip; });
  }
}

// Mixes the flat and the distance-attenuated level by the blend. With volume 0.8, blend 0.5,
// minDistance 2 and a listener 8 metres away, positional is 0.25 and the gain is 0.8 * (0.5 +
// 0.125) = 0.5.
void AudioSystem::computeParams(const AudioSource& s, float& gain, float& pan) const {
  pan = 0;
  if (s.m_mute || !s.isActiveAndEnabled()) {
    gain = 0;
    return;
  }
  const float blend = s.m_spatialBlend;
  float positional = 0;
  if (blend > 0) {
    const AudioListener* l = m_listenerPaused ? nullptr : activeListener();
    if (l && l->isActiveAndEnabled()) {
      const Vec3 d = s.transform().position() - l->transform().position();
      const float dist = glm::length(d);
      // The floor keeps a zero or negative minDistance from making the attenuation zero or
      // negative.
      const float minD = std::max(s.minDistance, 0.001f);
      if (dist <= s.maxDistance) positional = dist <= minD ? 1.0f : minD / dist;
      // At nearly zero distance there is no direction to divide out, so the pan stays centred.
      if (dist > 1e-4f) pan = blend * std::clamp(glm::dot(d / dist, l->transform().right()), -1.0f, 1.0f);
    }
  }
  gain = s.m_volume * ((1.0f - blend) + blend * positional);
}

void AudioSystem::sendParams(AudioSource& s) {
  if (s.m_slot < 0) return;
  float gain, pan;
  computeParams(s, gain, pan);
  SentParams& sent = m_sent[s.m_slot];
  // Compared with the last values sent, not with the last frame's, so a slow drift still gets
  // through once it adds up to the tolerance.
  if (std::abs(sent.gain - gain) < 1e-5f && std::abs(sent.pan - pan) < 1e-5f && sent.pitch == s.m_pitch &&
      sent.loop == s.m_loop)
    return;
  sent = SentParams{gain, pan, s.m_pitch, s.m_loop};
  AudioCommand c;
  c.type = AudioCommand::Type::SourceParams;
  c.source = static_cast<std::uint16_t>(s.m_slot);
  c.gain = gain;
  c.pan = pan;
  c.pitch = s.m_pitch;
  c.loop = s.m_loop;
  send(c);
}

void AudioSystem::refreshAll() {
  for (AudioSource* s : m_sources) sendParams(*s);
}

// Writes the object's path ("Parent/Child") into `out`, reusing its room.
static void writePath(const GameObject& go, std::string& out) {
  constexpr int kDeepest = 64;
  const GameObject* chain[kDeepest];
  int n = 0;
  // Collected from the object up to its root, then written backwards. In a hierarchy deeper than
  // the limit the topmost names are left out.
  for (const Transform* t = &go.transform(); t && n < kDeepest; t = t->parent()) chain[n++] = &t->gameObject();
  out.clear();
  for (int i = n - 1; i >= 0; --i) {
    out += chain[i]->name();
    if (i > 0) out += '/';
  }
}

void AudioSystem::record(AudioEvent::Kind kind, const AudioSource* s, const AudioClip* clip, float value) {
  if (kind == AudioEvent::Kind::OneShot) {
    if (m_oneShots.size() >= kMaxOneShots) {
      // The oldest record's strings become the newest one's.
      std::rotate(m_oneShots.begin(), m_oneShots.begin() + 1, m_oneShots.end());
    } else if (!m_oneShotRoom.empty()) {
      m_oneShots.push_back(std::move(m_oneShotRoom.back()));
      m_oneShotRoom.pop_back();
    } else {
      m_oneShots.emplace_back();
    }
    OneShotRecord& r = m_oneShots.back();
    r.serial = ++m_oneShotSerial;
    if (s)
      writePath(s->gameObject(), r.object);
    else
      r.object.clear();
    r.clip.assign(clip ? std::string_view(clip->name()) : std::string_view());
    r.volumeScale = value;
  }
  m_backend->record(AudioEvent{kind, s ? std::string_view(s->gameObject().name()) : std::string_view(),
                               clip ? std::string_view(clip->name()) : std::string_view(), value});
}

void AudioSystem::afterLateUpdate() { update(m_world.time().unscaledDeltaTime); }

void AudioSystem::update(float unscaledDt) {
  // Draining first makes room in the release ring, which the mixer needs before it applies further
  // commands.
  drainReleased();
  flushBacklog();
  // By index and without a copy: a frame of audio allocates nothing. Advancing a source never
  // adds or removes one.
  for (size_t i = 0; i < m_sources.size(); ++i) {
    m_sources[i]->advance(unscaledDt);
    sendParams(*m_sources[i]);
  }
  if (!m_manualMixing && !m_backend->pullsMixer()) {
    // The fraction is carried so that rounding down does not slow playback: at 800.4 mixer frames
    // per update, two updates advance 800 and the third 801.
    m_advanceCarry += static_cast<double>(unscaledDt) * Mixer::kSampleRate;
    const int frames = static_cast<int>(m_advanceCarry);
    m_advanceCarry -= frames;
    m_mixer->advance(frames);
    // Voices that ended in this advance give their clips back in the same frame.
    drainReleased();
  }
}

}  // namespace eng
