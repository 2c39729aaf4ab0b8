// The stored value under "qlx stub": names, order and types of its properties, and reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/data/data_json.h"
#include "src/data/static_data.h"

namespace {

using eng::Json;

// Keys come out in the order the Json iterates them, so comparing the result with a list checks
// order as well as names, and a missing or extra property fails too.
std::vector<std::string> keysOf(const Json& j) {
  std::vector<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

// The record as AddStaticData fills it, with its level and vehicle lists in place; the tests below
// index into those lists.
Data builtIn() {
  Data d;
  StaticData::AddStaticData(d);
  return d;
}

TEST(SaveFormatTest, TwentyPropertiesInOrderWithTheirTypes) {
  const Json j = toJson(builtIn());
  EXPECT_EQ(keysOf(j), (std::vector<std::string>{"controlType",
                                                 "firstTime",
                                                 "userPrefs",
                                                 "xml",
                                                 "totalCoins",
                                                 "netWorth",
                                                 "coinsPerSecond",
                                                 "vehicles",
                                                 "levels",
                                                 "freeModeLevel",
                                                 "tempLevel",
                                                 "currentLevel",
                                                 "totalLevels",
                                                 "currentVehicleIndex",
                                                 "lockedMachineIndex",
                                                 "iapData",
                                                 "uiData",
                                                 "isRated",
                                                 "name",
                                                 "avatarIndex"}));
  EXPECT_TRUE(j["controlType"].is_number_integer());
  EXPECT_TRUE(j["firstTime"].is_boolean());
  EXPECT_TRUE(j["totalCoins"].is_number_float());
  // This is what 0.16 becomes when it is held in single precision and widened to double. The
  // comparison is exact, so writing 0.16 here would fail.
  EXPECT_EQ(j["totalCoins"].get<double>(), 0.1599999964237213);
  EXPECT_TRUE(j["currentLevel"].is_number_integer());
  EXPECT_TRUE(j["name"].is_string());
  EXPECT_EQ(keysOf(j["levels"][0]),
            (std::vector<std::string>{"id", "name", "time", "revivalChances", "reward", "type"}));
  // The free mode level is a single object rather than a list entry, yet must carry the same
  // properties in the same order.
  EXPECT_EQ(keysOf(j["freeModeLevel"]), keysOf(j["levels"][0]));
  EXPECT_EQ(j["freeModeLevel"]["type"], 1);
  // isAllUnlocked is one flag shared by the whole class, but it is still written inside each
  // vehicle's object.
  EXPECT_EQ(keysOf(j["vehicles"][0]), (std::vector<std::string>{"price", "isunlocked", "isAllUnlocked"}));
  EXPECT_EQ(keysOf(j["iapData"]), (std::vector<std::string>{"adsBought"}));
  EXPECT_EQ(keysOf(j["uiData"]), (std::vector<std::string>{"soundFlag", "musicFlag", "gameYellow", "gameYellowFade"}));
  EXPECT_EQ(keysOf(j["uiData"]["gameYellow"]), (std::vector<std::string>{"r", "g", "b", "a"}));
}

TEST(SaveFormatTest, ReadsBackEqualIncludingSinglePrecisionValues) {
  Data d = builtIn();
  d.controlType = ControlType::Tilt;
  d.tempLevel = d.levels[4];
  d.currentLevel = 4;
  d.name = "Zoë";
  d.avatarIndex = 6;
  d.iapData.adsBought = true;
  d.uiData.musicFlag = false;
  d.isRated = true;
  // Starts as a default Data, not from builtIn(), so the lists and values compared below must come
  // from the reading.
  Data back;
  std::string error;
  // Going through dump and parse tests the text form too, including the non-ASCII name and the
  // digits written for each number. A failed read stops the test here, since comparing the records
  // would then say nothing.
  ASSERT_TRUE(readData(Json::parse(toJson(d).dump()), back, error)) << error;
  EXPECT_EQ(back, d);
  EXPECT_EQ(back.levels[3].reward, d.levels[3].reward);
  // Exact on purpose: 0.967 has no exact binary form, so the text must keep enough digits for
  // narrowing to give back the very same float.
  EXPECT_EQ(back.uiData.gameYellow.r, 0.967f);
}

TEST(SaveFormatTest, UnknownPropertiesAreSkippedAndMissingOnesKeepTheirDefaults) {
  // Unknown properties sit at the top level and inside list elements, because skipping has to work
  // at both depths. The first vehicle leaves out both flags and the second gives them, which
  // separates defaults from values read.
  const Json j = Json::parse(R"({
    "bonusLevel": {"anything": [1, 2]},
    "totalCoins": 4.5,
    "vehicles": [{"price": 6.25, "spoiler": true}, {"price": 1, "isunlocked": false, "isAllUnlocked": true}],
    "levels": [{"id": 1, "name": "LEVEL 1", "extra": "x"}],
    "uiData": {"musicFlag": false},
    "name": "ACE"
  })");
  Data d;
  std::string error;
  ASSERT_TRUE(readData(j, d, error)) << error;
  EXPECT_EQ(d.totalCoins, 4.5);
  EXPECT_TRUE(d.vehicles[0].isunlocked);  // a plane without "isunlocked" is owned
  EXPECT_FALSE(d.vehicles[1].isunlocked);
  EXPECT_TRUE(Vehicle::isAllUnlocked);  // the class-wide flag follows the last plane read
  EXPECT_EQ(d.levels[0].time, 0);
  EXPECT_EQ(d.avatarIndex, 0);
  EXPECT_TRUE(d.uiData.soundFlag);  // missing: the default, on
  EXPECT_FALSE(d.uiData.musicFlag);
  // A default that is not zero, so a reader that cleared missing numbers would be caught here.
  EXPECT_EQ(d.lockedMachineIndex, 3);
  EXPECT_EQ(d.name, "ACE");
  // The flag is static and would otherwise stay true for later tests in the same process.
  Vehicle reset;  // every plane made clears it again
  EXPECT_FALSE(Vehicle::isAllUnlocked);
}

TEST(SaveFormatTest, AWholeNumberWrittenWithAPointStillReadsAsAnInteger) {
  Data d;
  std::string error;
  // Only a number without a fraction passes: 3.0 reads as 3, while 2.5 is among the refused values
  // below.
  ASSERT_TRUE(readData(Json::parse(R"({"currentLevel": 3.0})"), d, error)) << error;
  EXPECT_EQ(d.currentLevel, 3);
}

// The names text is searched for anywhere in the error, so the rest of the wording is free to
// change. Nested properties are given as a path with list positions counted from zero.
struct BadValue {
  const char* json;
  const char* names;  // the property the error must name
};

class UnreadableValueTest : public ::testing::TestWithParam<BadValue> {};

TEST_P(UnreadableValueTest, IsRefusedNamingTheProperty) {
  Data d;
  d.name = "untouched";
  std::string error;
  EXPECT_FALSE(readData(Json::parse(GetParam().json), d, error));
  EXPECT_NE(error.find(GetParam().names), std::string::npos) << error;
  EXPECT_EQ(d.name, "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    WrongTypes, UnreadableValueTest,
    ::testing::Values(BadValue{R"(42)", "value"}, BadValue{R"("a record")", "value"}, BadValue{R"([1, 2])", "value"},
                      BadValue{R"({"totalCoins": "lots"})", "totalCoins"}, BadValue{R"({"firstTime": 1})", "firstTime"},
                      BadValue{R"({"currentLevel": 2.5})", "currentLevel"},
                      BadValue{R"({"currentLevel": 5000000000})", "currentLevel"},
                      BadValue{R"({"levels": {"id": 1}})", "levels"},
                      BadValue{R"({"levels": [{"id": 1}, {"reward": "x"}]})", "levels[1].reward"},
                      BadValue{R"({"levels": [{"reward": 1e39}]})", "levels[0].reward"},
                      BadValue{R"({"vehicles": [{"isunlocked": "yes"}]})", "vehicles[0].isunlocked"},
                      BadValue{R"({"tempLevel": null})", "tempLevel"},
                      BadValue{R"({"uiData": {"gameYellow": {"r": "bright"}}})", "uiData.gameYellow.r"},
                      BadValue{R"({"name": 7})", "name"}));

}  // namespace
