/*
 * Names audio events and keeps the null backend's bounded log of them. record() passes both names
 * through keep(), so a stored event points at strings the backend owns, and count(), clips() and
 * last() scan that log.
 */
#include "engine/audio/audio_backend.h"

namespace eng {

std::string_view audioEventKindName(AudioEvent::Kind k) {
  switch (k) {
    case AudioEvent::Kind::Play:
      return "Play";
    case AudioEvent::Kind::Stop:
      return "Stop";
    case AudioEvent::Kind::Pause:
      return "Pause";
    case AudioEvent::Kind::UnPause:
      return "UnPause";
    case AudioEvent::Kind::OneShot:
      return "OneShot";
    case AudioEvent::Kind::Volume:
      return "Volume";
    case AudioEvent::Kind::GlobalVolume:
      return "GlobalVolume";
    case AudioEvent::Kind::ListenerPause:
      return "ListenerPause";
  }
  return "?";
}

std::string_view NullAudioBackend::keep(std::string_view name) {
  if (name.empty()) return {};
  // The set's std::less<> lets find() take the view as it is, so a std::string is built only for a
  // name not met before.
  auto it = m_names.find(name);
  if (it == m_names.end()) it = m_names.emplace(name).first;
  return *it;
}

void NullAudioBackend::record(const AudioEvent& e) {
  // At 4096 events the oldest 1024 go in one erase, so the remaining 3072 are shifted once per
  // 1024 new events, not for each one.
  if (m_events.size() >= kMaxEvents) m_events.erase(m_events.begin(), m_events.begin() + kMaxEvents / 4);
  m_events.push_back(AudioEvent{e.kind, keep(e.object), keep(e.clip), e.value});
}

int NullAudioBackend::count(AudioEvent::Kind kind, std::string_view clip) const {
  int n = 0;
  for (const auto& e : m_events)
    if (e.kind == kind && (clip.empty() || e.clip == clip)) ++n;
  return n;
}

std::vector<std::string> NullAudioBackend::clips(AudioEvent::Kind kind) const {
  std::vector<std::string> out;
  for (const auto& e : m_events)
    if (e.kind == kind) out.emplace_back(e.clip);
  return out;
}

// The pointer leads into m_events, so clear() or a later record() that drops old events leaves it
// stale.
const AudioEvent* NullAudioBackend::last(AudioEvent::Kind kind) const {
  for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
    if (it->kind == kind) return &*it;
  return nullptr;
}

}  // namespace eng
