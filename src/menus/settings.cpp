#include "src/menus/settings.h"

#include "engine/core/analytics.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/controls_manager.h"
#include "src/level/ghost_settings.h"
#include "src/services/iap_manager.h"
#include "src/services/stub_manager.h"

namespace {

Data* liveData() {
  auto* dm = DataManager::instance.get();
  return dm ? &dm->data : nullptr;
}

void save() {
  if (auto* dm = DataManager::instance.get()) dm->Save();
}

void tap() {
  if (auto* s = SoundManager::instance.get()) s->tap();
}

UILayer currentLayer() {
  auto* ui = UIManager::instance.get();
  return ui ? ui->currentLayer : UILayer::Main;
}

void setShown(const eng::Ref<eng::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->setActive(on);
}

}  // namespace

void Settings::initialise() {
  if (const Data* d = liveData()) tempControlType = d->controlType;
  close(false);
}

void Settings::onFirstFrame() {
  updateSound();
  updateControls();
  updateAds();
  updateGhost();
  if (auto* b = ghostButton.get()) b->onClick.addListener([this] { toggleGhost(); });
  if (auto* b = soundButton.get()) b->onClick.addListener([this] { toggleSound(); });
  if (auto* b = removeAdsButton.get())
    b->onClick.addListener([] {
      if (auto* iap = IapManager::instance.get()) iap->removeAds();
    });
  if (auto* b = restoreButton.get())
    b->onClick.addListener([] {
      tap();
      if (auto* iap = IapManager::instance.get()) iap->_restore();
    });
  if (auto* b = rateButton.get())
    b->onClick.addListener([] {
      if (auto* stub = StubManager::instance.get()) stub->manualRate();  // its own tap, event and store page
    });
  if (auto* b = controlsButton.get()) b->onClick.addListener([this] { tempToggleControls(); });
  if (auto* b = closeButton.get()) b->onClick.addListener([this] { close(true); });
  refresh();
}

void Settings::show() {
  if (isVisible) return;
  if (const Data* d = liveData()) tempControlType = d->controlType;
  if (auto* s = SoundManager::instance.get()) s->tap();
  isVisible = true;
  refresh();
  updateControls();
  updateAds();
}

void Settings::close(bool playSound) {
  if (const Data* d = liveData(); d && tempControlType != d->controlType) toggleControls();
  if (playSound) tap();
  isVisible = false;
  refresh();
}

// ---------------------------------------------------------------------------------------------
// Sound

void Settings::toggleSound() {
  Data* d = liveData();
  if (!d) return;
  // One switch governs sound and music: both take the new value and are saved once, so the
  // file and the running game always agree (flags that differed before the press included).
  const bool on = !d->uiData.soundFlag;
  d->uiData.soundFlag = on;
  d->uiData.musicFlag = on;
  save();
  if (auto* s = SoundManager::instance.get()) s->updateMusic();
  updateSound();
  eng::analytics::customEvent(std::string("Settings::toggleSound(), soundFlag = ") + (on ? "True" : "False") +
                              " At Screen " + enumName(currentLayer()));
}

void Settings::toggleMusic() {
  Data* d = liveData();
  if (!d) return;
  d->uiData.musicFlag = !d->uiData.musicFlag;
  save();
  if (auto* s = SoundManager::instance.get()) s->updateMusic();
}

void Settings::updateSound() {
  const Data* d = liveData();
  const bool on = d ? d->uiData.soundFlag : true;
  setShown(soundOn, on);
  setShown(soundOff, !on);
  if (on) tap();  // confirms that sound is on
}

// ---------------------------------------------------------------------------------------------
// Control scheme

void Settings::tempToggleControls() {
  tap();
  if (tempControlType == ControlType::Touch)
    tempControlType = ControlType::Tilt;
  else if (tempControlType == ControlType::Tilt)
    tempControlType = ControlType::Touch;
  updateControls();
}

void Settings::updateControls() {
  const bool isTouch = tempControlType == ControlType::Touch;
  setShown(touch, isTouch);
  setShown(tilt, !isTouch);
}

void Settings::toggleControls() {
  Data* d = liveData();
  if (!d) return;
  d->controlType = tempControlType;
  save();
  tap();
  // Changed from the pause dialog: the running attempt flies with the new scheme at once (the
  // steering pad shown or hidden, tilt calibrated to how the device is held now) and keeps its
  // music, which the pause dialog gives back when it closes.
  if (currentLayer() == UILayer::Gameplay)
    if (auto* c = ControlsManager::instance.get()) c->applyControlType();
}

// ---------------------------------------------------------------------------------------------

void Settings::updateAds() {
  const Data* d = liveData();
  const bool owned = d && d->iapData.adsBought;
  if (auto* t = removeAdsText.get()) t->text = owned ? "ADS REMOVED" : "REMOVE ADS";
  if (auto* b = removeAdsButton.get()) b->interactable = !owned;
}

void Settings::toggleGhost() {
  tap();
  ghost_settings::setEnabled(!ghost_settings::enabled());
  updateGhost();
}

void Settings::updateGhost() {
  const bool on = ghost_settings::enabled();
  setShown(ghostOn, on);
  setShown(ghostOff, !on);
}
