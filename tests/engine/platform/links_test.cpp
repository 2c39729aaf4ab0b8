// Links are opened only over https, and never through a shell.
#include "engine/platform/links.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/log.h"

namespace {
using eng::platform::DesktopLinks;

// Checks which addresses the link opener accepts and what it hands to the process that opens them.
// SpawnLog stands in for the real spawner and records argument lists, so the two parameterised
// suites start no program. Refused addresses must leave that record empty and log a message, while
// accepted ones must leave exactly one call. The last test uses the real spawner by itself.
struct SpawnLog {
  std::vector<std::vector<std::string>> calls;
  // The returned function holds a pointer to this object, so the log must outlive the links built
  // with it; the tests declare it first. It reports success for whatever it is given.
  eng::platform::Spawner spawner() {
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return true;
    };
  }
};

class RefusedLinks : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedLinks, AreLoggedAndSpawnNothing) {
  eng::LogCapture log;
  SpawnLog spawned;
  DesktopLinks links(spawned.spawner());
  EXPECT_FALSE(links.openUrl(GetParam()));
  EXPECT_TRUE(spawned.calls.empty());
  EXPECT_TRUE(log.containsPart("refused"));
}

// Besides other schemes, the list covers an https address with a space or a line break inside, one
// with nothing after the slashes, and one whose leading dash could be read as an option.
INSTANTIATE_TEST_SUITE_P(Links, RefusedLinks,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "; rm -rf ~", "", "http://",
                                           "ftp://example.com/", "https://example.com/a b",
                                           "https://example.com/\n--new-window", "market:details?id=x",
                                           "-https://example.com", "http://example.com/",
                                           "market://details?id=com.zindrel.jetfighter", "https://"));

class AllowedLinks : public ::testing::TestWithParam<const char*> {};

TEST_P(AllowedLinks, RunXdgOpenWithTheAddressAsItsOnlyArgument) {
  eng::LogCapture log;
  SpawnLog spawned;
  DesktopLinks links(spawned.spawner());
  EXPECT_TRUE(links.openUrl(GetParam()));
  ASSERT_EQ(spawned.calls.size(), 1u);
  EXPECT_EQ(spawned.calls[0], (std::vector<std::string>{"xdg-open", GetParam()}));
}

// Characters special to a shell are accepted because the address travels as one argument. The
// scheme matches in capitals too, and the address is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(Links, AllowedLinks,
                         ::testing::Values("https://play.google.com/store/apps/details?id=com.zindrel.jetfighter",
                                           "https://example.com/?q=a;b&c=$(x)", "HTTPS://EXAMPLE.COM/"));

TEST(LinksSpawner, StartsARealProgramWithoutAShell) {
  // sh would expand the variable; a direct spawn passes it through untouched and exits 0.
  auto spawn = eng::platform::posixSpawner();
  EXPECT_TRUE(spawn({"true", "$(touch /tmp/zindrel-links-must-not-exist)"}));
  // A program that cannot be found has to show up in the return value.
  EXPECT_FALSE(spawn({"zindrel-no-such-program-anywhere"}));
  // The child runs on its own, so it gets 100 ms in which an expanded command would have created
  // the file.
  usleep(100000);
  EXPECT_NE(access("/tmp/zindrel-links-must-not-exist", F_OK), 0);
}

}  // namespace
