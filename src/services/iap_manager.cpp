#include "src/services/iap_manager.h"

#include "engine/core/log.h"
#include "engine/platform/services.h"

void IapManager::initialise() {
  using eng::platform::ProductType;
  auto& store = eng::platform::services().purchases();
  store.initialize(
      {{"Remove Ads", ProductType::NonConsumable}, {"Pack1"}, {"Pack2"}, {"Pack3"}, {"Pack4"}, {"Pack5"}, {"Pack6"}});
  eng::log::debug(std::string("IapManager -- purchasing initialised = ") + (store.isInitialized() ? "True" : "False"));
}
