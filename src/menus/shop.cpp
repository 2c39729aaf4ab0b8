/*
 * Fills the shop popup and pays out its packs. A button hands its pack number to the purchase
 * manager, and money is added only in pack_PurchaseSuccessful_Callback(), which then closes the
 * popup. update() keeps asking for prices until m_pricesKnown is set.
 */
#include "src/menus/shop.h"

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "src/data/number_text.h"
#include "src/data/static_data.h"
#include "src/menus/top_bar_hud.h"
#include "src/services/iap_manager.h"

namespace {

// The new money shows at once in the top bar (a menu-scene object, absent in a level).
void refreshTopBar() {
  if (auto* hud = Hud::instance.get()) hud->refresh();
}

}  // namespace

std::string Shop::packLabel(int index) {
  // Packs count from 1 and the table from 0, so pack 1 reads iapPacks[0]; the caller must pass 1
  // to kPacks.
  return "$" + generalNumber(StaticData::iapPacks[static_cast<size_t>(index - 1)]) + "M";
}

void Shop::onFirstFrame() {
  for (int k = 1; k <= kPacks; ++k) {
    if (auto* t = packText[k - 1].get()) t->text = packLabel(k);
    // The purchase manager is looked up at the press, never kept.
    if (auto* b = packButton[k - 1].get())
      b->onClick.addListener([k] {
        if (auto* iap = IapManager::instance.get()) iap->packK(k);
      });
  }
  if (auto* b = closeButton.get()) b->onClick.addListener([this] { close(true); });
  updatePrices();
  refresh();
}

void Shop::show() {
  if (isVisible) return;
  if (auto* s = SoundManager::instance.get()) s->tap();
  isVisible = true;
  refresh();
}

void Shop::update() {
  if (!m_pricesKnown) updatePrices();
}

void Shop::updatePrices() {
  const IapManager* iap = IapManager::instance.get();
  bool known = iap != nullptr;
  for (int k = 1; k <= kPacks; ++k) {
    const std::string price = iap ? iap->priceText("Pack" + std::to_string(k)) : "\xE2\x80\xA6";
    if (auto* t = priceText[k - 1].get()) t->text = price;
    // One pack still showing the placeholder keeps this false for the whole shop, so the next
    // update() asks for all the prices again.
    known = known && price != "\xE2\x80\xA6";
  }
  m_pricesKnown = known;
}

void Shop::pack_PurchaseSuccessful_Callback(int index) {
  if (index < 1 || index > kPacks) return;
  if (auto* dm = DataManager::instance.get()) dm->data.AddCoins(StaticData::iapPacks[static_cast<size_t>(index - 1)]);
  // The event counts packs from 0: buying pack 1 reports "pack0".
  const std::string event = "Shop::pack" + std::to_string(index - 1) + " PurchaseSuccessful Callback()";
  eng::log::debug(event);
  eng::analytics::customEvent(event);
  if (auto* s = SoundManager::instance.get()) s->buy();
  refreshTopBar();
  close(true);
}
