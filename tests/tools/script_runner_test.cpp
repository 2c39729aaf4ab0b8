// Scenario scripts: parsing, malformed lines, and running against a world.
#include "tools/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace {

TEST(ScriptParseTest, ReadsEveryCommandAndSkipsComments) {
  std::istringstream in(
      "# a comment\n\nwait 1.5\nkey down W\nkey up W\nkey tap Escape\nclick Canvas/Menu/Play\ndump\nlog\n");
  const auto p = tools::parseScript(in);
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 7u);
  EXPECT_DOUBLE_EQ(p.commands[0].seconds, 1.5);
  EXPECT_EQ(p.commands[0].line, 3);
  EXPECT_EQ(p.commands[4].arg, "Canvas/Menu/Play");
}

class MalformedScript : public ::testing::TestWithParam<const char*> {};
TEST_P(MalformedScript, StopsWithTheLineNumber) {
  std::istringstream in(std::string("wait 1\n") + GetParam() + "\n");
  const auto p = tools::parseScript(in);
  EXPECT_EQ(p.error.rfind("line 2:", 0), 0u) << p.error;
  EXPECT_TRUE(p.commands.empty());
}
INSTANTIATE_TEST_SUITE_P(Lines, MalformedScript,
                         ::testing::Values("wait", "wait soon", "wait -1", "key press W", "key down NoSuchKey",
                                           "key down", "click", "dump now", "jump 3"));

struct Recorder : eng::Component {
  int downs = 0;
  void update() override {
    if (world().input().keyDown(eng::Key::W)) ++downs;
  }
};

TEST(ScriptRunnerTest, DrivesTheWorldAndReportsWhatHappened) {
  eng::World world;
  auto* go = world.createObject("Canvas");
  world.createObject("Hidden", &go->transform())->setActive(false);
  auto* rec = go->addComponent<Recorder>();
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  eng::log::setConsoleEnabled(false);
  std::istringstream script("wait 2\nkey tap W\nlog\ndump\nclick Canvas/Missing\n");
  eng::log::info("before the log command");
  eng::analytics::customEvent("Some Event");
  const int rc = runner.run(script);
  eng::log::setConsoleEnabled(true);
  EXPECT_EQ(rc, 1);  // the click failed
  EXPECT_EQ(rec->downs, 1);
  EXPECT_NEAR(world.time().time, 2.0 + 2.0 / 60, 1e-6);
  const std::string text = out.str();
  EXPECT_NE(text.find("log info: before the log command"), std::string::npos);
  EXPECT_NE(text.find("analytics: Some Event"), std::string::npos);
  EXPECT_NE(text.find("\"path\": \"Canvas/Hidden\""), std::string::npos);
  EXPECT_NE(text.find("\"Recorder\""), std::string::npos);
  EXPECT_NE(text.find("error: line 5: click Canvas/Missing: no object at this path"), std::string::npos);
}

TEST(ScriptRunnerTest, MalformedScriptRunsNothing) {
  eng::World world;
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  std::istringstream script("wait 5\nfly away\n");
  EXPECT_EQ(runner.run(script), 2);
  EXPECT_EQ(world.time().time, 0.0);
  EXPECT_NE(out.str().find("line 2"), std::string::npos);
}

}  // namespace

namespace {

// Widgets add their details to their object's entry while the component names are gathered.
TEST(DumpTest, ListsWidgetDetailsBesideComponentNames) {
  eng::World world;
  auto* canvas = eng::ui::canvas(world, "Canvas");
  eng::ui::label(canvas, "Title", "HELLO", eng::ui::centered({200, 50}));
  const auto doc = tools::dumpWorld(world);
  bool found = false;
  for (const auto& o : doc["objects"])
    if (o["path"] == "Canvas/Title") {
      found = true;
      EXPECT_EQ(o["text"], "HELLO");
      ASSERT_TRUE(o["components"].is_array());
      EXPECT_NE(std::find(o["components"].begin(), o["components"].end(), "Text"), o["components"].end());
    }
  EXPECT_TRUE(found);
}

}  // namespace
