// The main menu's six buttons, the profile (name, avatars, arrows, next) and the rate popup's
// accept path, driven as a player would: clicks routed through the UI, text typed into the
// focused field, the record read back from the save file.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/analytics.h"
#include "engine/core/game_object.h"
#include "engine/core/save_store.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "src/data/data_manager.h"
#include "src/menus/main_menu.h"
#include "src/menus/profile.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/welcome_back.h"
#include "src/services/stub_manager.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"

namespace {

using Kind = eng::AudioEvent::Kind;

// Each test boots the game on its own temporary folder. Sounds, analytics events, opened links and
// shares are recorded by test doubles, so a test can clear what the boot left behind and then
// check exactly what one click caused.
class FrontScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { run.boot(); }
  Data& data() { return DataManager::instance->data; }
  eng::NullAudioBackend& audio() { return *run.world.subsystem<eng::AudioSystem>().nullBackend(); }
  int taps() { return audio().count(Kind::OneShot, "tap"); }
  // Opens the save file through a new store, so the result is what was written out and not the
  // record in memory. The key must already have been saved, as the result of get is dereferenced
  // unchecked.
  nlohmann::json saved() {
    eng::SaveStore file(run.saveFile());
    return *file.get(DataManager::key);
  }
  // The click is routed through the UI and reports an error when it can't reach the button. A
  // failed ASSERT leaves only this helper; the calling test carries on.
  void click(const eng::Ref<eng::ui::Button>& b) {
    std::string error;
    ASSERT_TRUE(b) << "no such button";
    ASSERT_TRUE(eng::ui::clickWidget(run.world, &b->gameObject(), error)) << error;
  }
  // Posted text is handed over during a frame, so one tick follows before a test reads the field.
  void type(const std::string& text) {
    run.world.subsystem<eng::ui::UiSystem>().postText(text);
    run.world.tick(1.0f / 60);
  }

  // dir has to stay declared before run: run is built from its path, and members are destroyed in
  // reverse order, so the folder outlives the game using it.
  testkit::TempDir dir;
  testkit::GameRun run{dir.path()};
};

// --- Profile ------------------------------------------------------------------------------

TEST_F(FrontScreensTest, FirstRunNextWithoutTypingStoresPlayerAndTheFirstAvatar) {
  Profile& p = *Profile::instance.get();
  ASSERT_TRUE(p.isVisible);                // the first run opens it over the main menu
  EXPECT_TRUE(p.inputField->isFocused());  // the caret is in the name entry at once
  // Drops the sounds of the boot so that the tap count below belongs to this click alone.
  audio().clear();
  click(p.nextButton);
  EXPECT_FALSE(p.isVisible);
  EXPECT_EQ(p.inputField->text(), "PLAYER");
  EXPECT_EQ(data().name, "PLAYER");
  EXPECT_EQ(data().avatarIndex, 0);
  // The event counts avatars from one while the record counts from zero, so index 0 is sent as 1.
  EXPECT_TRUE(eng::analytics::sent("Profile -- Avatar Index = 1"));
  EXPECT_EQ(saved()["name"], "PLAYER");
  EXPECT_EQ(saved()["avatarIndex"], 0);
  EXPECT_EQ(taps(), 1);
}

TEST_F(FrontScreensTest, TheChosenAvatarIsTheOneWhoseToggleIsOnAndOnlyOneIsOn) {
  Profile& p = *Profile::instance.get();
  ASSERT_EQ(p.avatars.size(), 8u);
  // Avatar 6 (the seventh) lies past the visible part of the strip: scroll to it first.
  for (int i = 0; i < 5; ++i) p.scrollRight();
  // Five steps of twenty percent bring the strip to its end; the frame lets that take effect
  // before the click is routed.
  run.world.tick(1.0f / 60);
  std::string error;
  ASSERT_TRUE(eng::ui::clickWidget(run.world, p.avatars[6].get(), error)) << error;
  int on = 0;
  // All toggles are counted, not just the seventh, so an avatar left on from before would give 2.
  for (auto& a : p.avatars) on += a->getComponent<eng::ui::Toggle>()->isOn() ? 1 : 0;
  EXPECT_EQ(on, 1);
  click(p.nextButton);
  EXPECT_EQ(data().avatarIndex, 6);
  EXPECT_TRUE(eng::analytics::sent("Profile -- Avatar Index = 7"));
  EXPECT_EQ(saved()["avatarIndex"], 6);
}

struct NameCase {
  const char* label;
  const char* typed;
  const char* stored;
};

class ProfileNameTest : public FrontScreensTest, public ::testing::WithParamInterface<NameCase> {};

// Typing goes to the field that has focus from the first run, then Next stores the name. The
// expected text is checked in the memory record and again in the save file, where a character cut
// in half would show up.
TEST_P(ProfileNameTest, WhatIsTypedIsStoredByTheFieldsRules) {
  Profile& p = *Profile::instance.get();
  type(GetParam().typed);
  EXPECT_EQ(p.inputField->textComponent->text, p.inputField->text());  // shown as typed
  click(p.nextButton);
  EXPECT_EQ(data().name, GetParam().stored);
  const std::string onDisk = saved()["name"].get<std::string>();
  EXPECT_EQ(onDisk, GetParam().stored);
  EXPECT_EQ(eng::ui::utf8::count(onDisk), static_cast<int>(eng::ui::utf8::count(GetParam().stored)));
}

// The limit is twelve characters, not bytes: "Żółć-Łódź-Ør" is twelve although it takes more
// bytes, and twelve emoji are 48 bytes. Of an escape sequence only the control byte is dropped, so
// "[31m" stays as plain text. In the broken case \xc3 lacks its second byte and \xff can't occur
// in UTF-8, so both go and "Hawk" remains. \xc2\xa0 is a no-break space and is trimmed like a
// blank.
INSTANTIATE_TEST_SUITE_P(
    Profile, ProfileNameTest,
    ::testing::Values(NameCase{"FourteenCharactersKeepTheirFirstTwelve", "MAVERICK_1986X", "MAVERICK_198"},
                      NameCase{"MultiByteCountsCharactersNotBytes", "Żółć-Łódź-Ørsted", "Żółć-Łódź-Ør"},
                      NameCase{"FourByteCharactersAreNeverSplit", "😀😀😀😀😀😀😀😀😀😀😀😀😀", "😀😀😀😀😀😀😀😀😀😀😀😀"},
                      NameCase{"ControlCharactersAreRefused", "Ace\t\n\x1b[31mPilot", "Ace[31mPilot"},
                      NameCase{"BrokenUtf8IsRefused", "Ha\xc3wk\xff", "Hawk"},
                      NameCase{"BlanksOnlyCountAsEmpty", "     ", "PLAYER"},
                      NameCase{"BlanksAroundAreTrimmed", "  Viper \xc2\xa0", "Viper"}),
    [](const ::testing::TestParamInfo<NameCase>& i) { return std::string(i.param.label); });

// For blank input trimmedName gives an empty string; the PLAYER default in the cases above is put
// in after it. The wide space and the no-break space are several bytes long and have to be removed
// whole.
TEST(ProfileTrim, KeepsInnerBlanksAndNeverCutsACharacter) {
  EXPECT_EQ(Profile::trimmedName("  Red  Baron  "), "Red  Baron");
  EXPECT_EQ(Profile::trimmedName("\xe3\x80\x80Kōji\xe3\x80\x80"), "Kōji");  // wide spaces
  EXPECT_EQ(Profile::trimmedName(""), "");
  EXPECT_EQ(Profile::trimmedName(" \xc2\xa0 "), "");
}

// The arrows after some presses from the start: position, and each arrow's state and tint.
struct ArrowCase {
  const char* label;
  int rights, lefts;  // pressed in that order
  // In percent from 0 to 100, while the scroll rect's own position runs from 0 to 1.
  float percent;
  bool leftOn, rightOn;
};

class ProfileArrowsTest : public FrontScreensTest, public ::testing::WithParamInterface<ArrowCase> {};

// The tint sits on the button's first child, so the button needs at least one child and that child
// an Image.
float arrowAlpha(eng::ui::Button* b) {
  return b->transform().children().front()->gameObject().getComponent<eng::ui::Image>()->color.a;
}

TEST_P(ProfileArrowsTest, StepTwentyPercentAndDimAtTheEnds) {
  const ArrowCase& c = GetParam();
  Profile& p = *Profile::instance.get();
  // The handlers are invoked directly, which also reaches an arrow that is no longer interactable.
  // That way the step itself has to stop at the ends: eight rights must give 100, not 160.
  for (int i = 0; i < c.rights; ++i) p.rightButton->onClick.invoke();
  for (int i = 0; i < c.lefts; ++i) p.leftButton->onClick.invoke();
  EXPECT_FLOAT_EQ(p.scrollPercent, c.percent);
  EXPECT_NEAR(p.scrollRect->horizontalNormalizedPosition(), c.percent / 100.0f, 1e-4f);
  EXPECT_EQ(p.leftButton->interactable, c.leftOn);
  EXPECT_EQ(p.rightButton->interactable, c.rightOn);
  // 0.88 is the tint of a usable arrow, 0.45 that of a dimmed one.
  EXPECT_FLOAT_EQ(arrowAlpha(p.leftButton.get()), c.leftOn ? 0.88f : 0.45f);
  EXPECT_FLOAT_EQ(arrowAlpha(p.rightButton.get()), c.rightOn ? 0.88f : 0.45f);
}

// Rights are pressed before lefts: five rights and one left go 100, then 80, where both arrows are
// on again. Each end is tried both by reaching it and by pressing on past it.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileArrowsTest,
                         ::testing::Values(ArrowCase{"AtTheStart", 0, 0, 0, false, true},
                                           ArrowCase{"LeftAtTheStartStays", 0, 3, 0, false, true},
                                           ArrowCase{"OneRight", 1, 0, 20, true, true},
                                           ArrowCase{"FiveRightsReachTheEnd", 5, 0, 100, true, false},
                                           ArrowCase{"RightAtTheEndStays", 8, 0, 100, true, false},
                                           ArrowCase{"BackOneFromTheEnd", 5, 1, 80, true, true},
                                           ArrowCase{"AllTheWayBack", 5, 5, 0, false, true}),
                         [](const ::testing::TestParamInfo<ArrowCase>& i) { return std::string(i.param.label); });

// --- Main menu ----------------------------------------------------------------------------

struct OutCase {
  const char* label;
  // A pointer to member lets the table name a button before any menu exists; the test applies it
  // to the live instance.
  eng::Ref<eng::ui::Button> MainMenu::*button;
  std::vector<const char*> events;
  // A function for the same reason: the addresses held by StubManager are read only once the game
  // has booted.
  std::string (*opened)();  // the link, or "" for none
  bool shared;
};

std::string storePage() { return "https://play.google.com/store/apps/details?id=com.zindrel.jetfighter"; }
std::string makerPage() { return StubManager::instance->moreGamesUrl; }
std::string socialPage() { return StubManager::instance->facebookUrl; }
std::string videoPage() { return StubManager::instance->youtubeUrl; }
std::string none() { return ""; }

class MainMenuOutTest : public FrontScreensTest, public ::testing::WithParamInterface<OutCase> {
 protected:
  // The base has to boot first, because the instances exist only after it. The first run opens the
  // profile over the menu, so it is closed before a menu button can be clicked, and the recorded
  // sounds and events are cleared last.
  void SetUp() override {
    FrontScreensTest::SetUp();
    Profile::instance->close(false);
    run.world.tick(1.0f / 60);
    audio().clear();
    eng::analytics::clear();
  }
};

TEST_P(MainMenuOutTest, EachButtonReachesItsStoreServiceWithItsEventAndATap) {
  const OutCase& c = GetParam();
  ASSERT_TRUE(MainMenu::instance->isVisible);
  click(MainMenu::instance.get()->*(c.button));
  // The whole list is compared in order, so an extra or repeated event fails as well.
  EXPECT_EQ(eng::analytics::events(), std::vector<std::string>(c.events.begin(), c.events.end()));
  EXPECT_EQ(taps(), 1);
  auto* links = eng::platform::testLinks();
  const std::string want = c.opened();
  // An empty string stands for no link at all, so it is turned into an empty list and not a list
  // holding one empty link.
  EXPECT_EQ(links->opened, want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
  auto* sharing = eng::platform::testSharing();
  // The size is asserted first because the first share is read below.
  ASSERT_EQ(sharing->shared.size(), c.shared ? 1u : 0u);
  if (c.shared) {
    EXPECT_EQ(sharing->shared[0].text, storePage());
    EXPECT_EQ(sharing->shared[0].subject, "");
  }
}

// Sharing opens no link but passes on the store page as its text. More Games is the one entry with
// two events, the menu's own followed by the service's. The level in the rate event counts from
// one, so a new player's level 0 is sent as 1.
INSTANTIATE_TEST_SUITE_P(
    MainMenu, MainMenuOutTest,
    ::testing::Values(
        OutCase{
            "Rate", &MainMenu::rateButton, {"StubManager::manualRate() - Opted to rate at Level=1"}, storePage, false},
        OutCase{"Share", &MainMenu::shareButton, {"StubManager::share()"}, none, true},
        OutCase{"MoreGames",
                &MainMenu::moreGamesButton,
                {"MainMenu::moreGames()", "StubManager::moreGames()"},
                makerPage,
                false},
        OutCase{"Like", &MainMenu::likeButton, {"StubManager::facebook()"}, socialPage, false},
        OutCase{"Subscribe", &MainMenu::subscribeButton, {"StubManager::youtube()"}, videoPage, false}),
    [](const ::testing::TestParamInfo<OutCase>& i) { return std::string(i.param.label); });

TEST_F(FrontScreensTest, RatingFromTheMenuSavesIsRated) {
  Profile::instance->close(false);
  run.world.tick(1.0f / 60);
  click(MainMenu::instance->rateButton);
  EXPECT_TRUE(data().isRated);
  EXPECT_TRUE(saved()["isRated"].get<bool>());
}

TEST_F(FrontScreensTest, TheSettingsRateButtonRatesThroughTheStoreServices) {
  Profile::instance->close(false);
  Settings::instance->show();
  run.world.tick(1.0f / 60);
  audio().clear();
  eng::analytics::clear();
  click(Settings::instance->rateButton);
  // The same single event as from the menu's rate button, so both screens go through
  // StubManager::manualRate().
  EXPECT_EQ(eng::analytics::events(), std::vector<std::string>{"StubManager::manualRate() - Opted to rate at Level=1"});
  EXPECT_EQ(taps(), 1);
  EXPECT_TRUE(saved()["isRated"].get<bool>());
  EXPECT_EQ(eng::platform::testLinks()->opened, std::vector<std::string>{storePage()});
}

// --- Rate popup ---------------------------------------------------------------------------

TEST_F(FrontScreensTest, AcceptingTheRatingSavesItOpensTheStorePageAndIsNeverAskedAgain) {
  Profile::instance->close(false);
  // Level index 4 is reported as 5 in the popup's event.
  data().currentLevel = 4;
  Rate::instance->show();
  run.world.tick(1.0f / 60);
  audio().clear();
  eng::analytics::clear();
  click(Rate::instance->yesButton);
  EXPECT_FALSE(Rate::instance->isVisible);
  EXPECT_EQ(taps(), 1);
  EXPECT_EQ(eng::analytics::events(), std::vector<std::string>{"Rate Popup - Yes, Level = 5"});
  EXPECT_TRUE(saved()["isRated"].get<bool>());
  EXPECT_EQ(eng::platform::testLinks()->opened, std::vector<std::string>{storePage()});
  // The rating is now stored, so asking for the popup again has to leave it hidden.
  Rate::instance->show();
  EXPECT_FALSE(Rate::instance->isVisible);
}

}  // namespace
