// The sandbox store reaches every outcome, and what the player owns survives a restart.
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/purchasing.h"
#include "tests/engine/platform/platform_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
using eng::platform::ProductDefinition;
using eng::platform::ProductType;
using eng::platform::SandboxStore;
using eng::platform::StoreAnswer;

// Takes the sandbox store through purchases, refusals, its dialog, restoring and a restart, and
// the scripted store through answers given by hand. The sandbox store answers a request with
// events raised in a later update(), so tests call update(0) before they look. The fixture writes
// those events as strings into one list, which lets a test compare the whole sequence, order
// included. Stores opened within one test share the same store.json, and that file carries
// ownership from one store to the next.
const std::vector<ProductDefinition> kCatalogue = {
    {"Remove Ads", ProductType::NonConsumable, "Remove Ads", "$2.99", "No more interstitials"},
    {"Pack1", ProductType::Consumable, "Pack 1", "$0.99", "Money"},
    {"Pack6", ProductType::Consumable},
};

class StoreTest : public platformtest::PlatformTest {
 protected:
  // Listeners are attached before initialize() so that no event is missed, and update(0) delivers
  // the initialisation, so the returned store is ready for purchases. Initialisation itself is not
  // recorded, which leaves the list empty for the test. The listeners hold the fixture's address,
  // so the store must not outlive the fixture.
  std::unique_ptr<SandboxStore> open() {
    auto s = std::make_unique<SandboxStore>(dir.file("store.json"));
    s->completed.addListener([this](const std::string& id) { events.push_back("completed " + id); });
    s->failed.addListener(
        [this](const std::string& id, const std::string& why) { events.push_back("failed " + id + " " + why); });
    s->restoreCompleted.addListener([this](bool ok) { events.push_back(ok ? "restored" : "restore failed"); });
    s->initialize(kCatalogue);
    s->update(0);
    return s;
  }
  eng::LogCapture log;
  testkit::TempDir dir;
  std::vector<std::string> events;
};

TEST_F(StoreTest, InitialisationAnswersInTheNextFrameWithTheProductData) {
  // Built by hand because open() would already have run the update that this test needs to look
  // ahead of.
  SandboxStore store(dir.file("store.json"));
  int initialised = 0;
  store.initialized.addListener([&] { ++initialised; });
  store.initialize(kCatalogue);
  EXPECT_FALSE(store.isInitialized());
  EXPECT_EQ(store.product("Pack1"), nullptr);
  store.purchase("Pack1");  // too early: refused
  store.update(0);
  EXPECT_TRUE(store.isInitialized());
  EXPECT_EQ(initialised, 1);
  ASSERT_NE(store.product("Remove Ads"), nullptr);
  EXPECT_EQ(store.product("Remove Ads")->priceText, "$2.99");
  // The catalogue gives Pack6 only an id and a type, so its title falls back to the id and its
  // price to "$0.99".
  EXPECT_EQ(store.product("Pack6")->title, "Pack6");
  EXPECT_EQ(store.product("Pack6")->priceText, "$0.99");
  EXPECT_EQ(store.products().size(), 3u);
}

struct AnswerCase {
  StoreAnswer answer;
  const char* outcome;
};
std::ostream& operator<<(std::ostream& o, const AnswerCase& c) { return o << c.outcome; }
class StoreAnswers : public StoreTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(StoreAnswers, ImmediateAnswersArriveAsEventsInTheNextFrame) {
  settings().store = GetParam().answer;
  auto store = open();
  store->purchase("Pack1");
  // purchase() raises nothing itself, even when the answer is already settled by the settings.
  EXPECT_TRUE(events.empty());
  store->update(0);
  EXPECT_EQ(events, (std::vector<std::string>{GetParam().outcome}));
  EXPECT_EQ(store->askingFor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Store, StoreAnswers,
                         ::testing::Values(AnswerCase{StoreAnswer::Confirm, "completed Pack1"},
                                           AnswerCase{StoreAnswer::Cancel, "failed Pack1 UserCancelled"},
                                           AnswerCase{StoreAnswer::Fail, "failed Pack1 PaymentDeclined"}));

TEST_F(StoreTest, AskingOpensADialogThatThePlayerConfirmsOrCancels) {
  settings().store = StoreAnswer::Ask;
  auto store = open();
  store->purchase("Pack1");
  ASSERT_NE(store->askingFor(), nullptr);
  EXPECT_EQ(store->askingFor()->id, "Pack1");
  // Pack1's dialog is still open, so this request is refused without touching it. The refusal is
  // decided before Pack1 is confirmed, which is why it comes first in the expected list.
  store->purchase("Pack6");  // one dialog at a time
  EXPECT_TRUE(store->confirm());
  store->purchase("Remove Ads");
  EXPECT_TRUE(store->cancel());
  // The dialog was closed by the first cancel, so there is nothing left to answer and no second
  // event is queued.
  EXPECT_FALSE(store->cancel());
  store->update(0);
  EXPECT_EQ(events, (std::vector<std::string>{"failed Pack6 ExistingPurchasePending", "completed Pack1",
                                              "failed Remove Ads UserCancelled"}));
  EXPECT_FALSE(store->isOwned("Remove Ads"));
}

TEST_F(StoreTest, PacksCanBeBoughtAgainAndAgainAdRemovalOnce) {
  settings().store = StoreAnswer::Confirm;
  auto store = open();
  store->purchase("Pack1");
  store->update(0);
  store->purchase("Pack1");
  store->purchase("Remove Ads");
  store->update(0);
  // Remove Ads is a non-consumable that is already owned, so it fails as a duplicate, while Pack1
  // went through twice above because a consumable is never kept as owned.
  store->purchase("Remove Ads");
  store->purchase("Nope");
  store->update(0);
  EXPECT_EQ(events,
            (std::vector<std::string>{"completed Pack1", "completed Pack1", "completed Remove Ads",
                                      "failed Remove Ads DuplicateTransaction", "failed Nope ProductUnavailable"}));
  EXPECT_FALSE(store->isOwned("Pack1"));
  EXPECT_TRUE(store->isOwned("Remove Ads"));
}

TEST_F(StoreTest, RestoreAfterARestartReplaysOwnedProducts) {
  settings().store = StoreAnswer::Confirm;
  {
    auto store = open();
    store->purchase("Remove Ads");
    store->purchase("Pack1");
    // The block ends after this, destroying the first store, so whatever the second one knows must
    // come from the file.
    store->update(0);
  }
  // Both stores record into the same list, so the first one's purchases are dropped before the
  // replay is checked.
  events.clear();
  auto again = open();
  EXPECT_TRUE(again->isOwned("Remove Ads"));
  again->restore();
  again->update(0);
  // Pack1 was bought too but is not replayed, being a consumable. The owned product is reported
  // before the closing "restored".
  EXPECT_EQ(events, (std::vector<std::string>{"completed Remove Ads", "restored"}));
}

TEST_F(StoreTest, AnUnreadableFileIsKeptAsideAndNothingIsOwned) {
  testkit::writeFile(dir.file("store.json"), "{not json");
  auto store = open();
  EXPECT_FALSE(store->isOwned("Remove Ads"));
  EXPECT_TRUE(log.containsPart("kept aside"));
  bool aside = false;
  // The name has a varying tail after "corrupt-", so the folder is searched by prefix. rfind with
  // position 0 can match only at the start of the name.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside = aside || e.path().filename().string().rfind("store.json.corrupt-", 0) == 0;
  EXPECT_TRUE(aside);
}

TEST_F(StoreTest, RestoreBeforeInitialisationFails) {
  SandboxStore store(dir.file("store.json"));
  // Starts as true so that a store which sends no event at all fails the test as well.
  bool result = true;
  store.restoreCompleted.addListener([&](bool ok) { result = ok; });
  store.restore();
  store.update(0);
  EXPECT_FALSE(result);
}

TEST(ScriptedStoreTest, AnswersRequestsInOrder) {
  eng::platform::ScriptedStore store;
  std::vector<std::string> seen;
  store.completed.addListener([&](const std::string& id) { seen.push_back("completed " + id); });
  store.failed.addListener(
      [&](const std::string& id, const std::string& r) { seen.push_back("failed " + id + " " + r); });
  store.initialize(kCatalogue);
  store.purchase("Remove Ads");
  store.purchase("Pack1");
  // No update() is needed here: each call answers the oldest open request at once, so this one
  // completes Remove Ads and failNext() takes Pack1.
  store.completeNext();
  store.failNext();
  EXPECT_EQ(seen, (std::vector<std::string>{"completed Remove Ads", "failed Pack1 PaymentDeclined"}));
  EXPECT_TRUE(store.isOwned("Remove Ads"));
}

}  // namespace
