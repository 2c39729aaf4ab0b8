/*
 * Sets up the ad and purchase managers and carries out the actions menus share: links, sharing,
 * rating and alerts. Other code reaches both managers through this object, so initialise has to
 * come before their use. The first frame completes the store address, and pausing or resuming the
 * application schedules or clears the reminder notification.
 */
#include "src/services/stub_manager.h"

#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "src/app/sound_manager.h"
#include "src/data/data_manager.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"

namespace {
void tap() {
  if (auto* s = SoundManager::instance.get()) s->tap();
}
}  // namespace

void StubManager::initialise() {
  // A manager that already exists is reused, not created twice. With neither an instance nor a
  // template the reference stays empty, so callers check it.
  if (!AdManager::instance && adsTemplate) world().instantiate(adsTemplate, &transform());
  ads = AdManager::instance.get();
  if (!IapManager::instance && iapTemplate) world().instantiate(iapTemplate, &transform());
  iap = IapManager::instance.get();
}

void StubManager::onFirstFrame() {
  // The flag is set after the address is built: gameStoreUrl appends the identifier only while it
  // is false, so later calls do not append it again.
  androidAppUrl = gameStoreUrl();
  m_urlCompleted = true;
  eng::platform::services().notifications().initialize();
}

std::string StubManager::gameStoreUrl() const {
  if (m_urlCompleted) return androidAppUrl;
  return androidAppUrl + eng::platform::services().info().applicationIdentifier();
}

void StubManager::update() {
  // The back key is the device's: only Android has one, and it opens one quit dialog however
  // often it is pressed; a dialog already shown is left to its own buttons.
  if (!eng::input().backKeyDown()) return;
  if (!eng::platform::services().info().isAndroid()) return;
  auto* quit = Quit::instance.get();
  if (!quit || quit->isVisible) return;
  quit->isVisible = true;
  quit->refresh();
}

void StubManager::moreGames() {
  eng::analytics::customEvent("StubManager::moreGames()");
  open(moreGamesUrl);
}

void StubManager::share() {
  eng::analytics::customEvent("StubManager::share()");
  tap();
  eng::platform::services().sharing().shareText(gameStoreUrl(), "");
}

void StubManager::facebook() {
  eng::analytics::customEvent("StubManager::facebook()");
  open(facebookUrl);
}

void StubManager::youtube() {
  eng::analytics::customEvent("StubManager::youtube()");
  open(youtubeUrl);
}

void StubManager::manualRate() {
  auto* store = DataManager::instance.get();
  // The stored level counts from zero: currentLevel 4 is reported as Level=5, and a missing record
  // as 1.
  const int level = store ? store->data.currentLevel + 1 : 1;
  eng::analytics::customEvent("StubManager::manualRate() - Opted to rate at Level=" + std::to_string(level));
  if (store) {
    // Saved before the link opens, so it holds whether or not the player then leaves a rating.
    store->data.isRated = true;
    store->Save();
  }
  open(gameStoreUrl());
}

void StubManager::autoRate() {
  if (auto* r = Rate::instance.get()) r->show();
}

double StubManager::repeatDelay() const {
  // In seconds: 1 hour, 30 minutes and 15 seconds give 3600 + 1800 + 15 = 5415.
  return repeatDelayHours * 3600.0 + repeatDelayMinutes * 60.0 + static_cast<double>(repeatDelaySeconds);
}

void StubManager::localNotification() {
  eng::platform::services().notifications().schedule(repeatTitle, repeatMessage, repeatCategoryId, repeatDelay(),
                                                     repeatType);
}

void StubManager::onApplicationPause(bool paused) {
  auto& notifications = eng::platform::services().notifications();
  if (paused) {
    // The delay runs from the moment the player leaves; clearing on return keeps reminders from
    // piling up over several pauses.
    localNotification();
    return;
  }
  notifications.removeAllDelivered();
  notifications.cancelAllPending();
}

void StubManager::popup(const std::string& message) {
  eng::log::debug(message);
  eng::platform::services().alerts().show("Alert", message);
}

void StubManager::open(const std::string& url) {
  tap();
  // The device opens the link; nothing comes back. A refused address is logged by the opener.
  eng::platform::services().links().openUrl(url);
}
