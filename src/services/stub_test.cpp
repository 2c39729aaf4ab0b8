/*
 * Connects the scene's buttons to the store services and keeps the coins label in step with the
 * saved money. Each click looks its manager up afresh, so binding needs no manager to exist yet,
 * and a missing one costs a log line and nothing else. The advertising and purchase lookups pass
 * through the StubManager one, while the coin and reset buttons go straight to DataManager. No
 * click refreshes the label: update() reads the money every frame and picks up the change.
 */
#include "src/services/stub_test.h"

#include <functional>
#include <string>

#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/menus/my_utils.h"
#include "src/services/stub_manager.h"

namespace {

void bind(const eng::Ref<eng::ui::Button>& button, std::function<void()> action) {
  // A button the scene leaves unset is skipped without a log line, and the rest are still bound.
  if (auto* b = button.get()) b->onClick.addListener(std::move(action));
}

// The managers a button needs, each tested for presence: a missing one is logged and the
// button does nothing.
StubManager* stub(const char* button) {
  auto* s = StubManager::instance.get();
  if (!s) eng::log::warning(std::string("StubTest::") + button + " -- no StubManager");
  return s;
}
AdManager* ads(const char* button) {
  auto* s = stub(button);
  auto* a = s ? s->ads.get() : nullptr;
  // Testing s too keeps a missing StubManager to the one line stub() has already logged, without a
  // second that blames the AdManager.
  if (s && !a) eng::log::warning(std::string("StubTest::") + button + " -- no AdManager");
  return a;
}
IapManager* iap(const char* button) {
  auto* s = stub(button);
  auto* i = s ? s->iap.get() : nullptr;
  if (s && !i) eng::log::warning(std::string("StubTest::") + button + " -- no IapManager");
  return i;
}
DataManager* store(const char* button) {
  auto* d = DataManager::instance.get();
  if (!d) eng::log::warning(std::string("StubTest::") + button + " -- no DataManager");
  return d;
}

}  // namespace

void StubTest::onFirstFrame() {
  bind(coinIncrementer, [] {
    if (auto* d = store("coinIncrementer")) d->data.AddCoins(1);
  });
  bind(showBanner, [] {
    if (auto* a = ads("showBanner")) a->showBanner();
  });
  bind(hideBanner, [] {
    if (auto* a = ads("hideBanner")) a->hideBanner();
  });
  bind(interstitialAds, [] {
    if (auto* a = ads("interstitialAds")) a->showInterstitial();
  });
  bind(rewardedAds, [] {
    if (auto* a = ads("rewardedAds")) a->showRewardedVideo();
  });
  bind(manualRate, [] {
    if (auto* s = stub("manualRate")) s->manualRate();
  });
  bind(autoRate, [] {
    if (auto* s = stub("autoRate")) s->autoRate();
  });
  bind(share, [] {
    if (auto* s = stub("share")) s->share();
  });
  bind(removeAds, [] {
    if (auto* i = iap("removeAds")) i->removeAds();
  });
  bind(reset, [] {
    if (auto* d = store("reset")) d->reset();
  });
}

void StubTest::update() {
  auto* label = coins.get();
  if (!label) return;
  const auto* d = DataManager::instance.get();
  const std::string text = d ? "$" + MyUtils::toString(d->data.totalMoney()) : "NO RECORD";
  if (label->text != text) label->text = text;
}
