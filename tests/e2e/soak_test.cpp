// The soak: one game session, many attempts across every level and the free mode, flown by the
// autopilot or by random keys, with random presses of the in-level pause button, Escape and
// focus losses (at any moment: the cover, the fade, the tutorial, an ending) and of the pause
// dialog's resume, restart and home buttons, all through the real UI. After every frame: money
// never negative, every long-lived manager and screen exactly once, whenever the save file
// changes it reads back as a record equal to the live one, no completion paid twice or lost,
// time frozen only under the pause dialog (or an alert or advertisement that freezes it), and
// the countdown never ticking twice within a second. Under the sanitizer build the same run
// also finds memory faults and leaks.
//
//   ZINDREL_SOAK_ATTEMPTS=50 build/tests/test_e2e --gtest_filter='Soak*'   (default 200, and 20 in
//                                                                         the sanitizer build)
//   ZINDREL_SOAK_SEED=n                                                     (default 2024)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/analytics.h"
#include "engine/core/log.h"
#include "engine/core/sanitizer.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "src/app/fm_sprite_manager.h"
#include "src/app/sound_manager.h"
#include "src/app/ui_manager.h"
#include "src/data/data_manager.h"
#include "src/level/game_controller.h"
#include "src/level/game_manager.h"
#include "src/level/game_view.h"
#include "src/level/tutorial_manager.h"
#include "src/menus/custom_message.h"
#include "src/menus/level_selection.h"
#include "src/menus/main_menu.h"
#include "src/menus/pause.h"
#include "src/menus/profile.h"
#include "src/menus/quit.h"
#include "src/menus/rate.h"
#include "src/menus/settings.h"
#include "src/menus/shop.h"
#include "src/menus/vehicle_selection.h"
#include "src/menus/welcome_back.h"
#include "src/services/ad_manager.h"
#include "src/services/ad_overlay.h"
#include "src/services/iap_manager.h"
#include "src/services/stub_manager.h"
#include "tests/e2e/e2e_session.h"
#include "tools/autopilot/autopilot.h"
#include "tools/level_starter.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The sanitizer build runs the game many times slower: a shorter soak there still finds
// memory faults and leaks, the full one runs in the optimised build.
constexpr long kDefaultAttempts = eng::kAddressSanitizer ? 20 : 200;

long envNumber(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

template <class... T>
std::string managersNotOnce(eng::World& w) {
  std::string out;
  auto check = [&](const char* name, size_t n) {
    if (n != 1) out += std::string(name) + " x" + std::to_string(n) + " ";
  };
  (check(typeid(T).name(), w.findObjectsOfType<T>(true).size()), ...);
  return out;
}

class Soak : public testing::Test {
 protected:
  Soak() : s(static_cast<std::uint64_t>(envNumber("ZINDREL_SOAK_SEED", 2024))) {
    // The record as booted is on disk already; from here on every change of the file is a save.
    std::error_code ec;
    lastStamp = std::filesystem::last_write_time(savePath(), ec);
    lastSize = std::filesystem::file_size(savePath(), ec);
  }
  std::filesystem::path savePath() const { return std::filesystem::path(s.dir()) / "save.json"; }

  GameController* controller() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->controller.get() : nullptr;
  }
  bool playing() {
    GameController* gc = controller();
    return gc && gc->attemptRunning() && gc->state == LevelState::Playing && !s.world().sceneLoadPending();
  }
  bool inMenu() { return s.world().activeSceneName() == "Menu" && !s.world().sceneLoadPending(); }

  // One frame, then the checks that must hold after every frame.
  void frame() {
    s.world().tick(kDt);
    ++frames;
    checkPlay();
    if (s.data().totalCoins < 0) ADD_FAILURE() << "money went negative: " << s.data().totalCoins;
    if (frames % 30 == 0) {
      const std::string twice =
          managersNotOnce<DataManager, StubManager, AdManager, IapManager, FMSpriteManager, SoundManager, UIManager,
                          GameManager, GameView, TutorialManager, CustomMessage, Profile, MainMenu, WelcomeBack,
                          VehicleSelection, LevelSelection, Settings, Rate, AdOverlay, Pause, Quit, Shop>(s.world());
      if (!twice.empty()) ADD_FAILURE() << "managers not exactly once: " << twice;
    }
    checkSave();
  }

  static bool adHoldsTheGame() {
    auto* sm = StubManager::instance.get();
    auto* ads = sm ? sm->ads.get() : nullptr;
    return ads && ads->holdsGame();
  }

  // Completions against payments, frozen time, and one countdown.
  void checkPlay() {
    const auto& events = eng::analytics::events();
    for (; scannedEvents < events.size(); ++scannedEvents) {
      const std::string& e = events[scannedEvents];
      if (e.rfind("GameController -- Level = ", 0) == 0 && e.size() > 8 && e.compare(e.size() - 8, 8, "Complete") == 0)
        ++completions;
    }
    const auto& lines = log.lines();
    for (; scannedLines < lines.size(); ++scannedLines)
      if (lines[scannedLines].text == "levelUp") ++payments;
    if (payments > completions) ADD_FAILURE() << "paid " << payments << " times for " << completions << " completions";
    GameController* gc = controller();
    if (gc && !gc->completionPending() && gc->state != LevelState::Completed && payments != completions)
      ADD_FAILURE() << "a completion was lost: " << completions << " completions, " << payments << " paid";

    if (s.world().time().timeScale == 0.0f) {
      const bool frozenByAScreen = (Pause::instance && Pause::instance->isVisible) ||
                                   (CustomMessage::instance && CustomMessage::instance->gameObject().activeSelf()) ||
                                   (AdOverlay::instance && AdOverlay::instance->gameObject().activeSelf()) ||
                                   adHoldsTheGame();
      if (!frozenByAScreen) ADD_FAILURE() << "time frozen with no pause dialog (frame " << frames << ")";
    }

    // The countdown: a tick a second, never two within one (a tick left behind by an earlier
    // attempt would count beside the new one).
    if (gc) {
      const double now = s.world().time().time;
      if (gc->time > lastCountdown) {
        lastTickAt = -1;  // a new countdown (or a revival's time)
      } else if (gc->time < lastCountdown) {
        // A fall of more than one is the next attempt's countdown starting lower.
        if (lastCountdown - gc->time > 1)
          lastTickAt = -1;
        else if (lastTickAt >= 0 && now - lastTickAt < 0.9)
          ADD_FAILURE() << "two countdown ticks within " << now - lastTickAt << " s";
        lastTickAt = now;
      }
      lastCountdown = gc->time;
    }
  }

  // Escape or a focus loss at a random moment; a pause dialog that opens is left after a
  // while with Escape again (or the focus coming back leaves it up, as it should).
  void poke() {
    const bool focus = unit01(rng) < 0.4f;
    const bool wasShown = Pause::instance && Pause::instance->isVisible;
    if (focus) {
      s.world().applicationPause(true);
      ++focusLosses;
    } else {
      s.world().input().postKey(eng::Key::Escape, true);
      ++escapes;
    }
    frame();
    if (focus)
      s.world().applicationPause(false);
    else
      s.world().input().postKey(eng::Key::Escape, false);
    frame();
    Pause* pause = Pause::instance.get();
    if (!pause || !pause->isVisible || wasShown) return;
    const int wait = static_cast<int>(unit01(rng) * 60.0f);
    for (int i = 0; i < wait; ++i) frame();
    s.world().input().postKey(eng::Key::Escape, true);
    frame();
    s.world().input().postKey(eng::Key::Escape, false);
    frame();
    if (pause->isVisible) ADD_FAILURE() << "Escape did not resume from the pause dialog";
  }
  // Now and then, whatever the game is doing.
  void maybePoke() {
    if (unit01(rng) < 0.002f) poke();
  }

  void checkSave() {
    std::error_code ec;
    const auto path = savePath();
    const auto stamp = std::filesystem::last_write_time(path, ec);
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || (stamp == lastStamp && size == lastSize)) return;
    lastStamp = stamp;
    lastSize = size;
    ++saves;
    const std::optional<Data> saved = s.savedRecord();
    if (!saved)
      ADD_FAILURE() << "the saved record cannot be read back (save " << saves << ")";
    else if (!(*saved == s.data()))
      ADD_FAILURE() << "the saved record differs from the live one (save " << saves << ")";
  }

  bool click(eng::ui::Selectable* b) {
    if (!b || !eng::ui::clickProblem(s.world(), &b->gameObject()).empty()) return false;
    std::string error;
    const bool ok = eng::ui::clickWidget(s.world(), &b->gameObject(), error, kDt);
    frames += 2;
    checkSave();
    EXPECT_TRUE(ok) << error;
    return ok;
  }

  // A player answers the rating prompt before flying on ("later"): it can open over the next
  // level when that is launched within the second after level selection comes up.
  void dismissPopups() {
    if (Rate* rate = Rate::instance.get(); rate && rate->isVisible) click(rate->laterButton.get());
  }

  // Random keys held for random spans: the keyboard provider flies the plane.
  void randomKeys() {
    static constexpr eng::Key kKeys[] = {eng::Key::W, eng::Key::S, eng::Key::A, eng::Key::D,
                                         eng::Key::I, eng::Key::K, eng::Key::J, eng::Key::L};
    std::uniform_int_distribution<int> pick(0, 7);
    const eng::Key k = kKeys[pick(rng)];
    s.world().input().postKey(k, !s.world().input().key(k));
  }

  eng::LogCapture log;
  e2e::Session s;
  std::mt19937 rng{static_cast<unsigned>(envNumber("ZINDREL_SOAK_SEED", 2024))};
  long frames = 0;
  int saves = 0;
  std::filesystem::file_time_type lastStamp{};
  std::uintmax_t lastSize = 0;
  std::uniform_real_distribution<float> unit01{0.0f, 1.0f};
  size_t scannedEvents = 0, scannedLines = 0;
  int completions = 0, payments = 0, escapes = 0, focusLosses = 0;
  int lastCountdown = 0;
  double lastTickAt = -1;
};

TEST_F(Soak, RandomAttemptsAcrossEveryLevelKeepTheRecordAndTheManagersSound) {
  const long attempts = envNumber("ZINDREL_SOAK_ATTEMPTS", kDefaultAttempts);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> levelPick(0, 10);  // 0: free mode
  int counts[5] = {};                                   // by LevelState
  int pauses = 0, restarts = 0, homes = 0, started = 0;

  for (int a = 0; a < attempts;) {
    // From the menus: launch the way level selection does.
    for (int i = 0; i < 60 * 20 && !inMenu(); ++i) frame();
    ASSERT_TRUE(inMenu()) << "never back in the menus before attempt " << a;
    const int level = levelPick(rng);
    eng::Ref<tools::CommandLineLevelStarter> starter(tools::addLevelStarter(s.world(), level));
    for (int i = 0; i < 60 * 20 && (starter || !playing()); ++i) {
      frame();
      maybePoke();  // the loading cover and the fade
    }
    ASSERT_TRUE(playing()) << "level " << level << " never started (attempt " << a << ")";
    ++started;
    if (std::getenv("ZINDREL_SOAK_VERBOSE")) std::fprintf(stderr, "soak: attempt %d, level %d\n", a, level);

    // One attempt (a restart starts another in the same scene): the autopilot on the course,
    // the autopilot circling until the countdown runs out, or random keys; ended by the game,
    // by home, or by a restart.
    const float mode = unit(rng);
    const bool loiter = mode < 0.1f;
    const bool autopilot = mode < 0.55f;
    // Random keys mostly crash soon; now and then they last until the countdown runs out.
    const float u = unit(rng);
    const double cut = s.world().time().time + (loiter      ? 400.0
                                                : autopilot ? 40.0 + 160.0 * u
                                                            : 5.0 + 160.0 * u * u * u);
    const float pausesPerFrame = loiter ? 0.0001f : autopilot ? 0.0008f : 0.003f;
    eng::Ref<tools::Autopilot> pilot;
    bool left = false;
    while (!left) {
      frame();
      GameController* gc = controller();
      ASSERT_TRUE(gc);
      if (!gc->attemptRunning() || gc->state != LevelState::Playing) {
        if (gc->state != LevelState::Playing) ++counts[static_cast<int>(gc->state)];
        // The game ends it: level selection (or, out of the area, the same level again).
        const LevelState ended = gc->state;
        for (int i = 0; i < 60 * 15 && !(inMenu() || (ended == LevelState::OutOfArea && playing())); ++i) {
          frame();
          maybePoke();  // an ending under way
        }
        ASSERT_TRUE(inMenu() || playing()) << "attempt " << a << " ended " << static_cast<int>(ended) << " and stuck";
        ++a;
        if (playing()) continue;  // restarted after leaving the area: a new attempt goes on
        left = true;
        break;
      }
      dismissPopups();
      maybePoke();  // play, the tutorial, the second after the last gate
      if (autopilot && !pilot)
        if ((pilot = tools::engageAutopilot(s.world()))) pilot->tuning.loiter = loiter;
      if (!autopilot && unit(rng) < 0.05f) randomKeys();
      const bool timeUp = s.world().time().time > cut;
      ASSERT_LT(s.world().time().time, cut + 300.0)
          << "attempt " << a << " on level " << level << " cannot be left: "
          << eng::ui::clickProblem(s.world(),
                                   GameView::instance ? &GameView::instance->pauseButton->gameObject() : nullptr);
      if (!timeUp && unit(rng) > pausesPerFrame) continue;
      // Pause through the in-level screen's button, then one of the dialog's buttons.
      GameView* view = GameView::instance.get();
      if (!view) continue;
      // The pause button mostly; Escape or the window losing focus now and then.
      const float how = unit(rng);
      if (how < 0.7f) {
        if (!click(view->pauseButton.get())) continue;
      } else {
        // Only where the player could also reach the button (no advertisement over the view).
        if (!gc->canPause() || !eng::ui::clickProblem(s.world(), &view->pauseButton->gameObject()).empty()) continue;
        if (how < 0.85f) {
          s.world().input().postKey(eng::Key::Escape, true);
          frame();
          s.world().input().postKey(eng::Key::Escape, false);
          ++escapes;
        } else {
          s.world().applicationPause(true);
          frame();
          s.world().applicationPause(false);
          ++focusLosses;
        }
        frame();
      }
      ++pauses;
      EXPECT_TRUE(Pause::instance && Pause::instance->isVisible) << "paused by "
                                                                 << (how < 0.7f    ? "button"
                                                                     : how < 0.85f ? "Escape"
                                                                                   : "focus loss");
      const int wait = static_cast<int>(unit(rng) * 90.0f);
      for (int i = 0; i < wait; ++i) frame();
      const float choice = timeUp ? 1.0f : unit(rng);
      Pause* pause = Pause::instance.get();
      ASSERT_TRUE(pause);
      if (choice < 0.6f) {
        EXPECT_TRUE(click(pause->closeButton.get()));
      } else if (choice < 0.8f) {
        if (click(pause->restartButton.get())) {
          ++restarts;
          ++a;
          for (int i = 0; i < 60 * 10 && !playing(); ++i) frame();
          ASSERT_TRUE(playing()) << "the restart never began a new attempt";
          pilot = nullptr;
          if (a >= attempts) left = true;
        }
      } else if (click(pause->homeButton.get())) {
        ++homes;
        ++a;
        left = true;
      }
    }
    for (eng::Key k :
         {eng::Key::W, eng::Key::S, eng::Key::A, eng::Key::D, eng::Key::I, eng::Key::K, eng::Key::J, eng::Key::L})
      s.world().input().postKey(k, false);
  }
  std::printf(
      "soak: %d launches, %ld attempts; completed %d, failed %d, wasted %d, out of area %d; %d pauses, %d restarts, "
      "%d homes; %d Escapes, %d focus losses; %d completions paid; %d saves checked; %ld frames\n",
      started, attempts, counts[1], counts[2], counts[3], counts[4], pauses, restarts, homes, escapes, focusLosses,
      payments, saves, frames);
  EXPECT_GT(saves, 0);
}

}  // namespace
