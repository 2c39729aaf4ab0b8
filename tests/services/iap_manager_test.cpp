// The purchase manager: what each store answer grants or tells the player, and ad removal that
// outlives a reset of the record and a restart of the game.
#include "src/services/iap_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "src/data/data_manager.h"
#include "src/menus/shop.h"
#include "src/services/stub_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace platform = eng::platform;

// Boots the whole game in a temporary directory with a scripted store. A purchase only leaves a
// request there; the test then answers it with completeNext() or failNext(), so the state between
// asking and answering can be examined.
class IapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    iap = StubManager::instance->iap.get();
    store = platform::testStore();
    // A fatal failure in SetUp keeps the test's body from running, so the cases use both pointers
    // without checking them again.
    ASSERT_TRUE(iap && store);
  }
  Data& data() { return DataManager::instance->data; }
  platform::AlertQueue& alerts() { return platform::services().alerts(); }

  testkit::TempDir dir;
  // Members are built in the order they are declared: the directory must exist before the run
  // takes its path, and both outlive the borrowed pointers below.
  testkit::GameRun run{dir.path()};
  IapManager* iap = nullptr;
  platform::ScriptedStore* store = nullptr;
  eng::LogCapture log;
};

TEST_F(IapTest, StartsThePlatformsPurchasingWithTheSevenProductsAndLogsTheirStoreData) {
  // Seven is Remove Ads plus Pack1 to Pack6.
  ASSERT_EQ(store->products().size(), 7u);
  // Ad removal is bought once and stays owned, which is what lets the store grant it again later.
  // The packs are used up and can be bought repeatedly.
  EXPECT_EQ(store->product("Remove Ads")->type, platform::ProductType::NonConsumable);
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(store->product("Pack" + std::to_string(k))->type, platform::ProductType::Consumable);
  // At boot (the fixture's log listens from before it).
  EXPECT_TRUE(log.contains("IapManager -- purchasing initialised = True"));
  EXPECT_TRUE(log.contains("Localized Price: $2.99"));
  EXPECT_TRUE(log.contains("Product Localized Title: $8M Cash"));
}

TEST_F(IapTest, BuyingPack3PaysEightAndRemovesInterstitials) {
  const double before = data().totalCoins;
  iap->pack3();
  EXPECT_TRUE(eng::analytics::sent("[IAP] IapManager::Pack3() - attempt to purchase"));
  store->completeNext();
  EXPECT_TRUE(log.contains("Product_Pack3 was purchased. The user should be granted it now."));
  // Money is counted in millions, so 8.0 is $8M. A pack also turns interstitials off, as the next
  // line checks.
  EXPECT_EQ(data().totalCoins, before + 8.0);
  EXPECT_TRUE(data().iapData.adsBought);
  // A new SaveStore reads the file from disk, which proves that the grant was saved as part of the
  // purchase, with no separate save by the test.
  auto saved = *eng::SaveStore(run.saveFile()).get(DataManager::key);
  EXPECT_TRUE(saved["iapData"]["adsBought"].get<bool>());
  EXPECT_EQ(saved["totalCoins"].get<double>(), before + 8.0);
}

TEST_F(IapTest, RemoveAdsChangesNoMoneyAndBuyingItTwiceNeverFails) {
  const double before = data().totalCoins;
  Shop::instance->show();
  iap->removeAds();
  store->completeNext();
  EXPECT_TRUE(log.contains("Product_Remove_Ads was purchased. The user should be granted it now."));
  EXPECT_TRUE(data().iapData.adsBought);
  EXPECT_EQ(data().totalCoins, before);
  EXPECT_TRUE(Shop::instance->isVisible);

  // Only the record's flag is cleared; the scripted store still counts the product as owned.
  data().iapData.adsBought = false;  // a record started afresh
  iap->removeAds();                  // owned in the store: granted without a second purchase
  EXPECT_TRUE(store->requests.empty());
  EXPECT_TRUE(data().iapData.adsBought);
  // The handler is called directly, since the scripted store granted the product instead of
  // refusing it. A duplicate of something owned must not alert the player.
  iap->OnPurchaseFailed("Remove Ads", platform::kDuplicateTransaction);  // a store that refuses it anyway
  EXPECT_EQ(alerts().pendingCount(), 0);
}

TEST_F(IapTest, OnePurchaseAtATime) {
  iap->pack1();
  iap->pack2();  // the store's dialog is still up for pack 1
  // The second purchase is turned away, not queued: after Pack1 completes, Pack2 has to be asked
  // for again, and then appears just once.
  EXPECT_EQ(store->requests, std::vector<std::string>{"Pack1"});
  EXPECT_TRUE(log.contains("IapManager -- the purchase of Pack1 is under way; Pack2 not started"));
  store->completeNext();
  iap->pack2();
  EXPECT_EQ(store->requests, std::vector<std::string>{"Pack2"});
}

// Every refusal of the store: one alert or one log line, nothing paid, and the next purchase
// can start.
struct RefusalCase {
  const char* reason;
  // True when the player gets an alert, false when the refusal is only logged.
  bool alerted;
};

// IapTest is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class Refusal : public IapTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, EndsInOneAlertOrOneLogLineAndPaysNothing) {
  const RefusalCase c = GetParam();
  const double before = data().totalCoins;
  iap->pack2();
  store->failNext(c.reason);
  EXPECT_EQ(data().totalCoins, before);
  EXPECT_FALSE(data().iapData.adsBought);
  EXPECT_EQ(alerts().pendingCount(), c.alerted ? 1 : 0);
  if (c.alerted) {
    EXPECT_EQ(alerts().current()->title, "Purchased Failed");
    EXPECT_EQ(alerts().current()->message, "The purchase of product Pack2 has failed.");
  }
  // A failure must clear the pending name just as a success does, or the pack2() below would be
  // refused as a purchase still under way.
  EXPECT_EQ(iap->pendingPurchase(), "");
  iap->pack2();
  // failNext() took the refused request off the list, so the one left is the new attempt.
  EXPECT_EQ(store->requests.size(), 1u);
}

// Only an already pending purchase stays silent. Cancelling by the player does raise the alert.
INSTANTIATE_TEST_SUITE_P(Reasons, Refusal,
                         ::testing::Values(RefusalCase{platform::kPurchasingUnavailable, true},
                                           RefusalCase{platform::kProductUnavailable, true},
                                           RefusalCase{platform::kExistingPurchasePending, false},
                                           RefusalCase{platform::kUserCancelled, true},
                                           RefusalCase{platform::kPaymentDeclined, true}));

TEST_F(IapTest, AnUnknownProductIsOnlyNotedAndAMissingNameIsAskedFor) {
  // A full copy of the data, so the comparison below catches a change to any field that Data's
  // equality covers, not just the money.
  const Data was = data();
  iap->OnPurchaseCompleted("Golden Plane");
  EXPECT_NE(std::find(iap->ownedProducts.begin(), iap->ownedProducts.end(), "Golden Plane"), iap->ownedProducts.end());
  EXPECT_EQ(data(), was);
  iap->Purchase("");
  ASSERT_NE(alerts().current(), nullptr);
  EXPECT_EQ(alerts().current()->title, "Alert");
  EXPECT_EQ(alerts().current()->message, "Please select a product.");
}

// ---------------------------------------------------------------------------------------------
// Ad removal with the sandbox store, whose ownership lasts in store.json.

class OwnedAdRemoval : public ::testing::Test {
 protected:
  // Call this before boot(), because purchasing is initialised during boot and ownership is read
  // from the store then. The services take ownership of the new store.
  static void useSandbox(const std::string& file) {
    platform::services().purchasesImpl = std::make_unique<platform::SandboxStore>(file);
  }
  testkit::TempDir dir;
};

TEST_F(OwnedAdRemoval, SurvivesAResetOfTheRecordAndARestartWithAFreshOne) {
  // Confirm lets the sandbox approve purchases without waiting for an answer. The setting is
  // shared by the whole process, so the test puts Ask back at its end.
  platform::settings().store = platform::StoreAnswer::Confirm;
  {
    // Each block is one life of the game: the run ends with its scope, and the next one starts
    // over the same directory.
    testkit::GameRun run(dir.path());
    useSandbox(dir.file("store.json"));
    run.boot();
    IapManager::instance->removeAds();
    // The sandbox answers by itself as time passes, so the test advances the clock where the
    // scripted store would need completeNext().
    run.advance(0.1);
    ASSERT_TRUE(DataManager::instance->data.iapData.adsBought);

    DataManager::instance->reset();  // a fresh record, and the boot scene again
    // Long enough for the boot scene to run again; the fresh record must get the flag back from
    // the store on the way.
    run.advance(2.5);
    EXPECT_TRUE(DataManager::instance->data.iapData.adsBought);
    EXPECT_TRUE((*eng::SaveStore(run.saveFile()).get(DataManager::key))["iapData"]["adsBought"].get<bool>());
  }
  std::filesystem::remove(dir.file("save.json"));  // a reinstall: the record is gone, the store remembers
  {
    testkit::GameRun run(dir.path());
    useSandbox(dir.file("store.json"));
    run.boot();
    // No purchase was made in this run, so the flag can only come from what the store file
    // remembers.
    EXPECT_TRUE(DataManager::instance->data.iapData.adsBought);
    EXPECT_NE(
        std::find(IapManager::instance->ownedProducts.begin(), IapManager::instance->ownedProducts.end(), "Remove Ads"),
        IapManager::instance->ownedProducts.end());

    // Restore replays it too, with nothing to pay.
    DataManager::instance->data.iapData.adsBought = false;
    // Taken before restoring, to show that a replayed product sets its flag without changing the
    // money.
    const double money = DataManager::instance->data.totalCoins;
    IapManager::instance->RestorePurchases();
    run.advance(0.1);
    EXPECT_TRUE(DataManager::instance->data.iapData.adsBought);
    EXPECT_EQ(DataManager::instance->data.totalCoins, money);
    EXPECT_EQ(platform::services().alerts().pendingCount(), 0);
  }
  platform::settings().store = platform::StoreAnswer::Ask;
}

TEST_F(OwnedAdRemoval, AStoreFileThatCannotBeReadIsKeptAsideAndTheGameStarts) {
  { std::ofstream(dir.file("store.json")) << "{ not json"; }
  eng::LogCapture log;
  testkit::GameRun run(dir.path());
  useSandbox(dir.file("store.json"));
  run.boot();
  // A store that cannot be read owns nothing, so the game starts with advertisements still on.
  EXPECT_FALSE(DataManager::instance->data.iapData.adsBought);
  int aside = 0;
  // The trailing dot matters: it counts names that extend store.json and leaves out store.json
  // itself, which may exist again by now.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("store.json.", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(platform::services().purchases().isInitialized());
}

}  // namespace
