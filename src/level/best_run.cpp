/*
 * Turns a recorded run into a flat byte string and back, and keeps one such file per level. store
 * encodes and writes; load and bestSeconds both go through readFile, which checks the file's type
 * and size before decodeBestRun checks the contents. Encoder and decoder walk the same fields in
 * the same order, so a layout change must be made in both, in the size constants and in kVersion.
 * Best times are also remembered in memory by file path, and store, load and forget update or drop
 * those entries.
 */
#include "src/level/best_run.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/durable_file.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

static_assert(std::endian::native == std::endian::little, "best-run files are written in the host's byte order");

namespace {

constexpr char kMagic[8] = {'Z', 'G', 'H', 'O', 'S', 'T', 'R', 'N'};
// Sizes on disk, added up in the order encodeBestRun writes the fields: 109 bytes here, then 16
// per lead-in step, 45 per step and 28 for the final pose. decodeBestRun demands the exact length
// these give, so a field added without its bytes here gets new files refused.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 4 + 8 + 4 + 4 + (3 + 4 + 4 + 4) * 4 + 1 + 4 + 4 + 4;
constexpr std::size_t kLeadBytes = 4 * 4;
constexpr std::size_t kStepBytes = (3 + 4 + 4) * 4 + 1;
constexpr std::size_t kTailBytes = (3 + 4) * 4;

class Writer {
 public:
  explicit Writer(std::string& out) : m_out(out) {}
  // The width written is that of the argument's type, with no padding between fields, so changing
  // a member's type in BestRun changes the file layout.
  template <class T>
  void put(const T& v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    m_out.append(b, sizeof(T));
  }
  void vec(const eng::Vec3& v) {
    put(v.x);
    put(v.y);
    put(v.z);
  }
  void quat(const eng::Quat& q) {
    put(q.w);
    put(q.x);
    put(q.y);
    put(q.z);
  }

 private:
  std::string& m_out;
};

class Reader {
 public:
  explicit Reader(const std::string& in) : m_in(in) {}
  template <class T>
  T get() {
    T v{};
    // Running out of bytes gives a zero value and sets a flag that stays set, so a caller can read
    // a whole block and ask once at the end.
    if (m_pos + sizeof(T) > m_in.size()) {
      m_short = true;
      return v;
    }
    std::memcpy(&v, m_in.data() + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return v;
  }
  float num() {
    const float f = get<float>();
    if (!std::isfinite(f)) m_bad = true;
    return f;
  }
  eng::Vec3 vec() {
    eng::Vec3 v;
    v.x = num();
    v.y = num();
    v.z = num();
    if (std::abs(v.x) > 1e6f || std::abs(v.y) > 1e6f || std::abs(v.z) > 1e6f) m_bad = true;
    return v;
  }
  eng::Quat quat() {
    eng::Quat q;
    q.w = num();
    q.x = num();
    q.y = num();
    q.z = num();
    // Lengths from about 0.999 to 1.001 pass, which leaves room for float rounding. The test is
    // skipped once a value was bad, since the run is refused anyway.
    if (!m_bad && std::abs(glm::length(q) - 1.0f) > 1e-3f) m_bad = true;
    return q;
  }
  float input() {
    const float f = num();
    if (f < -1.0f || f > 1.0f) m_bad = true;
    return f;
  }
  bool bad() const { return m_bad; }
  bool shortRead() const { return m_short; }

 private:
  const std::string& m_in;
  std::size_t m_pos = 0;
  bool m_bad = false;
  bool m_short = false;
};

// By file path, so a change of data folder (tests) never shows another folder's times.
std::map<std::string, std::optional<float>>& remembered() {
  static std::map<std::string, std::optional<float>> m;
  return m;
}

}  // namespace

std::uint64_t maxBestRunBytes() {
  return kHeaderBytes + 4ull * BestRun::kMaxGates + kLeadBytes * BestRun::kMaxLead + kStepBytes * BestRun::kMaxSteps +
         kTailBytes;
}

std::string encodeBestRun(const BestRun& run) {
  std::string out;
  out.reserve(kHeaderBytes + 4 * run.gateSteps.size() + kLeadBytes * run.lead.size() + kStepBytes * run.steps.size() +
              kTailBytes);
  Writer w(out);
  out.append(kMagic, sizeof(kMagic));
  w.put(BestRun::kVersion);
  w.put(run.level);
  w.put(run.plane);
  w.put(run.seed);
  w.put(run.stepLength);
  w.put(run.frameDt);
  w.vec(run.start.position);
  w.quat(run.start.rotation);
  w.quat(run.start.targetRotation);
  w.put(run.start.speed);
  w.put(run.start.pitchSpeed);
  w.put(run.start.yawSpeed);
  w.put(run.start.rollSpeed);
  w.put(static_cast<std::uint8_t>(run.start.held ? 1 : 0));
  w.put(static_cast<std::uint32_t>(run.gateSteps.size()));
  w.put(static_cast<std::uint32_t>(run.lead.size()));
  w.put(static_cast<std::uint32_t>(run.steps.size()));
  for (std::uint32_t g : run.gateSteps) w.put(g);
  for (const LeadStep& l : run.lead) {
    w.put(l.engine);
    w.put(l.yaw);
    w.put(l.pitch);
    w.put(l.roll);
  }
  for (const RunStep& s : run.steps) {
    w.vec(s.position);
    w.quat(s.rotation);
    w.put(s.engine);
    w.put(s.yaw);
    w.put(s.pitch);
    w.put(s.roll);
    w.put(s.flags);
  }
  w.vec(run.finalPosition);
  w.quat(run.finalRotation);
  return out;
}

std::optional<BestRun> decodeBestRun(const std::string& bytes, std::string& why) {
  // A full header's length is demanded first, so the fixed fields below can be read without
  // testing each one for running out of bytes.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0) {
    why = bytes.size() < sizeof(kMagic) ? "too short to be a run" : "not a run file";
    if (bytes.size() >= sizeof(kMagic) && std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) == 0) why = "truncated";
    return std::nullopt;
  }
  Reader r(bytes);
  for (std::size_t i = 0; i < sizeof(kMagic); ++i) r.get<char>();
  const auto version = r.get<std::uint32_t>();
  if (version != BestRun::kVersion) {
    why = "version " + std::to_string(version) + ", this game reads version " + std::to_string(BestRun::kVersion);
    return std::nullopt;
  }
  BestRun run;
  run.level = r.get<std::int32_t>();
  run.plane = r.get<std::int32_t>();
  run.seed = r.get<std::uint64_t>();
  run.stepLength = r.num();
  run.frameDt = r.num();
  run.start.position = r.vec();
  run.start.rotation = r.quat();
  run.start.targetRotation = r.quat();
  run.start.speed = r.num();
  run.start.pitchSpeed = r.num();
  run.start.yawSpeed = r.num();
  run.start.rollSpeed = r.num();
  run.start.held = r.get<std::uint8_t>() != 0;
  const auto gates = r.get<std::uint32_t>();
  const auto leads = r.get<std::uint32_t>();
  const auto steps = r.get<std::uint32_t>();
  if (r.bad()) {
    why = "absurd values in the header";
    return std::nullopt;
  }
  if (run.level < 1 || run.level > 1000 || run.plane < 0 || run.plane > 1000) {
    why = "no such level or plane";
    return std::nullopt;
  }
  if (run.stepLength != 0.02f || !(run.frameDt > 0.0f && run.frameDt <= 0.25f)) {
    why = "a step or frame length this game does not fly";
    return std::nullopt;
  }
  // The counts are bounded before they size the vectors, so a damaged header cannot ask for a huge
  // allocation. At least one gate is needed because the run's time comes from the step count at
  // its last gate.
  if (steps > BestRun::kMaxSteps || gates > BestRun::kMaxGates || gates == 0 || leads > BestRun::kMaxLead) {
    why = std::to_string(steps) + " steps and " + std::to_string(gates) + " gates is out of range";
    return std::nullopt;
  }
  // Two gates, no lead-in and 100 steps give 109 + 8 + 0 + 4500 + 28 = 4645 bytes.
  const std::size_t expected = kHeaderBytes + 4ull * gates + kLeadBytes * leads + kStepBytes * steps + kTailBytes;
  if (bytes.size() != expected) {
    why = bytes.size() < expected ? "truncated" : "trailing bytes after the run";
    return std::nullopt;
  }
  run.gateSteps.resize(gates);
  std::uint32_t last = 0;
  for (std::uint32_t& g : run.gateSteps) {
    g = r.get<std::uint32_t>();
    // Equal neighbours pass, so two gates may share a step count: 120, 120, 300 is accepted for a
    // run of 300 steps, while a 301 is refused.
    if (g < last || g > steps) {
      why = "gate steps out of order";
      return std::nullopt;
    }
    last = g;
  }
  run.lead.resize(leads);
  for (LeadStep& l : run.lead) {
    l.engine = r.input();
    l.yaw = r.input();
    l.pitch = r.input();
    l.roll = r.input();
  }
  run.steps.resize(steps);
  for (RunStep& s : run.steps) {
    s.position = r.vec();
    s.rotation = r.quat();
    s.engine = r.input();
    s.yaw = r.input();
    s.pitch = r.input();
    s.roll = r.input();
    s.flags = r.get<std::uint8_t>();
    // Stopping early leaves the reader in the middle of the steps, so the final pose read next is
    // meaningless; the flag stays set and the run is refused below.
    if (r.bad()) break;
  }
  run.finalPosition = r.vec();
  run.finalRotation = r.quat();
  if (r.bad() || r.shortRead()) {
    why = "absurd values (not finite, out of range, or a rotation that is not one)";
    return std::nullopt;
  }
  return run;
}

namespace best_runs {

std::string path(int level) {
  const std::string n = std::to_string(level);
  return eng::paths::dataFile("best_run_level_" + std::string(n.size() < 2 ? "0" : "") + n + ".bin");
}

std::optional<BestRun> readFile(const std::string& file, std::string& why) {
  // A regular file of bounded size only: a device, a folder or a huge file is never read.
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) {
    why = "no such file";
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a regular file";
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > maxBestRunBytes()) {
    why = ec ? "cannot read its size" : "larger than any run can be";
    return std::nullopt;
  }
  const std::optional<std::string> bytes = eng::readWholeFile(file);
  if (!bytes) {
    why = "cannot be read";
    return std::nullopt;
  }
  return decodeBestRun(*bytes, why);
}

std::optional<BestRun> load(int level) {
  const std::string file = path(level);
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string why;
  std::optional<BestRun> run = readFile(file, why);
  if (run && run->level == level) return run;
  // A readable run can still belong to another level, for instance after a file was renamed.
  // Decoding gave no reason in that case, so it is filled in here.
  if (run) why = "recorded at level " + std::to_string(run->level);
  const std::string aside = eng::moveAside(file);
  eng::log::warning("BestRun -- " + file + " ignored (" + why + ")" +
                    (aside.empty() ? std::string() : ", kept aside as " + aside) + "; level " + std::to_string(level) +
                    " plays without a ghost");
  // A time remembered from this file must go too; the next bestSeconds then looks at the disk
  // again.
  remembered().erase(file);
  return std::nullopt;
}

bool store(const BestRun& run) {
  const std::string file = path(run.level);
  // Times are not compared here, so the caller must already have decided that this run replaces
  // the stored one.
  const eng::WriteResult w = eng::writeFileDurably(file, encodeBestRun(run));
  if (!w) {
    eng::log::error("BestRun -- could not write " + file + ": " + w.error);
    return false;
  }
  // Updated after a successful write, so a failed one leaves the remembered time as it was.
  remembered()[file] = run.seconds();
  return true;
}

std::optional<float> bestSeconds(int level) {
  auto& m = remembered();
  const std::string file = path(level);
  if (auto it = m.find(file); it != m.end()) return it->second;
  std::string why;
  std::optional<float> seconds;
  if (std::optional<BestRun> run = readFile(file, why); run && run->level == level) seconds = run->seconds();
  // A missing or refused file is remembered too, as nullopt, so asking again does not reread the
  // disk. Unlike load, this neither logs nor moves the file. With 3000 steps to the last gate at
  // 0.02 s the time is 60 s.
  m[file] = seconds;
  return seconds;
}

void forget() { remembered().clear(); }

}  // namespace best_runs
