#include "src/services/stub_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"

void StubManager::initialise() {
  if (!AdManager::instance && adsTemplate) world().instantiate(adsTemplate, &transform());
  ads = AdManager::instance.get();
  if (!IapManager::instance && iapTemplate) world().instantiate(iapTemplate, &transform());
  iap = IapManager::instance.get();
}

void StubManager::popup(const std::string& message) {
  eng::log::debug(message);
  eng::platform::services().alerts().show("Alert", message);
}
