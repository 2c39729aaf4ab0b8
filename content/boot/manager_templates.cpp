// Templates of the managers without a screen: progress store, store services with the
// advertising and purchase managers, sprite sheets, sound, UI layer tracker.
#include "content/boot/boot_templates.h"
#include "content/sounds/sound_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/services/stub_manager.h"

namespace content {

eng::GameObject* makeDataManagerTemplate(eng::World& w) {
  auto* go = w.createObject("DataManager");
  go->addComponent<DataManager>();
  return go;
}

eng::GameObject* makeAdManagerTemplate(eng::World& w) {
  auto* go = w.createObject("AdManager");
  go->addComponent<AdManager>();
  return go;
}

eng::GameObject* makeIapManagerTemplate(eng::World& w) {
  auto* go = w.createObject("IapManager");
  // The store's configuration: kinds, titles and prices the sandbox store shows and charges.
  using eng::platform::ProductType;
  go->addComponent<IapManager>()->catalogue = {
      {"Remove Ads", ProductType::NonConsumable, "Remove Ads", "$2.99", "No more advertisements between levels"},
      {"Pack1", ProductType::Consumable, "$2M Cash", "$0.99", "2 million dollars to spend on planes"},
      {"Pack2", ProductType::Consumable, "$4M Cash", "$1.99", "4 million dollars to spend on planes"},
      {"Pack3", ProductType::Consumable, "$8M Cash", "$3.99", "8 million dollars to spend on planes"},
      {"Pack4", ProductType::Consumable, "$16M Cash", "$6.99", "16 million dollars to spend on planes"},
      {"Pack5", ProductType::Consumable, "$32M Cash", "$12.99", "32 million dollars to spend on planes"},
      {"Pack6", ProductType::Consumable, "$50M Cash", "$19.99", "50 million dollars to spend on planes"}};
  return go;
}

eng::GameObject* makeStubManagerTemplate(eng::World& w) {
  auto* go = w.createObject("StubManager");
  auto* stub = go->addComponent<StubManager>();
  // The daily reminder a player away for more than a day finds on the device.
  stub->repeatSubtitle = "Back to the skies";
  stub->repeatMessage = "Your jet is fuelled and the gates are lit. Take off!";
  stub->adsTemplate = makeAdManagerTemplate;
  stub->iapTemplate = makeIapManagerTemplate;
  return go;
}

eng::GameObject* makeSpriteManagerTemplate(eng::World& w) {
  auto* go = w.createObject("FMSpriteManager");
  go->addComponent<FMSpriteManager>();
  return go;
}

eng::GameObject* makeSoundManagerTemplate(eng::World& w) {
  auto* go = w.createObject("SoundManager");
  // The music source: plain 2D sound, looping, at full loudness until the flight controls take
  // its volume over during play.
  auto* source = go->addComponent<eng::AudioSource>();
  source->setLoop(true);
  source->setVolume(1.0f);
  source->setSpatialBlend(0.0f);
  // The effects' own source: always at full loudness, whatever the plane's speed.
  auto* effects = w.createObject("SoundManager Effects");
  effects->transform().setParent(&go->transform(), false);
  auto* fx = effects->addComponent<eng::AudioSource>();
  fx->setLoop(false);
  fx->setVolume(1.0f);
  fx->setSpatialBlend(0.0f);
  auto* sound = go->addComponent<SoundManager>();
  sound->_tap = sounds::tap();
  sound->_coins = sounds::coins();
  sound->_buy = sounds::buy();
  sound->_locked = sounds::locked();
  sound->_checkpoint = sounds::checkpoint();
  sound->_levelCleared = sounds::levelCleared();
  sound->_levelFailed = sounds::levelFailed();
  sound->_landmine = sounds::landmine();
  sound->_gameLoop = sounds::gameLoop();
  sound->_menuLoop = sounds::menuLoop();
  return go;
}

eng::GameObject* makeUIManagerTemplate(eng::World& w) {
  auto* go = w.createObject("UIManager");
  go->addComponent<UIManager>();
  return go;
}

}  // namespace content
