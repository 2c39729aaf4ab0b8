/*
 * Records a flight step by step, compares it with the level's stored best run and moves a ghost
 * along that best run. beginAttempt clears the last attempt, takes hold of the plane's flight
 * system and body, reserves the buffers and loads the best run. From then on fixedUpdate adds
 * steps, update advances the clock and the ghost, and gatePassed notes the step count at a gate.
 * attemptCompleted stores a run that is whole and faster. m_recording is the switch they share:
 * while it is off, physics steps go to the lead-in buffer instead.
 */
#include "src/level/ghost_race.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "src/data/data_manager.h"
#include "src/flight/fighter_simple_flight_system.h"
#include "src/level/checkpoint_manager.h"
#include "src/level/ghost_settings.h"
#include "src/level/vehicle_container.h"

using Korvane::FighterGame::FighterSimpleFlightSystem;

namespace {

// A margin over the time limit for the steps of the frame that ends the attempt.
constexpr std::size_t kSpareSteps = 64;

// Null without a DataManager, which beginAttempt takes as nothing to record.
const Data* liveData() {
  auto* dm = DataManager::instance.get();
  return dm ? &dm->data : nullptr;
}

void setShown(const eng::Ref<eng::GameObject>& go, bool on) {
  if (auto* g = go.get()) g->setActive(on);
}

}  // namespace

void GhostRace::awake() {
  if (!instance) instance = this;
  m_lead.reserve(BestRun::kMaxLead);
}

FighterSimpleFlightSystem* GhostRace::flight() const { return m_flight.get(); }
eng::Rigidbody* GhostRace::body() const { return m_body.get(); }

// ---------------------------------------------------------------------------------------------
// The attempt

void GhostRace::beginAttempt() {
  // Comes first, so the early returns below leave recording off and no old ghost or split on
  // screen.
  endAttempt();
  const Data* d = liveData();
  auto* container = VehicleContainer::instance.get();
  eng::GameObject* plane = container ? container->getCurrentGameobject() : nullptr;
  if (!d || !plane || d->tempLevel.type != LevelType::Normal) return;
  m_flight = plane->getComponent<FighterSimpleFlightSystem>();
  m_body = plane->getComponent<eng::Rigidbody>();
  FighterSimpleFlightSystem* f = flight();
  eng::Rigidbody* b = body();
  if (!f || !b) return;

  const float dt = eng::Time::kFixedDeltaTime;
  if (replay) {
    // The recorded start: where the plane stood and how the flight model was moving.
    const RunStart& s = replay->start;
    if (b->isKinematic() != s.held) b->setKinematic(s.held);
    // Only a pose that differs is set: the body keeps its orientation as a matrix, and a
    // quaternion put through it comes back a bit away from what went in.
    const eng::Vec3 p = b->position();
    const eng::Quat q = b->rotation();
    if (std::memcmp(&s.position, &p, sizeof p) != 0) b->setPosition(s.position);
    if (std::memcmp(&s.rotation, &q, sizeof q) != 0) b->setRotation(s.rotation);
    f->m_TargetRotation = s.targetRotation;
    f->m_CurrentFlightSpeed = s.speed;
    f->m_CurrentPitchSpeed = s.pitchSpeed;
    f->m_CurrentYawSpeed = s.yawSpeed;
    f->m_CurrentRollSpeed = s.rollSpeed;
  }

  m_run.level = d->tempLevel.id;
  m_run.plane = d->currentVehicleIndex;
  m_run.seed = eng::random::currentSeed();
  m_run.stepLength = dt;
  // A frame time of zero falls back to 1/60 s.
  m_run.frameDt = world().time().unscaledDeltaTime > 0 ? world().time().unscaledDeltaTime : 1.0f / 60.0f;
  // Read back after a replayed start has been applied, so the recording begins from the state the
  // body and flight system really hold.
  m_run.start = {b->position(),          b->rotation(),        f->m_TargetRotation,   f->m_CurrentFlightSpeed,
                 f->m_CurrentPitchSpeed, f->m_CurrentYawSpeed, f->m_CurrentRollSpeed, b->isKinematic()};
  m_run.gateSteps.clear();
  m_run.steps.clear();
  m_run.lead.reserve(BestRun::kMaxLead);
  m_run.lead.clear();
  // The lead-in joins the run only if it was recorded on this same flight system and fitted its
  // buffer; otherwise the run's lead stays empty.
  if (!m_leadOverflow && m_leadPlane.get() == f) m_run.lead.insert(m_run.lead.end(), m_lead.begin(), m_lead.end());
  // Reserved here, once: the recording never grows during the flight.
  const auto limit = static_cast<std::size_t>(std::max(0, d->tempLevel.time + 1) / dt) + kSpareSteps;
  // For example, a 60 s limit at a 0.02 s step gives 61 / 0.02 + 64 = 3114 steps, or kMaxSteps if
  // that is smaller. fixedUpdate stops adding steps at this count.
  m_capacity = std::min<std::size_t>(limit, BestRun::kMaxSteps);
  // Asked for again at each attempt, because a new best swaps m_run's buffers with those of the
  // old one.
  m_run.steps.reserve(m_capacity);
  m_run.gateSteps.reserve(BestRun::kMaxGates);
  m_recording = true;
  m_overflow = false;
  m_clock = 0;

  const auto* course = CheckpointManager::instance.get();
  // A count of -1 stands for no course and skips the gate check in loadBest.
  loadBest(m_run.level, m_run.plane, course ? course->gateCount() : -1);
  if (m_best && !replay && ghost_settings::enabled()) spawnGhost(m_run.plane);
}

void GhostRace::loadBest(int level, int plane, int gates) {
  // Read at every attempt (a file changed or removed since is seen at once); the read and its
  // buffers come before the flight, never during it.
  m_best = best_runs::load(level);
  if (!m_best) return;
  // With another number of gates, the best run's splits would no longer belong to the gates of
  // this course.
  if (gates >= 0 && static_cast<int>(m_best->gateSteps.size()) != gates) {
    eng::log::warning("GhostRace -- the best run of level " + std::to_string(level) + " has " +
                      std::to_string(m_best->gateSteps.size()) + " gates, the course " + std::to_string(gates) +
                      "; the level plays without a ghost");
    m_best.reset();
    return;
  }
  if (m_best->plane != plane)
    eng::log::info("GhostRace -- the best run of level " + std::to_string(level) + " was flown in plane " +
                   std::to_string(m_best->plane) + "; no ghost for plane " + std::to_string(plane));
}

void GhostRace::spawnGhost(int plane) {
  if (!ghostModel || !m_best || m_best->plane != plane || m_best->steps.empty()) return;
  eng::GameObject* g = ghostModel(world(), plane);
  if (!g) return;
  m_ghost = g;
  const RunStep& first = m_best->steps.front();
  // Stands on the first recorded step until update moves it by the clock.
  g->transform().setPositionAndRotation(first.position, first.rotation);
}

void GhostRace::gatePassed(int index) {
  if (!m_recording || index < 0) return;
  // The number of steps recorded so far is the gate's time: 620 steps of 0.02 s are 12.4 s. Unlike
  // m_clock, it doesn't depend on the frame rate.
  const auto steps = static_cast<std::uint32_t>(m_run.steps.size());
  if (m_run.gateSteps.size() < BestRun::kMaxGates) m_run.gateSteps.push_back(steps);  // reserved
  // Overwritten at each gate, so after completion the pose of the last gate remains.
  if (eng::Rigidbody* b = body()) {
    m_run.finalPosition = b->position();
    m_run.finalRotation = b->rotation();
  }
  std::optional<std::uint32_t> bestSteps;
  if (m_best && static_cast<std::size_t>(index) < m_best->gateSteps.size())
    bestSteps = m_best->gateSteps[static_cast<std::size_t>(index)];
  const Split s = split(steps, bestSteps, m_run.stepLength);
  // A routine left from the previous gate must stop here, or it would hide the panel while this
  // gate's split is showing.
  if (m_splitRoutine) stopRoutine(m_splitRoutine);
  m_splitRoutine = startRoutine(splitRoutine(s));
}

void GhostRace::attemptCompleted() {
  if (!m_recording) return;
  m_recording = false;
  m_newBest = false;
  const auto* course = CheckpointManager::instance.get();
  // A run counts as whole if it fitted the buffer and noted at least one gate, and as many as the
  // course has when there is one.
  const bool whole = !m_overflow && !m_run.gateSteps.empty() &&
                     (!course || static_cast<int>(m_run.gateSteps.size()) == course->gateCount());
  if (!whole) return;
  // A tie keeps the stored run.
  const bool faster = !m_best || m_run.completionSteps() < m_best->completionSteps();
  if (!faster || replay) return;
  // When storing fails, m_best and the label stay as they were.
  if (!best_runs::store(m_run)) return;
  m_newBest = true;
  setShown(newBestLabel, true);
  eng::log::info("GhostRace -- new best at level " + std::to_string(m_run.level) + ": " +
                 split(m_run.completionSteps(), std::nullopt, m_run.stepLength).time);
  // Until the next attempt reads the file, this run is the level's best.
  if (!m_best) m_best.emplace();
  // Exchanges the buffers without copying the steps. m_run then holds the old best, or an empty
  // run, so the log line above has to come first.
  std::swap(*m_best, m_run);
}

void GhostRace::endAttempt() {
  m_recording = false;
  m_clock = 0;
  m_newBest = false;
  setShown(newBestLabel, false);
  hideSplit();
  if (eng::GameObject* g = m_ghost.get()) world().destroy(g);
  m_ghost = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Every step and frame

void GhostRace::leadInStep() {
  auto* container = VehicleContainer::instance.get();
  eng::GameObject* plane = container ? container->getCurrentGameobject() : nullptr;
  FighterSimpleFlightSystem* f = plane ? plane->getComponent<FighterSimpleFlightSystem>() : nullptr;
  if (!f) return;
  if (m_leadPlane.get() != f) {  // a new level scene: its lead-in starts now
    m_leadPlane = f;
    m_lead.clear();
    m_leadOverflow = false;
  }
  if (m_leadOverflow) return;
  if (m_lead.size() >= BestRun::kMaxLead) {
    // One step too many gives up the whole lead-in: beginAttempt then leaves it out, and recording
    // resumes only with a new flight system.
    m_leadOverflow = true;
    return;
  }
  // The size of m_lead is also the index of the step to replay. The inputs are set before the push
  // below, so the replayed values are the ones recorded.
  if (replay && m_lead.size() < replay->lead.size()) {
    const LeadStep& l = replay->lead[m_lead.size()];
    f->m_EngineInput = l.engine;
    f->m_YawInput = l.yaw;
    f->m_PitchInput = l.pitch;
    f->m_RollInput = l.roll;
  }
  m_lead.push_back({f->m_EngineInput, f->m_YawInput, f->m_PitchInput, f->m_RollInput});  // within the reserve
}

void GhostRace::fixedUpdate() {
  if (!m_recording) {
    leadInStep();
    return;
  }
  FighterSimpleFlightSystem* f = flight();
  eng::Rigidbody* b = body();
  if (!f || !b) return;
  // One step is added per physics step, so this index is the same moment in the recording and in
  // the replayed run.
  const std::size_t i = m_run.steps.size();
  if (replay) {
    // The recorded inputs and hold, not the pilot's: the flight model flies them next.
    const bool inside = i < replay->steps.size();
    // Past the end of the replayed run the inputs are zero and the hold stays as it is.
    const RunStep& r = inside ? replay->steps[i] : RunStep{};
    f->m_EngineInput = inside ? r.engine : 0.0f;
    f->m_YawInput = inside ? r.yaw : 0.0f;
    f->m_PitchInput = inside ? r.pitch : 0.0f;
    f->m_RollInput = inside ? r.roll : 0.0f;
    // The two states differ here, so flipping the body's state gives the recorded one.
    if (inside && b->isKinematic() != ((r.flags & RunStep::kHeld) != 0)) b->setKinematic(!b->isKinematic());
  }
  if (i >= m_capacity) {
    m_overflow = true;  // longer than the level allows: not a run to keep
    return;
  }
  RunStep s;
  s.position = b->position();
  s.rotation = b->rotation();
  s.engine = f->m_EngineInput;
  s.yaw = f->m_YawInput;
  s.pitch = f->m_PitchInput;
  s.roll = f->m_RollInput;
  s.flags = b->isKinematic() ? RunStep::kHeld : 0;
  m_run.steps.push_back(s);  // within the reserve
}

void GhostRace::update() {
  if (!m_recording) return;
  // Summed in frame time, not in physics steps, so the ghost can move smoothly between two
  // recorded steps.
  m_clock += world().time().deltaTime;
  eng::GameObject* g = m_ghost.get();
  if (!g || !m_best) return;
  if (const std::optional<RunStep> p = poseAt(*m_best, m_clock)) {
    g->transform().setPositionAndRotation(p->position, p->rotation);
  } else if (g->activeSelf()) {
    g->setActive(false);  // the best run is over: the ghost has finished
  }
}

std::optional<RunStep> GhostRace::poseAt(const BestRun& run, double seconds) {
  if (run.steps.empty() || seconds < 0) return std::nullopt;
  // A time on a step (up to rounding of seconds / step length) gives that step's pose itself.
  const double f = seconds / run.stepLength;
  // The small margin keeps a quotient such as 2.9999999 from falling back to step 2. With 0.02 s
  // steps, 0.05 s gives 2.5: step 2, and halfway to step 3.
  const auto i = static_cast<std::size_t>(std::floor(f + 1e-6));
  if (i >= run.steps.size()) return std::nullopt;
  RunStep p = run.steps[i];
  // Can be slightly negative when the margin lifted the index; the test below then leaves the
  // step's pose unchanged.
  const float t = static_cast<float>(f - static_cast<double>(i));
  // The last step has no successor to blend with, so its pose holds until the run is over.
  if (t > 1e-5f && i + 1 < run.steps.size()) {
    const RunStep& n = run.steps[i + 1];
    p.position = p.position + (n.position - p.position) * t;
    p.rotation = glm::slerp(p.rotation, n.rotation, t);
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// Split times

GhostRace::Split GhostRace::split(std::uint32_t steps, std::optional<std::uint32_t> bestSteps, float stepLength) {
  Split s;
  // Tenths of a second, rounded: whole steps keep the arithmetic exact.
  const double seconds = static_cast<double>(steps) * stepLength;
  const auto tenths = static_cast<long long>(std::llround(seconds * 10.0));
  char buf[32];
  // For example, 754 tenths give 754 / 600 = 1 minute, 75 % 60 = 15 seconds and 4 tenths:
  // "01:15.4".
  std::snprintf(buf, sizeof buf, "%02lld:%02lld.%lld", tenths / 600, (tenths / 10) % 60, tenths % 10);
  s.time = buf;
  if (!bestSteps) return s;
  const double d = (static_cast<double>(steps) - static_cast<double>(*bestSteps)) * stepLength;
  const long long dt = std::llround(d * 10.0);
  // The sign comes from the rounded tenths, so it agrees with the text: 2 steps of 0.02 s are 0.04
  // s, which rounds to "0.0" without a sign. 70 steps fewer than the best give -14 tenths, "-1.4".
  s.sign = dt < 0 ? -1 : dt > 0 ? 1 : 0;
  const long long a = dt < 0 ? -dt : dt;
  std::snprintf(buf, sizeof buf, "%s%lld.%lld", s.sign < 0 ? "-" : s.sign > 0 ? "+" : "", a / 10, a % 10);
  s.delta = buf;
  return s;
}

eng::Routine GhostRace::splitRoutine(Split s) {
  co_await eng::seconds(kSplitDelay);
  showSplit(s);
  co_await eng::seconds(kSplitSeconds);
  // Cleared before the routine ends, so that gatePassed and hideSplit don't try to stop one that
  // has finished.
  m_splitRoutine = 0;
  setShown(splitPanel, false);
}

void GhostRace::showSplit(const Split& s) {
  if (auto* t = splitTime.get()) t->text = s.time;
  if (auto* t = splitDelta.get()) {
    t->text = s.delta;
    t->color = s.sign < 0 ? aheadColour : s.sign > 0 ? behindColour : evenColour;
  }
  setShown(splitPanel, true);
}

void GhostRace::hideSplit() {
  // Also stops a split still in its delay, which would otherwise appear after the attempt has
  // ended.
  if (m_splitRoutine) stopRoutine(m_splitRoutine);
  m_splitRoutine = 0;
  setShown(splitPanel, false);
}
