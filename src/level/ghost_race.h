// GhostRace: the player against their own best run at a numbered level. Long-lived, on the
// game manager's root (created at boot, so its physics-step work runs before that of every
// level object: it sees each step's inputs before the flight model flies them).
//
// - Recording: from the moment the countdown starts, every physics step adds the plane's pose
//   and the four inputs the step flies with. The buffer is reserved once per attempt (the level's
//   time limit plus a margin), so steady flight allocates nothing; a run longer than that is
//   not kept.
// - Best runs: a completed attempt faster than the level's stored best replaces it
//   (best_runs::store); a slower, failed or abandoned one never does.
// - The ghost: a translucent copy of the plane (the content's `ghostModel`, no collider, so it
//   never touches a gate) flies the best run's poses on the attempt's clock, which starts with
//   the countdown and stands still while the game is paused. Only for a best run of the same
//   plane, and only while the ghost setting is on.
// - Split times: at each gate the time since the countdown started and the difference to the
//   best run at the same gate, for two seconds beside the "Checkpoint Complete" notification.
// - Replaying: with `replay` set, each step flies the recorded inputs instead of the pilot's
//   (the replay tool).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "src/level/best_run.h"

namespace eng {
class Rigidbody;
class World;
}  // namespace eng
namespace Korvane::FighterGame {
class FighterSimpleFlightSystem;
}

class GhostRace : public eng::Component {
 public:
  static inline eng::Ref<GhostRace> instance;

  // Content.
  eng::Ref<eng::GameObject> splitPanel;            // shown for kSplitSeconds at each gate
  eng::Ref<eng::ui::Text> splitTime, splitDelta;   // "00:12.4" and "-1.4"
  eng::Ref<eng::GameObject> newBestLabel;          // on the level-complete panel
  eng::Color aheadColour{0.35f, 0.95f, 0.40f, 1};  // a negative difference
  eng::Color behindColour{1.0f, 0.30f, 0.25f, 1};  // a positive one
  eng::Color evenColour{1, 1, 1, 1};
  // Builds the translucent copy of plane `plane` in the active scene (no colliders).
  std::function<eng::GameObject*(eng::World&, int plane)> ghostModel;

  static constexpr float kSplitDelay = 0.25f;  // with the notification
  static constexpr float kSplitSeconds = 2.0f;

  // The replay tool: fly these inputs (and the start state) instead of the pilot's, and keep
  // the new run from replacing the stored best.
  const BestRun* replay = nullptr;

  void awake() override;
  void fixedUpdate() override;  // one step recorded (and, replaying, its inputs given)
  void update() override;       // the attempt's clock; the ghost follows it

  // Calls from the attempt controller and the course.
  void beginAttempt();         // the countdown of a numbered level started
  void gatePassed(int index);  // the course counted gate `index` (0-based)
  void attemptCompleted();     // the last gate: the run may become the best
  void endAttempt();           // any other ending, a restart, leaving: nothing kept

  bool recording() const { return m_recording; }
  double clock() const { return m_clock; }      // seconds since the countdown started
  const BestRun& run() const { return m_run; }  // this attempt's recording
  const BestRun* best() const { return m_best ? &*m_best : nullptr; }
  bool newBest() const { return m_newBest; }  // the last completion set a new best
  eng::GameObject* ghost() const { return m_ghost.get(); }

  // The best run's pose `seconds` after the countdown started, between the two steps it falls
  // between; nullopt once the run is over.
  static std::optional<RunStep> poseAt(const BestRun& run, double seconds);

  struct Split {
    std::string time;   // "mm:ss.t" since the countdown started
    std::string delta;  // "-1.4" ahead, "+0.8" behind, "0.0" level; empty without a best run
    int sign = 0;       // -1 ahead, +1 behind, 0 level or no best run
  };
  static Split split(std::uint32_t steps, std::optional<std::uint32_t> bestSteps, float stepLength);

 private:
  Korvane::FighterGame::FighterSimpleFlightSystem* flight() const;
  eng::Rigidbody* body() const;
  void loadBest(int level, int plane, int gates);
  void spawnGhost(int plane);
  void showSplit(const Split& s);
  void hideSplit();
  eng::Routine splitRoutine(Split s);

  void leadInStep();  // before the countdown: the lead-in's inputs recorded (or given, replaying)

  BestRun m_run;
  std::vector<LeadStep> m_lead;  // since the current plane's first step; reserved at boot
  bool m_leadOverflow = false;
  eng::Ref<Korvane::FighterGame::FighterSimpleFlightSystem> m_leadPlane;
  std::optional<BestRun> m_best;
  std::size_t m_capacity = 0;
  bool m_recording = false;
  bool m_overflow = false;
  bool m_newBest = false;
  double m_clock = 0;
  eng::Ref<Korvane::FighterGame::FighterSimpleFlightSystem> m_flight;
  eng::Ref<eng::Rigidbody> m_body;
  eng::Ref<eng::GameObject> m_ghost;
  eng::RoutineId m_splitRoutine = 0;
};
