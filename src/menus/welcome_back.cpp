/*
 * Offers two bonuses and pays the chosen one into the saved record. The single bonus is paid on
 * the tap itself, the doubled one only when the ad manager reports a completed advertisement. If
 * none can be shown, the ad manager calls x1 instead.
 */
#include "src/menus/welcome_back.h"

#include "engine/core/analytics.h"
#include "src/data/data_manager.h"
#include "src/menus/my_utils.h"
#include "src/services/stub_manager.h"

namespace {

AdManager* ads() {
  auto* stub = StubManager::instance.get();
  return stub ? stub->ads.get() : nullptr;
}

void pay(double amount) {
  if (auto* store = DataManager::instance.get()) {
    store->data.totalCoins += amount;
    store->Save();
  }
  if (auto* s = SoundManager::instance.get()) s->buy();
}

}  // namespace

void WelcomeBack::initialise() {
  // A default record, used only to format the amounts.
  const Data d;
  if (auto* t = textx1.get()) t->text = "$" + MyUtils::toString(d.moneyConversion(kSingleBonus));
  if (auto* t = textx2.get()) t->text = "$" + MyUtils::toString(d.moneyConversion(kDoubleBonus));
  if (auto* b = x1Button.get()) b->onClick.addListener([this] { x1(); });
  if (auto* b = x2Button.get()) b->onClick.addListener([this] { x2(); });
  close(false);
}

void WelcomeBack::show() {
  isVisible = true;
  refresh();
}

void WelcomeBack::x1() {
  eng::analytics::customEvent("[AD] WelcomeBack::x1 Interstitial Ad Show Request");
  if (auto* a = ads()) a->showInterstitial();
  pay(kSingleBonus);
  close(false);
}

void WelcomeBack::x2() {
  eng::analytics::customEvent("[R-AD] WelcomeBack::x2 Rewarded Ad Request");
  // The popup stays open, because the ad manager finds the result's receiver by which screen is
  // active.
  if (auto* a = ads()) a->showRewardedVideo();
}

void WelcomeBack::rewardedVideoCompleted() {
  pay(kDoubleBonus);
  close(false);
}
