#include "src/services/iap_manager.h"

#include <algorithm>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/platform/services.h"
#include "src/data/data_manager.h"
#include "src/data/static_data.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"

namespace {

using eng::platform::ProductType;

eng::platform::PurchaseProvider& store() { return eng::platform::services().purchases(); }

void alert(const std::string& title, const std::string& message) {
  eng::log::debug(title + ": " + message);
  eng::platform::services().alerts().show(title, message);
}

// "Pack1" ... "Pack6" -> 1 ... 6; anything else -> 0.
int packNumber(const std::string& name) {
  if (name.size() != 5 || name.compare(0, 4, "Pack") != 0) return 0;
  const int n = name[4] - '0';
  return n >= 1 && n <= static_cast<int>(StaticData::iapPacks.size()) ? n : 0;
}

void showAdsState() {
  if (auto* s = Settings::instance.get()) s->updateAds();
}

}  // namespace

std::vector<eng::platform::ProductDefinition> IapManager::defaultCatalogue() {
  return {{kRemoveAds, ProductType::NonConsumable}, {"Pack1"}, {"Pack2"}, {"Pack3"}, {"Pack4"}, {"Pack5"}, {"Pack6"}};
}

void IapManager::initialise() {
  store().initialize(catalogue);
  eng::log::debug(std::string("IapManager -- purchasing initialised = ") +
                  (store().isInitialized() ? "True" : "False"));
  // A reset of the progress record boots again with this manager alive: ad removal the player
  // owns in the store is given back to the fresh record then too.
  eng::Ref<IapManager> self(this);
  world().addSceneLoadedListener([self](const std::string& scene) {
    if (IapManager* m = self.get(); m && scene == "Loader") m->checkOwnership();
  });
}

void IapManager::onEnable() {
  m_subscribed = &store();
  m_completedId = m_subscribed->completed.addListener([this](const std::string& id) { OnPurchaseCompleted(id); });
  m_failedId = m_subscribed->failed.addListener(
      [this](const std::string& id, const std::string& reason) { OnPurchaseFailed(id, reason); });
  m_restoreId = m_subscribed->restoreCompleted.addListener([this](bool ok) { OnRestoreCompleted(ok); });
  // A store that answers its initialisation late still has its ownership looked at.
  m_initId = m_subscribed->initialized.addListener([this] { checkOwnership(); });
}

void IapManager::onDisable() {
  // Tests swap the service set; only the store we listen to is told to let go.
  if (m_subscribed && m_subscribed == &store()) {
    m_subscribed->completed.removeListener(m_completedId);
    m_subscribed->failed.removeListener(m_failedId);
    m_subscribed->restoreCompleted.removeListener(m_restoreId);
    m_subscribed->initialized.removeListener(m_initId);
  }
  m_subscribed = nullptr;
}

void IapManager::onFirstFrame() {
  for (const auto& def : catalogue) {
    if (const eng::platform::Product* p = store().product(def.id)) {
      eng::log::debug("Product Localized Title: " + p->title);
      eng::log::debug("Localized Price: " + p->priceText);
      eng::log::debug("Product Localized Description: " + p->description);
    } else {
      eng::log::debug("Localized data is null");
    }
  }
  startRoutine(CheckOwnedProducts());
}

eng::Routine IapManager::CheckOwnedProducts() {
  if (!store().isInitialized()) co_await eng::seconds(0.5f);
  checkOwnership();
}

void IapManager::checkOwnership() {
  for (const auto& def : catalogue)
    if (store().isOwned(def.id) && std::find(ownedProducts.begin(), ownedProducts.end(), def.id) == ownedProducts.end())
      ownedProducts.push_back(def.id);
  // Ad removal lives in the store as well as in the record: a record started afresh (a reset,
  // a reinstall, an unreadable file) gets it back from the store.
  if (store().isOwned(kRemoveAds) && !adsRemoved()) {
    eng::log::info("IapManager -- Remove Ads is owned in the store: ads removed again");
    grantAdRemoval();
  }
}

// ---------------------------------------------------------------------------------------------
// Buying

void IapManager::Purchase(const std::string& productName) {
  if (productName.empty()) {
    alert("Alert", "Please select a product.");
    return;
  }
  // The store's dialog is up for an earlier tap: one purchase at a time, so a second tap can
  // neither pay twice nor end in a refusal alert over the dialog.
  if (!m_pending.empty()) {
    eng::log::info("IapManager -- the purchase of " + m_pending + " is under way; " + productName + " not started");
    return;
  }
  m_pending = productName;
  store().purchase(productName);
}

void IapManager::packK(int k) {
  const std::string n = std::to_string(k);
  eng::analytics::customEvent("[IAP] IapManager::Pack" + n + "() - attempt to purchase");
  Purchase("Pack" + n);
}

void IapManager::pack1() { packK(1); }
void IapManager::pack2() { packK(2); }
void IapManager::pack3() { packK(3); }
void IapManager::pack4() { packK(4); }
void IapManager::pack5() { packK(5); }
void IapManager::pack6() { packK(6); }

void IapManager::removeAds() {
  eng::analytics::customEvent("[IAP] IapManager::RemoveAds() - attempt to purchase");
  // Bought before (another run, a reset record): the store would refuse a second purchase.
  if (store().isOwned(kRemoveAds)) {
    eng::log::info("IapManager -- Remove Ads is owned already");
    OnPurchaseCompleted(kRemoveAds);
    return;
  }
  Purchase(kRemoveAds);
}

void IapManager::RestorePurchases() {
  eng::log::debug("IapManager -- restoring purchases");
  store().restore();
}

// ---------------------------------------------------------------------------------------------
// The store's answers

void IapManager::OnPurchaseCompleted(const std::string& product) {
  if (product == m_pending) m_pending.clear();
  if (std::find(ownedProducts.begin(), ownedProducts.end(), product) == ownedProducts.end())
    ownedProducts.push_back(product);
  if (product == kRemoveAds) {
    eng::log::debug("Product_Remove_Ads was purchased. The user should be granted it now.");
    grantAdRemoval();
    return;
  }
  const int n = packNumber(product);
  if (n == 0) return;
  eng::log::debug("Product_Pack" + std::to_string(n) + " was purchased. The user should be granted it now.");
  if (auto* shop = Shop::instance.get()) {
    shop->pack_PurchaseSuccessful_Callback(n);
  } else if (auto* dm = DataManager::instance.get()) {
    // The money never depends on a screen: without the shop it is paid here.
    dm->data.AddCoins(StaticData::iapPacks[static_cast<size_t>(n - 1)]);
  }
  if (auto* dm = DataManager::instance.get()) {
    dm->data.iapData.adsBought = true;
    dm->Save();
  }
  showAdsState();
}

void IapManager::OnPurchaseFailed(const std::string& product, const std::string& reason) {
  namespace p = eng::platform;
  if (reason == p::kExistingPurchasePending) {
    // Another purchase is still open in the store; its own answer follows.
    eng::log::info("IapManager -- " + product + " refused: a purchase is already pending");
    if (product == m_pending) m_pending.clear();
    return;
  }
  if (product == m_pending) m_pending.clear();
  if (reason == p::kDuplicateTransaction && product == kRemoveAds) {
    // Owned already: the player has what was asked for.
    eng::log::info("IapManager -- Remove Ads is owned already");
    OnPurchaseCompleted(product);
    return;
  }
  eng::log::info("IapManager -- purchase of " + product + " failed: " + reason);
  alert("Purchased Failed", "The purchase of product " + product + " has failed.");
}

void IapManager::OnRestoreCompleted(bool success) {
  // Each restored product arrived as a completed purchase before this.
  eng::log::info(std::string("IapManager -- restore ") + (success ? "completed" : "failed"));
  eng::platform::services().alerts().note(success ? "Purchases restored" : "Restore failed, try later");
}

// ---------------------------------------------------------------------------------------------

void IapManager::grantAdRemoval() {
  if (auto* dm = DataManager::instance.get()) {
    dm->data.iapData.adsBought = true;
    dm->Save();
  }
  showAdsState();
}

bool IapManager::adsRemoved() const {
  const auto* dm = DataManager::instance.get();
  return dm && dm->data.iapData.adsBought;
}

std::string IapManager::priceText(const std::string& product) const {
  if (const eng::platform::Product* p = store().product(product)) return p->priceText;
  return "\xE2\x80\xA6";  // "…": the store has not answered yet
}
