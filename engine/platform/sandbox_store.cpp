/*
 * Two purchase providers that need no real shop. SandboxStore keeps the owned ids in a JSON file
 * and turns each purchase into a queued event: the settings or an open question decide the
 * outcome, answer() records it and update() delivers it. Its state goes from Off through
 * Initializing to Ready, and product lookups fail until update() has made that last step.
 * ScriptedStore has no queue: a caller resolves the oldest request by hand and the handlers run
 * inside that call.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/core/durable_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/platform/platform_settings.h"
#include "engine/platform/purchasing.h"

namespace eng::platform {

static Product productOf(const ProductDefinition& d) {
  return Product{d.id, d.title.empty() ? d.id : d.title, d.priceText.empty() ? "$0.99" : d.priceText, d.description,
                 d.type};
}

// The result points into the list, so it is good until that list next changes;
// ScriptedStore::initialize() clears its list and ends the pointers handed out before.
static const Product* findProduct(const std::vector<Product>& list, const std::string& id) {
  for (const auto& p : list)
    if (p.id == id) return &p;
  return nullptr;
}

// -------------------------------------------------------------------------------------------
// SandboxStore

SandboxStore::SandboxStore(std::string file) : m_file(std::move(file)) {}

void SandboxStore::initialize(const std::vector<ProductDefinition>& catalogue) {
  if (m_state != State::Off) {
    log::debug("Store: already initialised");
    return;
  }
  m_products.clear();
  for (const auto& d : catalogue)
    if (!findProduct(m_products, d.id)) m_products.push_back(productOf(d));
  loadOwned();
  // A store answers initialisation later, like a real one: purchasing is not ready yet when
  // initialize() returns.
  m_state = State::Initializing;
  m_initDue = true;
}

const Product* SandboxStore::product(const std::string& id) const {
  return m_state == State::Ready ? findProduct(m_products, id) : nullptr;
}

// Ownership is hidden until Ready even though loadOwned() has already filled m_owned. An owned id
// that is not in the catalogue still counts here, but restore() raises no event for it.
bool SandboxStore::isOwned(const std::string& id) const {
  return m_state == State::Ready && std::find(m_owned.begin(), m_owned.end(), id) != m_owned.end();
}

void SandboxStore::purchase(const std::string& id) {
  const Product* p = product(id);
  // The first failing test gives the reason, so the order matters: product() returns null before
  // Ready, and testing p first would report a missing product when the whole store is unavailable.
  // A consumable passes the last test however often it is bought.
  const char* refusal = m_state != State::Ready                                  ? kPurchasingUnavailable
                        : !p                                                     ? kProductUnavailable
                        : !m_asking.empty()                                      ? kExistingPurchasePending
                        : (p->type == ProductType::NonConsumable && isOwned(id)) ? kDuplicateTransaction
                                                                                 : nullptr;
  if (refusal) {
    log::info("Store: purchase of " + id + " refused: " + refusal);
    m_queue.push_back({1, id, refusal});
    return;
  }
  log::info("Store: purchase of " + id + " (" + p->priceText + ")");
  switch (settings().store) {
    case StoreAnswer::Ask:
      // No event is queued yet: the purchase stays open until confirm() or cancel(), and further
      // purchases are refused meanwhile.
      m_asking = id;
      break;
    case StoreAnswer::Confirm:
      answer(id, true, nullptr);
      break;
    case StoreAnswer::Cancel:
      answer(id, false, kUserCancelled);
      break;
    case StoreAnswer::Fail:
      answer(id, false, kPaymentDeclined);
      break;
  }
}

const Product* SandboxStore::askingFor() const { return m_asking.empty() ? nullptr : product(m_asking); }

bool SandboxStore::confirm() {
  if (m_asking.empty()) return false;
  // m_asking is emptied before answer() runs, while the exchanged temporary keeps the id alive for
  // the reference parameter.
  answer(std::exchange(m_asking, {}), true, nullptr);
  return true;
}

bool SandboxStore::cancel() {
  if (m_asking.empty()) return false;
  answer(std::exchange(m_asking, {}), false, kUserCancelled);
  return true;
}

// reason is read when confirmed is false and must then be non-null. The kinds put in the queue are
// 0 completed, 1 failed and 2 restore finished.
void SandboxStore::answer(const std::string& id, bool confirmed, const char* reason) {
  if (!confirmed) {
    log::info("Store: purchase of " + id + " failed: " + reason);
    m_queue.push_back({1, id, reason});
    return;
  }
  const Product* p = product(id);
  if (p && p->type == ProductType::NonConsumable && !isOwned(id)) {
    m_owned.push_back(id);
    // Written before the completed event is queued, so the save has been attempted by the time the
    // game hears of the purchase. Consumables are not recorded.
    saveOwned();
  }
  log::info("Store: purchase of " + id + " completed");
  m_queue.push_back({0, id, {}});
}

void SandboxStore::restore() {
  if (m_state != State::Ready) {
    m_queue.push_back({2, {}, kPurchasingUnavailable});
    return;
  }
  // Restoring raises a completed event for every product the player owns, as the stores do.
  for (const auto& id : m_owned)
    if (product(id)) m_queue.push_back({0, id, {}});
  log::info("Store: restoring " + std::to_string(m_owned.size()) + " owned products");
  m_queue.push_back({2, {}, {}});
}

void SandboxStore::update(float) {
  if (m_initDue) {
    m_initDue = false;
    m_state = State::Ready;
    log::info("Store: purchasing initialised (sandbox), " + std::to_string(m_products.size()) + " products");
    // Comes ahead of the queue, so refusals queued before Ready arrive after this event, and a
    // purchase answered inside its handler is delivered in this same call.
    initialized.invoke();
  }
  if (m_queue.empty()) return;
  // The batch is taken out first because handlers may call purchase() or restore(), which push to
  // m_queue; their events wait for the next update() instead of growing the vector being walked.
  auto due = std::move(m_queue);
  m_queue.clear();
  for (const auto& p : due) {
    if (p.kind == 0)
      completed.invoke(p.id);
    else if (p.kind == 1)
      failed.invoke(p.id, p.reason);
    else
      restoreCompleted.invoke(p.reason.empty());
  }
}

bool SandboxStore::parseOwned(std::string_view text, std::vector<std::string>& owned, std::string& why) {
  nlohmann::json doc;
  if (!parseJsonBounded(text, 8, doc, why)) return false;
  if (!doc.is_object() || !doc.contains("owned") || !doc["owned"].is_array()) {
    why = "not a list of owned products";
    return false;
  }
  // One pass with a set: a planted file of 100,000 ids must not cost a quadratic search.
  owned.clear();
  std::unordered_set<std::string> seen;
  // Non-strings and repeats are skipped and file order is kept: ["a", 3, "b", "a"] gives a, b.
  for (const auto& j : doc["owned"])
    if (j.is_string() && seen.insert(j.get<std::string>()).second) owned.push_back(j.get<std::string>());
  return true;
}

void SandboxStore::loadOwned() {
  m_owned.clear();
  if (m_file.empty()) return;
  const FileRead file = readFileBounded(m_file, kMaxStoreFileBytes);
  if (file.status == ReadStatus::Missing) return;
  std::string why = file.reason;
  if (!file.ok() || !parseOwned(file.bytes, m_owned, why)) {
    m_owned.clear();
    // Moving the bad file away keeps the next saveOwned() from overwriting its contents.
    const std::string aside = moveAside(m_file);
    log::error(m_file + " is unreadable (" + why + "); " +
               (aside.empty() ? "could not move it aside" : "kept aside as " + aside) + ", starting afresh");
  }
}

void SandboxStore::saveOwned() const {
  if (m_file.empty()) return;
  nlohmann::json doc;
  doc["owned"] = m_owned;
  if (const WriteResult r = writeFileDurably(m_file, doc.dump(2)); !r)
    log::error("Could not save " + m_file + " (" + r.error + "); the old file is kept");
}

// -------------------------------------------------------------------------------------------
// ScriptedStore

void ScriptedStore::initialize(const std::vector<ProductDefinition>& catalogue) {
  m_products.clear();
  for (const auto& d : catalogue) m_products.push_back(productOf(d));
  m_initialized = true;
}

const Product* ScriptedStore::product(const std::string& id) const {
  return m_initialized ? findProduct(m_products, id) : nullptr;
}

bool ScriptedStore::isOwned(const std::string& id) const {
  return std::find(owned.begin(), owned.end(), id) != owned.end();
}

void ScriptedStore::completeNext() {
  if (requests.empty()) return;
  // Copied because erase() destroys the front element. The request is gone and ownership recorded
  // before the handlers run, so they see the finished state.
  const std::string id = requests.front();
  requests.erase(requests.begin());
  const Product* p = product(id);
  if (p && p->type == ProductType::NonConsumable && !isOwned(id)) owned.push_back(id);
  completed.invoke(id);
}

void ScriptedStore::failNext(const std::string& reason) {
  if (requests.empty()) return;
  const std::string id = requests.front();
  requests.erase(requests.begin());
  failed.invoke(id, reason);
}

}  // namespace eng::platform
