// The money text every screen shows, and the small helpers beside it.
#include "src/menus/my_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "src/data/data.h"

namespace {

// Checks the money text through a table of amounts, each run as its own test case, and the
// rounding, colour and shuffle helpers through single tests. The table pins exact strings, so a
// change to the rounding or to the unit limits shows up as a failing amount. The shuffle test
// depends on the random seed set at its start.
struct MoneyCase {
  double value;
  const char* text;
};

class MoneyTextTest : public ::testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyTextTest, WritesTheShortForm) { EXPECT_EQ(MyUtils::toString(GetParam().value), GetParam().text); }

// The unit is chosen before rounding up, so 999999 becomes 999.999 thousands and reads 1000K, not
// 1M. Millions keep up to two decimals, while K, T and Q round up to whole numbers: 1001 gives 2K.
// Below 1000 the fraction is dropped.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyTextTest,
    ::testing::Values(MoneyCase{0, "0"}, MoneyCase{999, "999"}, MoneyCase{999.99, "999"}, MoneyCase{1000, "1K"},
                      MoneyCase{1001, "2K"}, MoneyCase{999999, "1000K"}, MoneyCase{1000000, "1M"},
                      MoneyCase{1500000, "1.5M"}, MoneyCase{1234567, "1.24M"}, MoneyCase{999999999, "1000M"},
                      MoneyCase{2000000.9, "2M"}, MoneyCase{1010000, "1.01M"}, MoneyCase{1000001, "1.01M"},
                      // Binary doubles: 1.1 x 100 is a hair above 110, so the ceiling gives 111.
                      MoneyCase{1100000, "1.11M"}, MoneyCase{2200000, "2.21M"}, MoneyCase{1500000000, "2T"},
                      MoneyCase{1000000000, "1T"}, MoneyCase{1000000000000, "1Q"}, MoneyCase{999999999999999, "1000Q"},
                      // Record amounts as the screens pass them: the starting money, a plane, a bonus.
                      MoneyCase{0.16f * Data::coinValue, "160K"}, MoneyCase{14.3 * Data::coinValue, "14.3M"},
                      MoneyCase{0.6 * Data::coinValue, "600K"}, MoneyCase{5.25 * Data::coinValue, "5.25M"},
                      // A negative amount: the sign before the text of its size.
                      MoneyCase{-1500000, "-1.5M"}, MoneyCase{-999, "-999"}, MoneyCase{-0.5, "0"}));

TEST(MoneyText, BeyondQuadrillionsLogsAndShowsThePlainNumber) {
  // Capturing starts before the call, or the message would be missed.
  eng::LogCapture log;
  EXPECT_EQ(MyUtils::toString(1e15), "1000000000000000");
  EXPECT_TRUE(log.contains("Out of Processing Power"));
}

TEST(MoneyText, RoundUpGoesTowardsPositiveInfinity) {
  EXPECT_EQ(MyUtils::RoundUp(1.231, 2), 1.24);
  EXPECT_EQ(MyUtils::RoundUp(2.0, 0), 2.0);
  // -123.9 hundredths go up to -123, towards zero.
  EXPECT_EQ(MyUtils::RoundUp(-1.239, 2), -1.23);
}

TEST(MoneyText, GetColorScalesFrom255AndNeverGivesZero) {
  const eng::Color c = MyUtils::getColor(255, 0, 128, 255);
  EXPECT_EQ(c.r, 1.0f);
  // A channel of 0 comes out as 1/255.
  EXPECT_EQ(c.g, 1.0f / 255.0f);
  EXPECT_EQ(c.b, 128.0f / 255.0f);
  EXPECT_EQ(c.a, 1.0f);
}

TEST(MoneyText, ShuffleReordersWithoutLosingAnything) {
  // A shuffle may return the starting order by chance; the fixed seed keeps the inequality below
  // repeatable.
  eng::random::seed(3);
  std::vector<int> list(20);
  std::iota(list.begin(), list.end(), 0);
  const auto original = list;
  MyUtils::Shuffle(list);
  EXPECT_NE(list, original);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, original);

  // Every element can end up first.
  std::vector<int> firsts(4, 0);
  for (int i = 0; i < 400; ++i) {
    std::vector<int> small{0, 1, 2, 3};
    MyUtils::Shuffle(small);
    ++firsts[static_cast<size_t>(small[0])];
  }
  // An even shuffle puts each value first about 100 times in 400, so 50 leaves wide room for
  // chance.
  for (int f : firsts) EXPECT_GT(f, 50);

  std::vector<int> one{7};
  MyUtils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
