// Scenario scripts: parsing, malformed lines, and running against a world.
#include "tools/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/held_requests.h"
#include "engine/platform/services.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "tests/support/temp_dir.h"
#include "tools/cli_options.h"
#include "tools/game_runner.h"

namespace {

// Parsing alone, without a world: the text becomes a list of commands, each with its argument or
// seconds and the line it came from.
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
  // `rfind` with position 0 matches only at the start, so the message must begin with the line
  // number.
  EXPECT_EQ(p.error.rfind("line 2:", 0), 0u) << p.error;
  // The good first line is dropped too: a script is taken whole or not at all, which lets a runner
  // refuse it before anything has happened.
  EXPECT_TRUE(p.commands.empty());
}
// Besides missing and surplus words, the cases refuse text that is a control character or not
// valid UTF-8, a picture that is not a PNG, and `.png` with no name before it.
INSTANTIATE_TEST_SUITE_P(Lines, MalformedScript,
                         ::testing::Values("wait", "wait soon", "wait -1", "key press W", "key down NoSuchKey",
                                           "key down", "click", "dump now", "jump 3", "type", "type \x01A",
                                           "type \xff\xfe", "app", "app sleep", "app pause now", "autopilot on", "shot",
                                           "shot picture.jpg", "shot .png"));

// Blanks around an argument are trimmed and those inside it stay, so the two blanks after `Zoë`
// survive while the last one goes. A file name may therefore contain blanks, and its extension may
// be in capitals.
TEST(ScriptParseTest, TypeKeepsInnerBlanksAndShotTakesTheFileName) {
  std::istringstream in("type  Zoë  the Ace \nshot /tmp/menu shot.PNG\napp pause\napp resume\nautopilot\n");
  const auto p = tools::parseScript(in);
  ASSERT_EQ(p.error, "");
  ASSERT_EQ(p.commands.size(), 5u);
  EXPECT_EQ(p.commands[0].arg, "Zoë  the Ace");
  EXPECT_EQ(p.commands[1].arg, "/tmp/menu shot.PNG");
  EXPECT_EQ(p.commands[2].kind, tools::ScriptCommand::Kind::AppPause);
  EXPECT_EQ(p.commands[3].kind, tools::ScriptCommand::Kind::AppResume);
  EXPECT_EQ(p.commands[4].kind, tools::ScriptCommand::Kind::Autopilot);
}

// Counts the frames in which W is reported as going down, which tells one tap from a key seen as
// pressed again on each frame.
struct Recorder : eng::Component {
  int downs = 0;
  void update() override {
    if (world().input().keyDown(eng::Key::W)) ++downs;
  }
};

// Runs a script whose last line fails, and checks both the world's state and the text written to
// the stream.
TEST(ScriptRunnerTest, DrivesTheWorldAndReportsWhatHappened) {
  eng::World world;
  auto* go = world.createObject("Canvas");
  // An inactive child, there to show that the dump lists objects that are switched off as well.
  world.createObject("Hidden", &go->transform())->setActive(false);
  auto* rec = go->addComponent<Recorder>();
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  // The console switch is global, so it is turned on again right after the run, before any check.
  eng::log::setConsoleEnabled(false);
  std::istringstream script("wait 2\nkey tap W\nlog\ndump\nclick Canvas/Missing\n");
  // Both messages are sent after the runner is made but before `run`, and the `log` command must
  // still print them, so collecting cannot begin only with the run.
  eng::log::info("before the log command");
  eng::analytics::customEvent("Some Event");
  const int rc = runner.run(script);
  eng::log::setConsoleEnabled(true);
  // A command that fails while running gives 1; a script that cannot be parsed gives 2.
  EXPECT_EQ(rc, 1);  // the click failed
  EXPECT_EQ(rec->downs, 1);
  // `wait 2` takes 120 frames of 1/60 s and the tap two more, one with the key down and one with
  // it up. The other commands, the failed click included, take no time.
  EXPECT_NEAR(world.time().time, 2.0 + 2.0 / 60, 1e-6);
  const std::string text = out.str();
  EXPECT_NE(text.find("log info: before the log command"), std::string::npos);
  EXPECT_NE(text.find("analytics: Some Event"), std::string::npos);
  EXPECT_NE(text.find("\"path\": \"Canvas/Hidden\""), std::string::npos);
  EXPECT_NE(text.find("\"Recorder\""), std::string::npos);
  EXPECT_NE(text.find("error: line 5: click Canvas/Missing: no object at this path"), std::string::npos);
}

// The bad second line must also keep the valid `wait 5` before it from running, so the clock still
// stands at 0.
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
  // Without this flag the test would pass when no object has the path, since the checks inside the
  // loop would simply not run.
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

namespace {

// Keeps the notifications in order, so a repeated or missing one shows up when the whole list is
// compared.
struct PauseListener : eng::Component {
  std::vector<bool> heard;
  void onApplicationPause(bool paused) override { heard.push_back(paused); }
};

// `type` goes through the UI system's text path into the focused field (the limit applies as
// it does to typing); with no focused field it is an error and the run goes on.
TEST(ScriptRunnerTest, TypesIntoTheFocusedFieldOnly) {
  // The first `type` comes before the click and fails; the click then gives the field the focus
  // for the second one. The run ends with 1 for the early failure although the later lines
  // succeed.
  eng::World world;
  auto* root = eng::ui::canvas(world, "Canvas");
  auto* field = eng::ui::inputField(root, "Name", "YOUR NAME", eng::ui::centered({400, 64}), 5);
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  // The runner leaves the click itself to this callback; here it goes to the UI, which is what
  // focuses the field.
  runner.setClicker([](eng::World& w, eng::GameObject* t, std::string& e) { return eng::ui::clickWidget(w, t, e); });
  std::istringstream script("wait 0.1\ntype Early\nclick Canvas/Name\ntype Zoë the Ace\n");
  EXPECT_EQ(runner.run(script), 1);
  EXPECT_NE(out.str().find("error: line 2: type: no input field has the focus"), std::string::npos) << out.str();
  // The limit of 5 counts characters, not bytes: Z, o, ë, the blank and t make five, although ë
  // takes two bytes in UTF-8.
  EXPECT_EQ(field->text(), "Zoë t");
  EXPECT_TRUE(field->isFocused());  // characters only: no Enter
}

// `app pause` / `app resume` reach every component once per change, as the window's focus does.
TEST(ScriptRunnerTest, AppPauseAndResumeReachEveryComponentOncePerChange) {
  // W is pressed and held before the script starts, so that leaving the application has a key to
  // let go.
  eng::World world;
  auto* a = world.createObject("A")->addComponent<PauseListener>();
  auto* b = world.createObject("B")->addComponent<PauseListener>();
  world.tick(1.0f / 60);
  world.input().postKey(eng::Key::W, true);
  world.tick(1.0f / 60);
  ASSERT_TRUE(world.input().key(eng::Key::W));
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  std::istringstream script("app pause\napp pause\nwait 0.1\napp resume\n");
  // The second `app pause` changes nothing: it is no error, and the listeners do not hear it.
  EXPECT_EQ(runner.run(script), 0);
  EXPECT_EQ(a->heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(b->heard, (std::vector<bool>{true, false}));
  EXPECT_FALSE(world.input().key(eng::Key::W));  // held keys are let go on leaving
}

// The same runner is used twice, first without the two callbacks and then with them. A missing
// callback fails its own line only, so both errors appear in one run.
TEST(ScriptRunnerTest, ShotAndAutopilotNeedTheirPiecesAndEngageOnce) {
  eng::World world;
  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  std::istringstream first("shot a.png\nautopilot\n");
  EXPECT_EQ(runner.run(first), 1);
  EXPECT_NE(out.str().find("error: line 1: shot a.png: no window to render in"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("error: line 2: autopilot:"), std::string::npos) << out.str();
  int engaged = 0;
  std::vector<std::string> shots;
  runner.setAutopilot([&](eng::World&) { ++engaged; });
  runner.setShooter([&](eng::World&, const std::string& path, std::string&) {
    shots.push_back(path);
    return true;
  });
  std::istringstream second("autopilot\nwait 0.1\nautopilot\nshot b.png\n");
  EXPECT_EQ(runner.run(second), 0);
  // The `autopilot` that failed in the first script does not count as engaged, so the second
  // script still engages it, and its repeated command is accepted without calling the callback
  // again.
  EXPECT_EQ(engaged, 1);
  EXPECT_EQ(shots, std::vector<std::string>{"b.png"});
}

// Finds an object's entry by its path. The result refers into `doc`, which must outlive it; for an
// unknown path it is a static null value, so the reference stays valid there too.
const nlohmann::ordered_json& entry(const nlohmann::ordered_json& doc, const std::string& path) {
  for (const auto& o : doc["objects"])
    if (o["path"] == path) return o;
  static const nlohmann::ordered_json none;
  return none;
}

// Poses, bodies, colliders and sounds; one-shots are those since the previous dump; the
// game's own header fields and the outside requests a windowless run held back are at the top.
TEST(DumpTest, ShowsPosesBodiesSoundsAndOnlyNewOneShots) {
  // Services made with `false` hold links back, so the `openUrl` below starts no browser and its
  // address can be read from the dump.
  eng::platform::ScopedServices services(eng::platform::makeDesktopServices(false));
  eng::World world;
  auto* go = world.createObject("Plane");
  go->transform().setPosition({1, 2, 3});
  auto* body = go->addComponent<eng::Rigidbody>();
  body->setMass(12.5f);
  body->setKinematic(true);
  go->addComponent<eng::BoxCollider>()->setTrigger(true);
  go->addComponent<eng::SphereCollider>();
  auto* src = go->addComponent<eng::AudioSource>();
  const auto clip = eng::AudioClip::create("engine", std::vector<float>(4410, 0.0f));
  src->setVolume(0.5f);
  world.tick(1.0f / 60);
  // Played before the runner exists, and still expected in its first dump.
  src->playOneShot(clip, 0.8f);
  services->links().openUrl("https://example.com/rate");

  std::ostringstream out;
  tools::ScriptRunner runner(world, out, 1.0f / 60);
  runner.setDumpHeader([](nlohmann::ordered_json& d) { d["uiLayer"] = "Main"; });
  std::istringstream script("dump\ndump\n");
  ASSERT_EQ(runner.run(script), 0);
  // Two documents, one after the other.
  const std::string text = out.str();
  // Only the outermost closing brace stands alone at the start of a line, as the nested ones are
  // indented. The pattern is three characters long, so adding 3 puts the split just after its line
  // break.
  const size_t split = text.find("\n}\n") + 3;
  const auto first = nlohmann::ordered_json::parse(text.substr(0, split));
  const auto second = nlohmann::ordered_json::parse(text.substr(split));

  EXPECT_EQ(first["timeScale"], 1.0);
  EXPECT_EQ(first["uiLayer"], "Main");
  ASSERT_EQ(first["oneShots"].size(), 1u);
  EXPECT_EQ(first["oneShots"][0]["object"], "Plane");
  EXPECT_EQ(first["oneShots"][0]["clip"], "engine");
  // The first dump used up the one-shot, so the second, with no sound played in between, lists
  // none.
  EXPECT_TRUE(second["oneShots"].empty());
  ASSERT_FALSE(first["outsideRequests"].empty());
  // The last entry is the one to check, since the held requests are shared by the process and
  // earlier tests may have left some.
  EXPECT_EQ(first["outsideRequests"].back()["address"], "https://example.com/rate");
  EXPECT_EQ(first["outsideRequests"].back()["kind"], "link");

  const auto& plane = entry(first, "Plane");
  EXPECT_EQ(plane["position"], nlohmann::ordered_json::array({1.0, 2.0, 3.0}));
  EXPECT_EQ(plane["rotation"], nlohmann::ordered_json::array({0.0, 0.0, 0.0}));
  EXPECT_EQ(plane["kinematic"], true);
  // 12.5 and 0.5 are exact in binary, so comparing a float that went through JSON with a double
  // literal is exact here.
  EXPECT_EQ(plane["mass"], 12.5);
  // The entries follow the order in which the colliders were added: the box is the trigger, the
  // sphere the solid one.
  EXPECT_EQ(plane["colliders"], nlohmann::ordered_json::array({"trigger", "solid"}));
  ASSERT_EQ(plane["audioSources"].size(), 1u);
  EXPECT_EQ(plane["audioSources"][0]["volume"], 0.5);
  // A one-shot does not make its source count as playing.
  EXPECT_EQ(plane["audioSources"][0]["playing"], false);
}

// A windowless run never hands a link or a share to an outside program: each is logged with
// its address and held for the dump.
TEST(HeldRequestsTest, WindowlessLinksAndSharesAreLoggedAndHeld) {
  eng::platform::ScopedServices services(eng::platform::makeDesktopServices(false));
  eng::World world;
  eng::LogCapture logs;
  // The list outlives single tests, so the checks count from its present size and not from zero.
  const size_t before = eng::platform::heldRequests().size();
  // A held link also returns false, so the caller learns that no page was opened.
  EXPECT_FALSE(services->links().openUrl("https://example.com/page"));
  EXPECT_FALSE(services->links().openUrl("file:///etc/passwd"));  // refused, not held
  services->sharing().shareText("https://example.com/app?id=zindrel");
  const auto& held = eng::platform::heldRequests();
  // Two more entries for three calls: the `file:` address must be missing, which also puts the
  // share right after the link.
  ASSERT_EQ(held.size(), before + 2);
  EXPECT_EQ(held[before].kind, "link");
  EXPECT_EQ(held[before + 1].kind, "share");
  EXPECT_EQ(held[before + 1].address, "https://example.com/app?id=zindrel");
  bool logged = false;
  for (const auto& l : logs.lines()) logged |= l.text == "Links: not opened without a window: https://example.com/page";
  EXPECT_TRUE(logged);
}

}  // namespace

namespace {

// The executable's runs pick the services by whether a player's window is there: only then
// do links go to an outside program.
TEST(HeldRequestsTest, EveryWindowlessRunModeHoldsLinks) {
  // The temporary data folder keeps these boots away from the player's real one.
  testkit::TempDir dir;
  // One set of flags for each way of running without a player's window. The named script and
  // picture need not exist, because the options are only parsed and the world booted.
  for (auto flags :
       {std::vector<std::string>{"--headless", "--run-for", "1"}, std::vector<std::string>{"--script", "x.txt"},
        std::vector<std::string>{"--screenshot", "x.png"}}) {
    // `bootWorld` changes the services of the whole process, so each pass has its own scope for
    // them.
    eng::platform::ScopedServices keep;
    eng::LogCapture quiet;
    flags.insert(flags.end(), {"--data-dir", dir.path()});
    const auto parsed = tools::parseCli(flags);
    ASSERT_EQ(parsed.error, "");
    eng::World world;
    tools::bootWorld(world, parsed.options);
    // The cast gives null for any other class, so this checks which kind of link service was
    // installed without opening a link.
    EXPECT_NE(dynamic_cast<eng::platform::HeldLinks*>(&eng::platform::services().links()), nullptr) << flags[0];
  }
  // The opposite case: with no flag but the data folder, a player's window is expected and the
  // links are the desktop's own.
  eng::platform::ScopedServices keep;
  eng::LogCapture quiet;
  eng::World world;
  tools::bootWorld(world, tools::parseCli({"--data-dir", dir.path()}).options);
  EXPECT_NE(dynamic_cast<eng::platform::DesktopLinks*>(&eng::platform::services().links()), nullptr);
}

}  // namespace
