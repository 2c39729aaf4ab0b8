// Plane selection: browsing with the arrows and their dimming, buying (not enough money, the
// exact price, a double tap), choosing, the browsing position kept across visits, the rewarded
// bonus, and display models that only turn.
#include "src/menus/vehicle_selection.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/save_store.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/services.h"
#include "engine/render/camera.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/flight/fighter_center_control_system.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/shop.h"
#include "src/menus/top_bar_hud.h"
#include "src/menus/vehicle_selection_parts.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;
namespace ui = eng::ui;

class VehicleSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.boot();
    MainMenu::instance->close(false);
    Profile::instance->close(false);
    screen = VehicleSelection::instance.get();
    data = &DataManager::instance->data;
  }
  // Set the record or the browsing index before calling this if show() has to see them. Sounds and
  // events of the opening are dropped, so counts start from the test's first action.
  void open() {
    screen->show();
    run.world.tick(0.016f);  // first activation binds the buttons
    audio().clear();
    eng::analytics::clear();
  }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  // The dimming is read from the image on the button's first child, not from the button itself. A
  // button without such a child would crash here.
  float arrowAlpha(ui::Button* b) {
    return b->gameObject().transform().children().front()->gameObject().getComponent<ui::Image>()->color.a;
  }
  double savedCoins() {
    eng::SaveStore file(run.saveFile());
    return (*file.get(DataManager::key))["totalCoins"].get<double>();
  }
  // Gives the index of the one active model, or -1 if none or several are active, so comparing
  // with an index also proves the others are hidden. With planes 1 and 3 both active, count is 2
  // and the result is -1.
  int shown() {
    int which = -1, count = 0;
    for (size_t i = 0; i < screen->vehicles.size(); ++i)
      if (screen->vehicles[i]->activeSelf()) which = static_cast<int>(i), ++count;
    return count == 1 ? which : -1;
  }

  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
  VehicleSelection* screen = nullptr;
  Data* data = nullptr;
};

TEST_F(VehicleSelectionTest, TheArrowsWalkThePlanesAndAreDimAndInertAtTheEnds) {
  open();
  // Stops the test here if the number differs, since the loop and the price list below are written
  // for five planes.
  ASSERT_EQ(screen->vehicles.size(), 5u);
  EXPECT_EQ(shown(), 0);
  EXPECT_FALSE(screen->previousVehicleButton->interactable);
  EXPECT_FLOAT_EQ(arrowAlpha(screen->previousVehicleButton.get()), 0.45f);
  EXPECT_TRUE(screen->nextVehicleButton->interactable);
  EXPECT_TRUE(screen->selectButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->unlockButton->gameObject().activeSelf());
  EXPECT_EQ(screen->rewardText->text, "$600K");

  eng::LogCapture log;
  // Calling the method skips the button's interactable flag, so this checks that the method guards
  // the end of the row by itself.
  screen->previousVehicle();  // at the first plane: the event and line only
  EXPECT_TRUE(eng::analytics::sent("VehicleSelection::previousVehicle()"));
  EXPECT_TRUE(log.contains("VehicleSelection::previousVehcile()"));
  EXPECT_EQ(screen->tempVehicleIndex, 0);
  EXPECT_EQ(audio().count(Kind::OneShot, "tap"), 0);

  // Plane 0 is owned and shows no price, so plane i uses entry i - 1: plane 3 reads "$14.3M".
  const char* prices[] = {"$6.25M", "$10.75M", "$14.3M", "$18.7M"};
  for (int i = 1; i < 5; ++i) {
    screen->nextVehicleButton->onClick.invoke();
    EXPECT_EQ(shown(), i);
    EXPECT_TRUE(screen->unlockButton->gameObject().activeSelf());
    EXPECT_FALSE(screen->selectButton->gameObject().activeSelf());
    EXPECT_EQ(screen->unlockButtonText->text, prices[i - 1]);
    EXPECT_TRUE(screen->previousVehicleButton->interactable);
    EXPECT_FLOAT_EQ(arrowAlpha(screen->previousVehicleButton.get()), 0.88f);
  }
  EXPECT_TRUE(log.contains("VehicleSelection::nextVehcile()"));
  // One tap for each of the four moves; the refused step at the first plane added none, and
  // neither does the one past the last plane below.
  EXPECT_EQ(audio().count(Kind::OneShot, "tap"), 4);
  EXPECT_FALSE(screen->nextVehicleButton->interactable);
  EXPECT_FLOAT_EQ(arrowAlpha(screen->nextVehicleButton.get()), 0.45f);
  screen->nextVehicle();
  EXPECT_EQ(screen->tempVehicleIndex, 4);
  EXPECT_EQ(audio().count(Kind::OneShot, "tap"), 4);
}

TEST_F(VehicleSelectionTest, NotEnoughMoneySaysHowMuchIsMissingAndChangesNothing) {
  data->totalCoins = 1.0;
  open();
  screen->nextVehicle();
  // Browsing to plane 1 made its own tap and event, which are dropped so that only the refusal is
  // counted.
  eng::analytics::clear();
  audio().clear();
  screen->unlockButton->onClick.invoke();
  EXPECT_EQ(audio().count(Kind::OneShot, "locked"), 1);
  EXPECT_EQ(CustomMessage::instance->title->text, "NO MONEY");
  // The price less the balance: 6.25 - 1.0 = 5.25.
  EXPECT_EQ(CustomMessage::instance->text->text, "You need $5.25M more");
  EXPECT_TRUE(eng::analytics::sent("VehicleSelection::unlock() -- No money to buy vehicle (Index) = 1"));
  // Exact comparison is right here, because a refused purchase must not touch the balance at all.
  EXPECT_EQ(data->totalCoins, 1.0);
  EXPECT_FALSE(data->vehicles[1].isunlocked);
  EXPECT_EQ(data->currentVehicleIndex, 0);
}

TEST_F(VehicleSelectionTest, TheExactPriceBuysThePlaneOnceAndLeavesNothing) {
  data->totalCoins = 14.3;  // exactly the fourth plane's price
  open();
  screen->nextVehicle();
  screen->nextVehicle();
  screen->nextVehicle();
  // Drops the taps of the three arrow steps, since the check below expects no one-shot of any
  // name.
  audio().clear();
  eng::LogCapture log;
  screen->unlockButton->onClick.invoke();
  // The plane is already owned by now, so this call must neither charge again nor refuse for lack
  // of money.
  screen->unlock();  // a second tap before the buttons change on screen
  // Exactly zero, not nearly: the balance and the price must be the same double, and a price
  // rounded through float would leave a remainder or refuse the sale.
  EXPECT_EQ(data->totalCoins, 0.0);
  EXPECT_EQ(savedCoins(), 0.0);
  EXPECT_TRUE(data->vehicles[3].isunlocked);
  EXPECT_EQ(data->currentVehicleIndex, 3);
  EXPECT_TRUE(screen->selectButton->gameObject().activeSelf());
  EXPECT_FALSE(screen->unlockButton->gameObject().activeSelf());
  EXPECT_TRUE(log.contains("VehicleSelection - Vehicle unlocked"));
  EXPECT_EQ(log.count("VehicleSelection - Vehicle unlocked"), 1);
  EXPECT_TRUE(eng::analytics::sent("VehicleSelection::unlock() -- Vehicle unlocked, Vehicle Index = 3"));
  // Counting without a name covers every one-shot, so a "locked" sound from the second call would
  // fail here too.
  EXPECT_EQ(audio().count(Kind::OneShot), 0);  // no sound on this path
  EXPECT_TRUE(screen->isVisible);
}

// Two indices are kept apart: tempVehicleIndex is the plane being looked at, currentVehicleIndex
// the one to fly. Browsing to plane 2 and leaving moves only the first.
TEST_F(VehicleSelectionTest, BrowsingIsKeptAcrossAVisitWhileTheChosenPlaneStays) {
  open();
  screen->nextVehicle();
  screen->nextVehicle();
  Hud::instance->back();  // to the main menu
  EXPECT_FALSE(screen->isVisible);
  EXPECT_TRUE(MainMenu::instance->isVisible);
  MainMenu::instance->play();
  EXPECT_TRUE(screen->isVisible);
  EXPECT_EQ(screen->tempVehicleIndex, 2);
  EXPECT_EQ(shown(), 2);
  EXPECT_TRUE(screen->unlockButton->gameObject().activeSelf());
  EXPECT_EQ(data->currentVehicleIndex, 0);

  // Two steps back from plane 2 reach plane 0, the owned one, where the select button is offered.
  screen->previousVehicle();
  screen->previousVehicle();
  screen->selectButton->onClick.invoke();
  EXPECT_FALSE(screen->isVisible);
  EXPECT_TRUE(LevelSelection::instance->isVisible);
  EXPECT_EQ(data->currentVehicleIndex, 0);
}

TEST_F(VehicleSelectionTest, AWatchedAdvertisementPaysTheBonusOnceWithThePurchaseSound) {
  open();
  const double before = data->totalCoins;
  screen->rewardedButton->onClick.invoke();
  EXPECT_TRUE(eng::analytics::sent("[R-AD] VehicleSelection Rewarded Ad Request"));
  // Stands for the player watching to the end; the bonus is checked after the next frame.
  eng::platform::testAds()->complete();
  run.world.tick(0.016f);
  // Compared with a few units of rounding allowed, since the bonus need not be a whole number.
  EXPECT_DOUBLE_EQ(data->totalCoins, before + Data::rewardedCoins);
  EXPECT_DOUBLE_EQ(savedCoins(), before + Data::rewardedCoins);
  EXPECT_EQ(audio().count(Kind::OneShot, "buy"), 1);
  // Leaves a second of frames in which a repeated callback would pay again.
  run.world.advance(1.0);
  EXPECT_DOUBLE_EQ(data->totalCoins, before + Data::rewardedCoins);
}

TEST_F(VehicleSelectionTest, TheShopButtonOpensTheShop) {
  open();
  screen->shopButton->onClick.invoke();
  EXPECT_TRUE(Shop::instance->isVisible);
}

TEST_F(VehicleSelectionTest, ARepairedRecordStillShowsAPlaneItHas) {
  // Set before opening, because the index is brought into range on the way in: 9 becomes 4, the
  // last of five planes.
  screen->tempVehicleIndex = 9;  // taken from a record that was repaired since
  open();
  EXPECT_EQ(screen->tempVehicleIndex, 4);
  EXPECT_EQ(shown(), 4);
}

TEST_F(VehicleSelectionTest, TheDisplayModelsOnlyTurnAndNeverTakeTheCamera) {
  open();
  for (auto& v : screen->vehicles) {
    // With no rigidbody and no flight or control system on the model or its children, neither
    // physics nor player input can move it.
    EXPECT_EQ(v->getComponentInChildren<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(v->getComponentInChildren<Korvane::FighterGame::FighterSimpleFlightSystem>(), nullptr);
    EXPECT_EQ(v->getComponentInChildren<Korvane::FighterGame::FighterCenterControlSystem>(), nullptr);
    ASSERT_NE(v->getComponent<VehicleRotate>(), nullptr);
    EXPECT_EQ(v->getComponent<VehicleRotate>()->speed, 10.0f);
  }
  auto* cam = eng::Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_NE(cam->getComponent<SelectionCamera>(), nullptr);
  const eng::Vec3 camAt = cam->transform().position();
  const eng::Vec3 planeAt = screen->vehicles[0]->transform().position();
  // Position and rotation are copied before the run, so the later checks compare against the
  // starting pose.
  const eng::Quat turn0 = screen->vehicles[0]->transform().localRotation();
  // Held for exactly one frame and released after the tick, so that frame sees the key down.
  // Neither the camera nor the model may move because of it.
  run.world.input().postKey(eng::Key::V, true);
  run.world.tick(0.016f);
  run.world.input().postKey(eng::Key::V, false);
  run.advance(2.0);
  EXPECT_EQ(cam->transform().position(), camAt);
  EXPECT_EQ(screen->vehicles[0]->transform().position(), planeAt);
  // About 20 degrees of turn in two seconds.
  const float angle = glm::degrees(glm::angle(glm::inverse(turn0) * screen->vehicles[0]->transform().localRotation()));
  // A speed of 10 degrees a second over 2 seconds gives 20; the margin of one degree absorbs the
  // frame steps. The angle has no sign, so the direction of the turn is left to the next test.
  EXPECT_NEAR(angle, 20.0f, 1.0f);
}

// Needs only a bare world, with no booted game. Two switches on different axes and with opposite
// signs show that each acts on its own axis.
TEST(VehicleRotateTest, EachSwitchTurnsItsAxisAtTheSpeed) {
  eng::World w;
  auto* go = w.createObject("Model");
  auto* r = go->addComponent<VehicleRotate>();
  r->ForwardX = true;
  r->ReverseZ = true;
  w.tick(0.1f);  // the first frame starts it
  // Measured after the starting frame, so only the turn of the second tick is compared.
  const eng::Quat before = go->transform().localRotation();
  w.tick(0.1f);
  // At the default 10 degrees a second, 0.1 seconds turns 1 degree: plus on X, minus on Z.
  // Multiplying on the right applies the turns in the model's own axes, X before Z.
  const eng::Quat expected = before * eng::math::angleAxis(1.0f, {1, 0, 0}) * eng::math::angleAxis(-1.0f, {0, 0, 1});
  const eng::Quat got = go->transform().localRotation();
  // A quaternion and its negative are the same rotation, so the size of the dot product is
  // compared with 1 instead of the components.
  EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1.0f, 1e-5f);
}

}  // namespace
