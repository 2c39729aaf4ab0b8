// The shop: its labels and prices, and packs bought through the sandbox store's own dialog.
#include "src/menus/shop.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/save_store.h"
#include "engine/ui/ui_system.h"
#include "src/data/data_manager.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/welcome_back.h"
#include "src/services/iap_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace platform = eng::platform;

// The game with the desktop's sandbox store (its Confirm / Cancel dialog drawn in the world),
// the rest of the platform still the test doubles.
class ShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::services().purchasesImpl = std::make_unique<platform::SandboxStore>(dir.file("store.json"));
    platform::services().desktop = true;
    platform::settings().store = platform::StoreAnswer::Ask;
    run.boot();
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    WelcomeBack::instance->close(false);
    shop = Shop::instance.get();
    ASSERT_NE(shop, nullptr);
    shop->show();
    run.world.tick(1.0f / 60.0f);
  }
  platform::SandboxStore& store() { return dynamic_cast<platform::SandboxStore&>(platform::services().purchases()); }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  Data& data() { return DataManager::instance->data; }
  void click(eng::GameObject* go) {
    ASSERT_NE(go, nullptr);
    std::string error;
    ASSERT_TRUE(eng::ui::clickWidget(run.world, go, error)) << error;
  }
  void clickPack(int k) { click(&shop->packButton[k - 1]->gameObject()); }
  void answer(const char* button) {
    ASSERT_NE(store().askingFor(), nullptr);
    run.world.tick(1.0f / 60.0f);  // the dialog is drawn from the store's state once a frame
    click(run.world.findByPath(std::string("PlatformOverlay/Store/Panel/") + button));
    run.world.tick(1.0f / 60.0f);  // the store's answer arrives in the next frame
  }
  double savedMoney() { return (*eng::SaveStore(run.saveFile()).get(DataManager::key))["totalCoins"].get<double>(); }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  Shop* shop = nullptr;
};

TEST_F(ShopTest, EachPackShowsItsAmountAndTheStoresPrice) {
  const char* amounts[] = {"$2M", "$4M", "$8M", "$16M", "$32M", "$50M"};
  for (int k = 1; k <= Shop::kPacks; ++k) {
    EXPECT_EQ(shop->packText[k - 1]->text, amounts[k - 1]);
    EXPECT_EQ(shop->priceText[k - 1]->text, store().product("Pack" + std::to_string(k))->priceText);
  }
  EXPECT_EQ(shop->priceText[0]->text, "$0.99");

  // A store that has not answered yet: "…" until it does.
  platform::services().purchasesImpl = std::make_unique<platform::SandboxStore>(dir.file("other.json"));
  EXPECT_EQ(IapManager::instance->priceText("Pack1"), "\xE2\x80\xA6");
}

TEST_F(ShopTest, APackBoughtThroughTheStoreDialogPaysRemovesAdsAndClosesTheShop) {
  const double before = data().totalCoins;
  clickPack(1);
  EXPECT_TRUE(eng::analytics::sent("[IAP] IapManager::Pack1() - attempt to purchase"));
  ASSERT_NE(store().askingFor(), nullptr);
  EXPECT_EQ(store().askingFor()->id, "Pack1");
  EXPECT_TRUE(shop->isVisible);  // open while the store's dialog is up

  // Taps on another pack while the dialog is up start nothing (the dialog also covers them).
  shop->packButton[1]->onClick.invoke();
  EXPECT_EQ(store().askingFor()->id, "Pack1");
  audio().clear();
  answer("Confirm");

  EXPECT_EQ(data().totalCoins, before + 2.0);
  EXPECT_EQ(savedMoney(), before + 2.0);
  EXPECT_TRUE(data().iapData.adsBought);
  EXPECT_FALSE(shop->isVisible);
  EXPECT_TRUE(eng::analytics::sent("Shop::pack0 PurchaseSuccessful Callback()"));
  EXPECT_EQ(audio().count(eng::AudioEvent::Kind::OneShot, "buy"), 1);
  EXPECT_EQ(platform::services().alerts().pendingCount(), 0);  // no refusal over the dialog
}

TEST_F(ShopTest, ACancelledPurchaseAlertsAndPaysNothing) {
  const double before = data().totalCoins;
  clickPack(3);
  answer("Cancel");
  EXPECT_EQ(data().totalCoins, before);
  EXPECT_FALSE(data().iapData.adsBought);
  EXPECT_TRUE(shop->isVisible);
  const platform::Alert* a = platform::services().alerts().current();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title, "Purchased Failed");
  EXPECT_EQ(a->message, "The purchase of product Pack3 has failed.");
  EXPECT_EQ(platform::services().alerts().pendingCount(), 1);
}

TEST_F(ShopTest, AConsumablePackBoughtTwicePaysTwice) {
  const double before = data().totalCoins;
  clickPack(6);
  answer("Confirm");
  shop->show();
  run.world.tick(1.0f / 60.0f);
  clickPack(6);
  answer("Confirm");
  EXPECT_EQ(data().totalCoins, before + 100.0);
  EXPECT_EQ(eng::analytics::count("Shop::pack5 PurchaseSuccessful Callback()"), 2);
  EXPECT_EQ(platform::services().alerts().pendingCount(), 0);
}

TEST_F(ShopTest, APurchaseCompletedWhileTheShopIsClosedOrGoneIsStillPaid) {
  const double before = data().totalCoins;
  clickPack(2);
  shop->close(false);
  answer("Confirm");
  EXPECT_EQ(data().totalCoins, before + 4.0);
  EXPECT_FALSE(shop->isVisible);

  // Without the shop at all, the purchase manager pays by itself.
  IapManager::instance->Purchase("Pack4");
  run.world.destroy(&Shop::instance->gameObject());
  answer("Confirm");
  EXPECT_EQ(data().totalCoins, before + 4.0 + 16.0);
  EXPECT_EQ(savedMoney(), before + 20.0);
}

}  // namespace
