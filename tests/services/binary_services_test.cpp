// The front screens and store services through the executable, as a developer drives it with
// a scenario: the first run's profile typed into, the ways out of the main menu held as
// windowless runs hold them, the back key on Android, the daily reminder across going to the
// background, and the Stub Test scene reached by --test-mode.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/binary_run.h"
#include "tests/support/temp_dir.h"

namespace {

using testkit::Outcome;
using testkit::runZindrel;

// The JSON document a script's `dump` printed last.
nlohmann::json lastDump(const Outcome& r) {
  // A document starts at a brace alone on its line. Searching from the end picks the last such
  // line, so a script that dumps twice is judged by its second dump.
  const size_t at = r.out.rfind("\n{\n");
  if (at == std::string::npos) return {};
  const size_t end = r.out.find("\n}\n", at);
  // The slice runs from the opening brace through the newline after the closing one. For
  // "x\n{\n}\n", at is 1 and end is 3, so 4 characters are taken from index 2. Without exceptions,
  // broken text gives a discarded value, which fails is_object() just as the null returned above
  // does.
  return nlohmann::json::parse(r.out.substr(at + 1, end == std::string::npos ? std::string::npos : end - at + 2),
                               nullptr, false);
}
// An object that is absent from the dump counts as inactive, and so does a dump that could not be
// parsed. The first entry with the path decides.
bool activeInDump(const nlohmann::json& dump, const std::string& path) {
  if (!dump.is_object() || !dump.contains("objects")) return false;
  for (const auto& o : dump["objects"])
    if (o.value("path", "") == path) return o.value("activeInHierarchy", false);
  return false;
}
// Gives the game's own record from inside the save file, or a null when the file or the key is not
// there. Calling value() on a null throws, so a missing record cannot pass by way of the defaults.
nlohmann::json savedRecord(const testkit::TempDir& dir) {
  const auto doc = nlohmann::json::parse(testkit::readFile(dir.file("save.json")), nullptr, false);
  return doc.is_object() && doc.contains("qlx stub") ? doc["qlx stub"] : nlohmann::json();
}

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.zindrel.jetfighter";

TEST(BinaryServicesTest, TheFirstRunsProfileTakesATypedNameCutAtTwelveCharacters) {
  testkit::TempDir dir;
  // The typed name has 14 characters; the first 12 are MAVERICK_198, and the 6 and the X are
  // dropped.
  const Outcome r = runZindrel(dir, "--headless", "wait 3\ntype MAVERICK_1986X\nclick Profile/Panel/Next\nlog\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  // Analytics counts avatars from 1 while the record below counts from 0, so both lines speak of
  // the same avatar.
  EXPECT_TRUE(r.has("analytics: Profile -- Avatar Index = 1")) << r.out;
  const auto record = savedRecord(dir);
  EXPECT_EQ(record.value("name", ""), "MAVERICK_198");
  // The fallback is -1 because 0 is the expected index: a missing field must not look like the
  // first avatar.
  EXPECT_EQ(record.value("avatarIndex", -1), 0);
}

TEST(BinaryServicesTest, TheMainMenusWaysOutAreHeldAndLoggedWithoutAWindow) {
  testkit::TempDir dir;
  // A first run opens on the profile, so the script leaves it through Next before it clicks on the
  // main menu.
  const Outcome r = runZindrel(dir, "--headless",
                               "wait 3\nclick Profile/Panel/Next\nclick MainMenu/Like\nclick MainMenu/Share\n"
                               "click MainMenu/Rate\nlog\ndump\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(r.has("analytics: StubManager::facebook()"));
  EXPECT_TRUE(r.has("analytics: StubManager::share()"));
  EXPECT_TRUE(r.has("analytics: StubManager::manualRate() - Opted to rate at Level=1"));
  EXPECT_TRUE(r.has(std::string("Sharing: not shared without a window: ") + kStorePage)) << r.out;
  EXPECT_TRUE(r.has(std::string("Links: not opened without a window: ") + kStorePage)) << r.out;
  const auto dump = lastDump(r);
  ASSERT_TRUE(dump.is_object()) << r.out;
  // Like, Share and Rate each leave one request, hence three. A held request is still recorded,
  // which is how a windowless run shows what would have been opened.
  EXPECT_EQ(dump["outsideRequests"].size(), 3u) << dump["outsideRequests"].dump();
  // Rating counts as done once the player opts for it, even though the page itself was held.
  EXPECT_TRUE(savedRecord(dir).value("isRated", false));
}

struct BackKeyRun {
  const char* label;
  const char* platform;
  bool quitShown;
};
class BinaryBackKey : public ::testing::TestWithParam<BackKeyRun> {};

// Escape is tapped twice, so on Android this also shows that a second press does not close the
// dialog the first one opened.
TEST_P(BinaryBackKey, OpensTheQuitDialogOnAndroidOnly) {
  testkit::TempDir dir;
  const Outcome r = runZindrel(dir, std::string("--headless --platform ") + GetParam().platform,
                               "wait 3\nkey tap Escape\nwait 0.1\nkey tap Escape\nwait 0.1\ndump\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  // The failure message is cut to 3000 characters because a whole dump would drown the test's
  // output.
  EXPECT_EQ(activeInDump(lastDump(r), "Quit"), GetParam().quitShown) << r.out.substr(0, 3000);
}

// The last argument turns the label into the end of the test's name, such as .../Android, so
// labels must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Platforms, BinaryBackKey,
                         ::testing::Values(BackKeyRun{"Android", "android", true},
                                           BackKeyRun{"Desktop", "desktop", false}),
                         [](const ::testing::TestParamInfo<BackKeyRun>& i) { return std::string(i.param.label); });

TEST(BinaryServicesTest, GoingToTheBackgroundSchedulesTheReminderAndComingBackCancelsIt) {
  testkit::TempDir dir;
  const Outcome r = runZindrel(dir, "--headless", "wait 3\nlog\napp pause\nlog\napp resume\nlog\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  // 96000 s is 25 hours and 100 minutes: 90000 + 6000.
  const size_t scheduled = r.out.find("Local notification 1 scheduled in 96000 s, then daily: Zindrel - ");
  const size_t cancelled = r.out.find("Local notifications: 1 pending cancelled");
  ASSERT_NE(scheduled, std::string::npos) << r.out;
  ASSERT_NE(cancelled, std::string::npos) << r.out;
  // Both texts are in the same output, so only their positions prove that the cancelling came
  // after the scheduling.
  EXPECT_LT(scheduled, cancelled);
  const auto file = nlohmann::json::parse(testkit::readFile(dir.file("notifications.json")), nullptr, false);
  ASSERT_TRUE(file.is_object());
  // The file must be emptied too, not just the list in memory, or the next start would read a
  // reminder that was already cancelled.
  EXPECT_TRUE(file["pending"].empty());
}

TEST(BinaryServicesTest, AnUnreadableNotificationsFileIsKeptAsideAndTheGameGoesOn) {
  testkit::TempDir dir;
  // This is valid JSON with the wrong types, a string for a number and a number for a list, so a
  // check for syntax alone would let it through.
  testkit::writeFile(dir.file("notifications.json"), R"({"nextId": "x", "pending": 7})");
  const Outcome r = runZindrel(dir, "--headless", "wait 3\napp pause\nlog\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(r.has("scheduled in 96000 s")) << r.out;
  const auto file = nlohmann::json::parse(testkit::readFile(dir.file("notifications.json")), nullptr, false);
  ASSERT_TRUE(file.is_object());
  // One entry is the reminder scheduled by this run's pause; nothing of the old content is carried
  // into the new file.
  EXPECT_EQ(file["pending"].size(), 1u);
}

TEST(BinaryServicesTest, TestModeStubTestOpensTheSceneOnAFirstRunAndResetComesBackToIt) {
  testkit::TempDir dir;
  // The first dump shows the scene after the clicks, the second shows it after Reset. The final
  // wait gives the reset time to load the scene again.
  const Outcome r =
      runZindrel(dir, "--headless --test-mode stub_test",
                 "wait 3\nclick StubTest/Panel/CoinIncrementer\nclick StubTest/Panel/Share\n"
                 "click StubTest/Panel/AutoRate\nclick Rate/Panel/Later\nlog\ndump\nclick StubTest/Panel/Reset\n"
                 "wait 3\ndump\n");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_TRUE(r.has("\"scene\": \"Stub Test\"")) << r.out.substr(0, 3000);
  EXPECT_TRUE(r.has("analytics: StubManager::share()"));
  EXPECT_TRUE(r.has("analytics: Rate Popup - No, Level = 1"));
  // A fresh record holds 0.16 and the button adds 1, which the label shows in millions as $1.16M.
  EXPECT_TRUE(r.has("\"text\": \"$1.16M\"")) << "the coins label shows the new money";
  const auto after = lastDump(r);
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after.value("scene", ""), "Stub Test");
  // The expected value is a float widened to double, about 0.1599999964. A plain 0.16 would differ
  // by far more than the few last-place units EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(savedRecord(dir).value("totalCoins", 0.0), static_cast<double>(0.16f));  // a fresh record
}

}  // namespace
