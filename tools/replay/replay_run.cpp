/*
 * Loads a recording, boots a world with its settings and launches its level through the command
 * line's own starter. While that starter is still alive, the tick loop gives the plane to
 * DataManager and the recording to GhostRace, because both have to be in place before the flight.
 * The autopilot runner then flies the level, and the run GhostRace kept of that flight is compared
 * with the recording, step by step and at the end.
 */
#include "tools/replay/replay_run.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "engine/core/world.h"
#include "src/data/data_manager.h"
#include "src/level/best_run.h"
#include "src/level/ghost_race.h"
#include "tools/autopilot/autopilot_run.h"
#include "tools/game_runner.h"
#include "tools/level_starter.h"

namespace tools {
namespace {

// Compares bytes, not values, so there is no tolerance: even 0.0 and -0.0 count as different.
bool sameBits(const eng::Vec3& a, const eng::Quat& q, const eng::Vec3& b, const eng::Quat& r) {
  return std::memcmp(&a, &b, sizeof a) == 0 && std::memcmp(&q, &r, sizeof q) == 0;
}

// The first step whose recorded pose differs from the flown one; -1 when none does.
long long firstDifference(const BestRun& recorded, const BestRun& flown) {
  const std::size_t n = std::min(recorded.steps.size(), flown.steps.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!sameBits(recorded.steps[i].position, recorded.steps[i].rotation, flown.steps[i].position,
                  flown.steps[i].rotation))
      return static_cast<long long>(i);
  // When one run is a prefix of the other, they differ where the shorter one ends: 100 recorded
  // steps against 98 equal flown ones give 98.
  return recorded.steps.size() == flown.steps.size() ? -1 : static_cast<long long>(n);
}

// A temporary data folder that goes away with the replay.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zindrel-replay-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    // The path stays empty when mkdtemp failed, and then nothing is removed. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

int runReplay(const CliOptions& options, std::ostream& out, std::ostream& err) {
  std::string why;
  const std::optional<BestRun> run = best_runs::readFile(options.replay, why);
  if (!run) {
    err << "zindrel: cannot replay " << options.replay << ": " << why << "\n";
    return 2;
  }

  CliOptions o = options;
  o.seed = run->seed;
  o.frameDt = run->frameDt;
  o.level = run->level;
  // Declared before the world and so destroyed after it: the folder is removed only once the world
  // is gone.
  TempFolder temp;
  if (o.dataDir.empty()) {
    if (temp.path.empty()) {
      err << "zindrel: cannot make a temporary data folder for the replay\n";
      return 1;
    }
    o.dataDir = temp.path;
  }

  eng::World world;
  bootWorld(world, o);
  // The same launch as --level; the plane is chosen before the level's scene is built.
  eng::Ref<CommandLineLevelStarter> starter(addLevelStarter(world, run->level));
  bool prepared = false;
  // Gives up after 1800 ticks. Once prepared, the loop goes on ticking until the starter has gone,
  // which is the sign that the launch is done.
  for (int i = 0; i < 60 * 30 && starter; ++i) {
    world.tick(o.frameDt);
    if (prepared) continue;
    DataManager* dm = DataManager::instance.get();
    GhostRace* race = GhostRace::instance.get();
    if (!dm || !race) continue;
    // Levels count from 1 and planes from 0: with 5 levels and 3 vehicles, level 5 and plane 2
    // pass, while level 6 or plane 3 is refused.
    if (run->level > static_cast<int>(dm->data.levels.size()) ||
        run->plane >= static_cast<int>(dm->data.vehicles.size())) {
      err << "zindrel: cannot replay " << options.replay << ": level " << run->level << " or plane " << run->plane
          << " does not exist in this game\n";
      return 2;
    }
    dm->data.currentVehicleIndex = run->plane;
    // This hands over an address, so run has to outlive the flight.
    race->replay = &*run;
    prepared = true;
  }
  if (starter || !prepared) {
    err << "zindrel: the game never reached the menu, so the run could not be replayed\n";
    return 1;
  }

  const AutopilotReport r = flyWithAutopilot(world, o.runFor ? *o.runFor : 900.0, o.frameDt, false);
  out << r.line() << "\n";
  const GhostRace* race = GhostRace::instance.get();
  if (!race) return 1;
  const BestRun& flown = race->run();
  const bool match = sameBits(run->finalPosition, run->finalRotation, flown.finalPosition, flown.finalRotation) &&
                     flown.completionSteps() == run->completionSteps();
  const long long diff = firstDifference(*run, flown);
  if (match && diff < 0) {
    out << "replay: " << flown.steps.size() << " steps; the final pose matches the recording bit for bit\n";
  } else {
    // Measures position only: when just the rotation or an earlier step differs, this can print 0
    // m and the replay still returns 1.
    const float metres = glm::length(flown.finalPosition - run->finalPosition);
    out << "replay: the final pose differs from the recording by " << metres << " m (gates at step "
        << flown.completionSteps() << " against " << run->completionSteps() << "; first different step " << diff
        << ")\n";
  }
  return r.state == LevelState::Completed && match && diff < 0 ? 0 : 1;
}

}  // namespace tools
