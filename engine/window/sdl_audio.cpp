#include "engine/window/sdl_audio.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

namespace {
void SDLCALL fillStream(void* user, Uint8* stream, int len) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// The audio subsystem with the driver SDL picks (or SDL_AUDIODRIVER names), or a named one.
bool initAudio(const char* driver) {
  if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
  const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}
// Whether the kernel knows a sound card. Without one, SDL's ALSA driver can only fail, and
// ALSA prints a screen of error lines while it does.
bool hasAlsaCard() {
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  if (!cards || !std::getline(cards, line)) return false;
  return line.find("no soundcards") == std::string::npos;
}

// The drivers to try, in order (nullptr: SDL's own choice, or SDL_AUDIODRIVER's). On a machine
// without a card the sound servers are still worth a try (they may play elsewhere); ALSA is not.
std::vector<const char*> driverOrder() {
  if (std::getenv("SDL_AUDIODRIVER") || hasAlsaCard()) return {nullptr, "dummy"};
  return {"pipewire", "pulseaudio", "dummy"};
}
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer) {
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms: short enough for a tap to feel immediate
  want.callback = fillStream;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to what the card wants, the mixer always makes 44.1 kHz
  // stereo float.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return nullptr;
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  d->m_device = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  d->m_name = std::string("sdl:") + (driver ? driver : "?");
  d->m_frequency = have.freq;
  d->m_frames = have.samples;
  SDL_PauseAudioDevice(id, 0);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Waits for a callback in progress, so the mixer is never read after this returns.
  if (m_device) SDL_CloseAudioDevice(m_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace audio {

std::string openDevice(World& world) {
  AudioSystem& sys = world.subsystem<AudioSystem>();
  if (sys.backend().pullsMixer()) return std::string(sys.backend().name());
  for (const char* driver : driverOrder()) {
    if (!initAudio(driver)) continue;
    sys.needSamples();  // the device thread reads samples from its first callback on
    if (auto d = SdlAudioDevice::open(sys.mixer())) {
      const std::string name(d->name());
      log::info("Audio: " + name + ", " + std::to_string(d->frequency()) + " Hz, " + std::to_string(d->bufferFrames()) +
                " frames a buffer");
      sys.setBackend(std::move(d));
      return name;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  log::info("Audio: no sound device; playing silently");
  return "null";
}

void closeDevice(World& world) {
  if (auto* sys = world.findSubsystem<AudioSystem>())
    if (sys->backend().pullsMixer()) sys->setBackend(nullptr);
}

}  // namespace audio
}  // namespace eng
