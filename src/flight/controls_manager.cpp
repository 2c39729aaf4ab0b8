#include "src/flight/controls_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/dashboard_speed_display.h"
#include "src/flight/fighter_tilt_input_system.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/player_controller.h"

eng::Ref<ControlsManager> ControlsManager::instance;

void ControlsManager::awake() {
  if (!instance) {
    instance = this;
    m_IsInstance = true;
  }
  display = getComponent<DashboardSpeedDisplay>();
  if (SoundManager* s = SoundManager::instance.get())
    if (eng::AudioSource* src = s->audioSource.get()) m_VolumeAtStart = src->volume();
  stop();
}

void ControlsManager::start() {
  eng::Ref<eng::ui::Text> label = fallbackSpeedLabel;
  if (GameManager* gm = GameManager::instance.get())
    if (GameView* view = gm->view.get())
      if (view->kmhText) label = view->kmhText;
  if (auto* t = fallbackSpeedLabel.get()) t->gameObject().setActive(label == fallbackSpeedLabel);
  if (auto* d = display.get()) {
    d->setEnabled(true);
    d->label = label;
  }
  if (auto* c = controlsCanvas.get()) c->setActive(true);
  applyControlType();
}

void ControlsManager::applyControlType() {
  // Tilt steers with the device; its players keep only the throttle and view buttons.
  if (auto* steer = steeringButtons.get()) {
    const DataManager* dm = DataManager::instance.get();
    steer->setActive(!dm || dm->data.controlType != ControlType::Tilt);
  }
  // Tilt flies from however the device is held when the attempt begins (or the scheme changes).
  if (PlayerController* pc = PlayerController::instance.get())
    if (auto* tilt = pc->getComponent<Korvane::FighterGame::FighterTiltInputSystem>()) tilt->calibrate();
}

void ControlsManager::stop() {
  if (auto* d = display.get()) {
    d->setEnabled(false);
    d->label = nullptr;
  }
  if (auto* c = controlsCanvas.get()) c->setActive(false);
}

float ControlsManager::loudnessFor(float s) {
  if (static_cast<int>(s) > 50) {
    const float v = s / 250.0f;
    return v < 0.25f ? 0.0f : std::min(v - 0.25f, 1.0f);
  }
  return -1.0f;
}

void ControlsManager::fixedUpdate() {
  // The read-out measures from the first step, enabled or not: the loudness follows the plane's
  // real speed (silent while the plane is held still), not the moment the controls appear.
  DashboardSpeedDisplay* d = display.get();
  if (d) d->measure();
  SoundManager* sm = SoundManager::instance.get();
  if (!sm) return;
  eng::AudioSource* src = sm->audioSource.get();
  if (!src || !d) return;
  const float v = loudnessFor(d->getSpeed());
  if (v >= 0)
    src->setVolume(v);
  else if (src->volume() > 0)
    src->setVolume(0);
}

// The sound source outlives the level (it also plays the menu music and the taps), so the
// loudness of the last flight moment must not follow the player into the menus. Only the live
// manager sets the loudness, so only it gives the volume back.
void ControlsManager::onDestroy() {
  if (!m_IsInstance || m_VolumeAtStart < 0) return;
  if (SoundManager* s = SoundManager::instance.get())
    if (eng::AudioSource* src = s->audioSource.get()) src->setVolume(m_VolumeAtStart);
}
