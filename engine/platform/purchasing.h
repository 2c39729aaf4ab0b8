// In-app purchasing, as a mobile-services package offers it: initialise with the product
// catalogue, read the store's product data, test ownership, purchase, restore, and the
// completed / failed events.
//
// Events are raised on the game thread during a frame, never inside the call that caused them.
// Consumable products (money packs) can be bought again and again and are never "owned";
// non-consumables (ad removal) are owned once bought, and restore() raises a completed event
// for each of them.
//
// SandboxStore is the playable stand-in: a purchase opens an in-game store dialog with
// Confirm / Cancel (or answers at once, as settings().store says); owned products persist in
// the data folder (store.json, written atomically) so that a restore after a restart replays
// them. ScriptedStore is the test double.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace eng::platform {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
  std::string id;
  ProductType type = ProductType::Consumable;
  std::string title;      // "" = the id
  std::string priceText;  // "" = "$0.99"
  std::string description;
  ProductDefinition(std::string i, ProductType t = ProductType::Consumable, std::string ti = {}, std::string p = {},
                    std::string d = {})
      : id(std::move(i)), type(t), title(std::move(ti)), priceText(std::move(p)), description(std::move(d)) {}
  ProductDefinition(const char* i) : ProductDefinition(std::string(i)) {}
};

struct Product {
  std::string id;
  std::string title;
  std::string priceText;
  std::string description;
  ProductType type = ProductType::Consumable;
};

// Failure reasons, as the events carry them.
inline constexpr const char* kPurchasingUnavailable = "PurchasingUnavailable";
inline constexpr const char* kProductUnavailable = "ProductUnavailable";
inline constexpr const char* kExistingPurchasePending = "ExistingPurchasePending";
inline constexpr const char* kDuplicateTransaction = "DuplicateTransaction";  // a non-consumable owned already
inline constexpr const char* kUserCancelled = "UserCancelled";
inline constexpr const char* kPaymentDeclined = "PaymentDeclined";

class PurchaseProvider {
 public:
  virtual ~PurchaseProvider() = default;
  virtual void initialize(const std::vector<ProductDefinition>& catalogue) = 0;
  virtual bool isInitialized() const = 0;
  virtual std::vector<Product> products() const = 0;
  virtual const Product* product(const std::string& id) const = 0;  // nullptr: no store data
  virtual bool isOwned(const std::string& id) const = 0;
  virtual void purchase(const std::string& id) = 0;
  virtual void restore() = 0;
  virtual void update(float /*unscaledDt*/) {}  // pumped once a frame by the platform frame

  Event<> initialized;
  Event<const std::string&> completed;                   // product id
  Event<const std::string&, const std::string&> failed;  // product id, reason
  Event<bool> restoreCompleted;                          // success
};

class SandboxStore : public PurchaseProvider {
 public:
  // The owned-products file is outside input, read bounded: a real one is under 100 bytes.
  static constexpr std::size_t kMaxStoreFileBytes = 64 * 1024;
  // The reading side on its own: the file's text to the owned ids, or false and why not.
  static bool parseOwned(std::string_view text, std::vector<std::string>& owned, std::string& why);

  explicit SandboxStore(std::string file);  // e.g. paths::dataFile("store.json")

  void initialize(const std::vector<ProductDefinition>& catalogue) override;
  bool isInitialized() const override { return m_state == State::Ready; }
  std::vector<Product> products() const override { return m_products; }
  const Product* product(const std::string& id) const override;
  bool isOwned(const std::string& id) const override;
  void purchase(const std::string& id) override;
  void restore() override;
  void update(float unscaledDt) override;

  // The purchase dialog waiting for the player (settings().store == Ask).
  const Product* askingFor() const;  // nullptr: no dialog
  bool confirm();                    // false when no dialog is open
  bool cancel();

 private:
  enum class State { Off, Initializing, Ready };
  struct Pending {
    int kind;
    std::string id;
    std::string reason;
  };  // 0 completed, 1 failed, 2 restored
  void answer(const std::string& id, bool confirmed, const char* reason);
  void loadOwned();
  void saveOwned() const;

  std::string m_file;
  State m_state = State::Off;
  std::vector<Product> m_products;
  std::vector<std::string> m_owned;  // non-consumables, as in the file
  std::string m_asking;              // product id of the open dialog
  std::vector<Pending> m_queue;      // raised in update
  bool m_initDue = false;
};

// Test double: purchases wait for the test to answer them.
class ScriptedStore : public PurchaseProvider {
 public:
  void initialize(const std::vector<ProductDefinition>& catalogue) override;
  bool isInitialized() const override { return m_initialized; }
  std::vector<Product> products() const override { return m_products; }
  const Product* product(const std::string& id) const override;
  bool isOwned(const std::string& id) const override;
  void purchase(const std::string& id) override { requests.push_back(id); }
  void restore() override { ++restores; }

  void completeNext();  // answers the oldest request as bought
  void failNext(const std::string& reason = kPaymentDeclined);
  std::vector<std::string> requests;  // waiting for an answer
  std::vector<std::string> owned;     // isOwned answers from here
  int restores = 0;

 private:
  bool m_initialized = false;
  std::vector<Product> m_products;
};

}  // namespace eng::platform
