// The purchase manager: starts the platform's purchasing with the game's seven products (ad
// removal and six money packs), offers one entry point per product, and grants what a product
// gives when the store reports it bought. Every completed purchase, a money pack included, also
// removes interstitial advertisements for good. Reached as StubManager::instance->iap.
//
// What the player paid for is never lost: a pack's money is paid whether or not the shop exists;
// ad removal owned in the store is given back at start-up, after a reset of the record and on
// restore; and while one purchase waits for the store's answer no second one is started.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/purchasing.h"
#include "src/app/manager.h"

class IapManager : public Manager<IapManager> {
 public:
  static constexpr const char* kRemoveAds = "Remove Ads";

  // The store's configuration (identifiers, kinds, titles, prices), set with the content.
  std::vector<eng::platform::ProductDefinition> catalogue = defaultCatalogue();
  std::vector<std::string> ownedProducts;  // known owned in this run; not saved

  void onEnable() override;  // listens to the store's purchase events
  void onDisable() override;
  void onFirstFrame() override;  // logs the store data, then checks what is owned

  void Purchase(const std::string& productName);  // "" -> the "Please select a product." alert
  void pack1();
  void pack2();
  void pack3();
  void pack4();
  void pack5();
  void pack6();
  void packK(int k);  // k = 1 ... 6
  void removeAds();
  void _restore() { RestorePurchases(); }
  void RestorePurchases();

  void OnPurchaseCompleted(const std::string& product);
  void OnPurchaseFailed(const std::string& product, const std::string& reason);
  void OnRestoreCompleted(bool success);

  // The price the store gives for a product, "…" until the store has answered.
  std::string priceText(const std::string& product) const;
  bool adsRemoved() const;                                          // the record's adsBought
  const std::string& pendingPurchase() const { return m_pending; }  // "" when none

  static std::vector<eng::platform::ProductDefinition> defaultCatalogue();  // the seven names

 protected:
  void initialise() override;

 private:
  eng::Routine CheckOwnedProducts();
  void checkOwnership();  // fills ownedProducts; owned ad removal sets adsBought again
  void grantAdRemoval();  // adsBought and save, when not set yet

  eng::platform::PurchaseProvider* m_subscribed = nullptr;
  int m_completedId = 0, m_failedId = 0, m_restoreId = 0, m_initId = 0;
  std::string m_pending;  // the product whose purchase waits for the store's answer
};
