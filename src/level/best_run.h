// A recorded run at a numbered level: per physics step the plane's pose and the four flight
// inputs the flight model used, plus what is needed to fly it again (level, plane, generator
// seed, step and frame length, the flight model's state when the countdown started). The
// fastest completed run of each level is kept in a file of its own in the data folder
// ("best_run_level_NN.bin"), apart from the progress record.
//
// File format (little-endian, version kVersion): the magic "ZGHOSTRN", a header, the step
// count at each gate, the lead-in inputs, the steps, the final pose. A file is accepted only whole and sane: the
// right version and length, finite values, unit quaternions, inputs in -1..1, counts within
// kMaxSteps and kMaxGates, gate steps increasing. Anything else is refused with a reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct RunStep {
  eng::Vec3 position{0.0f};  // the body's pose at the start of the step
  eng::Quat rotation{1, 0, 0, 0};
  float engine = 0, yaw = 0, pitch = 0, roll = 0;  // the inputs the step flew with
  std::uint8_t flags = 0;                          // kHeld: the body was held still (kinematic)
  static constexpr std::uint8_t kHeld = 1;
};

// The four inputs of one step before the countdown (the lead-in, from the level's first step).
struct LeadStep {
  float engine = 0, yaw = 0, pitch = 0, roll = 0;
};

// The flight model's working state and the body's pose at the moment the countdown started:
// what the first step starts from.
struct RunStart {
  eng::Vec3 position{0.0f};
  eng::Quat rotation{1, 0, 0, 0};
  eng::Quat targetRotation{1, 0, 0, 0};
  float speed = 0, pitchSpeed = 0, yawSpeed = 0, rollSpeed = 0;
  bool held = false;
};

struct BestRun {
  static constexpr std::uint32_t kVersion = 1;
  static constexpr std::uint32_t kMaxSteps = 60000;  // 20 minutes at 0.02 s
  static constexpr std::uint32_t kMaxGates = 1000;
  static constexpr std::uint32_t kMaxLead = 4096;  // lead-in steps kept (longer: none kept)

  std::int32_t level = 0;  // Level.id
  std::int32_t plane = 0;  // Data.currentVehicleIndex
  std::uint64_t seed = 0;  // the shared generator's seed of the session
  float stepLength = 0.02f;
  float frameDt = 1.0f / 60.0f;  // the frame length when the countdown started
  RunStart start;
  // The inputs from the level scene's first step to the countdown, so that a replay reaches
  // the start state exactly rather than being put there (empty when the lead-in was too long).
  std::vector<LeadStep> lead;
  std::vector<std::uint32_t> gateSteps;  // steps flown when each gate was passed
  std::vector<RunStep> steps;
  eng::Vec3 finalPosition{0.0f};  // the body's pose when the last gate was passed
  eng::Quat finalRotation{1, 0, 0, 0};

  std::uint32_t completionSteps() const { return gateSteps.empty() ? 0 : gateSteps.back(); }
  float seconds() const { return static_cast<float>(completionSteps()) * stepLength; }
};

std::string encodeBestRun(const BestRun& run);
// nullopt with `why` set when the bytes are not a whole, sane run.
std::optional<BestRun> decodeBestRun(const std::string& bytes, std::string& why);
std::uint64_t maxBestRunBytes();  // the largest file a run of kMaxSteps steps and kMaxGates gates takes

namespace best_runs {

std::string path(int level);  // in the data folder
// Reads and checks the level's file. Missing: nullopt, quietly. Unreadable, of another version,
// truncated, absurd or recorded at another level: one log line, the file kept aside, nullopt.
// (A run of another plane is returned: it is the level's record, though no ghost for others.)
std::optional<BestRun> load(int level);
// Reads and checks any file (the replay tool): nullopt with `why` set.
std::optional<BestRun> readFile(const std::string& path, std::string& why);
bool store(const BestRun& run);               // durable write; false: logged
std::optional<float> bestSeconds(int level);  // the stored best time (remembered after first read)
void forget();                                // drops what bestSeconds remembered (tests)

}  // namespace best_runs
