/*
 * Holds one complete set of settings in memory and mirrors it to a JSON file. The constructor
 * starts from the defaults, and load() replaces them whole with what parse() returns. No result
 * from parse() means the file is unusable; a result with notes means that some parts fell back to
 * defaults. Each accepted setter call edits m_values and ends in changed(), which raises the
 * revision and rewrites the file through serialise(). Both directions use the same name tables,
 * indexed by enum value.
 */
#include "src/app/preferences.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/durable_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace {

using Json = nlohmann::ordered_json;

// A preferences file is a few hundred bytes; anything far larger is not one of ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The tables below hold the names stored in the file. Position is the enum value, so an entry must
// move together with its enumerator, and a renamed entry is no longer found in files already
// saved.
constexpr const char* kSchemeKeys[] = {"keyboard", "gamepad", "tilt"};
constexpr const char* kActionKeys[] = {"throttleUp", "throttleDown", "yawLeft",   "yawRight", "pitchDown",
                                       "pitchUp",    "rollLeft",     "rollRight", "view"};
constexpr const char* kPadKeys[] = {"pitch", "roll", "yaw", "throttleUp", "throttleDown", "view"};
constexpr const char* kPadControlKeys[] = {"LeftX",        "LeftY",        "RightX",        "RightY", "TriggerLeft",
                                           "TriggerRight", "LeftShoulder", "RightShoulder", "X",      "Y"};
constexpr const char* kPaletteKeys[] = {"standard", "colourSafe"};
constexpr const char* kHudKeys[] = {"small", "normal", "large"};
// These catch an enumerator added without its name; they compare lengths only, not the order.
static_assert(std::size(kActionKeys) == kFlightActions);
static_assert(std::size(kPadKeys) == kPadActions);
static_assert(std::size(kPadControlKeys) == static_cast<size_t>(PadControl::Count));

// The index found is cast straight to the enum by the callers. Matching is exact, including case.
template <size_t N>
std::optional<int> indexOf(const char* const (&names)[N], const std::string& s) {
  for (size_t i = 0; i < N; ++i)
    if (s == names[i]) return static_cast<int>(i);
  return std::nullopt;
}

// Field readers: a missing field keeps the default quietly, a wrong one keeps it and is noted.
struct Reader {
  // Refers to the caller's string, so what is noted here reaches the log line in load().
  std::string& notes;
  void note(const std::string& what) { notes += (notes.empty() ? "" : ", ") + what; }

  void boolean(const Json& o, const char* k, bool& out, const std::string& where) {
    // The const operator[] of the JSON library must not be used with an absent key, so this test
    // has to come first.
    if (!o.contains(k)) return;
    if (o[k].is_boolean())
      out = o[k].get<bool>();
    else
      note(where + "." + k);
  }
  // Both limits are allowed. A value outside them is dropped, not clamped as in the setters: a
  // stored sensitivity of 2.5 leaves the default 1.0.
  void number(const Json& o, const char* k, float& out, float lo, float hi, const std::string& where) {
    if (!o.contains(k)) return;
    if (o[k].is_number() && o[k].get<double>() >= lo && o[k].get<double>() <= hi)
      out = o[k].get<float>();
    else
      note(where + "." + k);
  }
  template <class E, size_t N>
  void choice(const Json& o, const char* k, E& out, const char* const (&names)[N], const std::string& where) {
    if (!o.contains(k)) return;
    const auto i = o[k].is_string() ? indexOf(names, o[k].get<std::string>()) : std::nullopt;
    if (i)
      out = static_cast<E>(*i);
    else
      note(where + "." + k);
  }
};

Json vec(eng::Vec2 v) { return Json::array({v.x, v.y}); }

// Returns false only for a value that is present but wrong; a missing one counts as fine. `out` is
// written only after both numbers pass, and the limit applies to either sign.
bool readVec(const Json& o, const char* k, eng::Vec2& out, float limit) {
  if (!o.contains(k)) return true;
  const Json& a = o[k];
  if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) return false;
  const eng::Vec2 v{a[0].get<float>(), a[1].get<float>()};
  if (std::abs(v.x) > limit || std::abs(v.y) > limit) return false;
  out = v;
  return true;
}

}  // namespace

PreferenceValues PreferenceValues::defaults() {
  PreferenceValues v;
  using K = eng::Key;
  v.keys = {K::W, K::S, K::A, K::D, K::I, K::K, K::J, K::L, K::V};
  using P = PadControl;
  // In PadAction order, so pitch comes first with LeftY. The first three have to be sticks and the
  // rest not, as suits() demands.
  v.pad = {P::LeftY, P::LeftX, P::RightX, P::TriggerRight, P::TriggerLeft, P::Y};
  return v;
}

// The defaults go in before load(), which may return without touching m_values.
Preferences::Preferences(eng::World&) : m_values(PreferenceValues::defaults()) { load(); }

std::string Preferences::filePath() { return eng::paths::dataFile("preferences.json"); }

namespace {

// The one line for a file that cannot be used: where it went, and that the defaults fly.
void keepAside(const std::string& path, const std::string& reason) {
  std::string error;
  const std::string aside = eng::moveAside(path, &error);
  eng::log::error(path + " is unreadable (" + reason + "); " +
                  (aside.empty() ? "could not move it aside (" + error + ")" : "kept aside as " + aside) +
                  ", default controls used");
}

}  // namespace

void Preferences::load() {
  const std::string path = filePath();
  const eng::FileRead read = eng::readFileBounded(path, kMaxFileBytes);
  // Nothing stored yet: the defaults stay, and no file is written until the first change.
  if (read.status == eng::ReadStatus::Missing) return;
  std::string notes;
  const auto parsed = read.ok() ? parse(read.bytes, notes) : std::nullopt;
  if (!parsed) {
    // The reason comes from parse() when the bytes were read, otherwise from the failed read
    // itself.
    keepAside(path, read.ok() ? notes : read.reason);
    return;
  }
  m_values = *parsed;
  if (!notes.empty()) eng::log::warning("Preferences: defaults used for " + notes);
}

// Returns nothing when the document as a whole cannot be used, with the reason in `notes`.
// Otherwise it returns a full set, and `notes` lists the parts that kept their defaults.
std::optional<PreferenceValues> Preferences::parse(const std::string& text, std::string& notes) {
  Json doc;
  std::string error;
  // Four levels are all the file has; a little room for an older or newer layout.
  if (!eng::parseJsonBounded(text, 8, doc, error)) {
    notes = error;
    return std::nullopt;
  }
  if (!doc.is_object()) {
    notes = "not a JSON object";
    return std::nullopt;
  }
  if (!doc.contains("version") || !doc["version"].is_number_integer()) {
    notes = "no version";
    return std::nullopt;
  }
  // A newer layout is refused whole instead of being read in part; an older version number passes.
  if (doc["version"].get<int>() > kVersion) {
    notes = "version " + std::to_string(doc["version"].get<int>()) + " is newer than this game's";
    return std::nullopt;
  }
  PreferenceValues v = PreferenceValues::defaults();
  Reader r{notes};
  // Gives a pointer into `doc`, or null when the section is absent or not an object; only the
  // second case is noted.
  const auto section = [&](const char* name) -> const Json* {
    if (!doc.contains(name)) return nullptr;
    if (doc[name].is_object()) return &doc[name];
    r.note(name);
    return nullptr;
  };
  if (const Json* s = section("schemes"))
    for (int i = 0; i < static_cast<int>(InputScheme::Count); ++i) {
      if (!s->contains(kSchemeKeys[i])) continue;
      const Json& o = (*s)[kSchemeKeys[i]];
      const std::string where = std::string("schemes.") + kSchemeKeys[i];
      if (!o.is_object()) {
        r.note(where);
        continue;
      }
      r.boolean(o, "invertPitch", v.schemes[i].invertPitch, where);
      r.number(o, "sensitivity", v.schemes[i].sensitivity, kMinSensitivity, kMaxSensitivity, where);
    }
  if (const Json* s = section("keys")) {
    // Worked on as a copy, so one bad name discards the whole set and not just its own entry.
    // Actions missing from the file keep their default key, which also counts as taken: a file
    // with only throttleUp on S clashes with the default throttleDown and is refused.
    auto keys = v.keys;
    bool ok = true;
    for (int i = 0; i < kFlightActions; ++i) {
      if (!s->contains(kActionKeys[i])) continue;
      const Json& k = (*s)[kActionKeys[i]];
      const auto key = k.is_string() ? eng::keyFromName(k.get<std::string>()) : std::nullopt;
      if (key && bindable(*key))
        keys[i] = *key;
      else
        ok = false;
    }
    // Two actions on one key would leave one of them dead: such a set is not used at all.
    for (int i = 0; ok && i < kFlightActions; ++i)
      for (int j = i + 1; j < kFlightActions; ++j) ok = ok && keys[i] != keys[j];
    if (ok)
      v.keys = keys;
    else
      r.note("keys");
  }
  if (const Json* s = section("gamepad")) {
    auto pad = v.pad;
    bool ok = true;
    for (int i = 0; i < kPadActions; ++i) {
      if (!s->contains(kPadKeys[i])) continue;
      const Json& c = (*s)[kPadKeys[i]];
      const auto idx = c.is_string() ? indexOf(kPadControlKeys, c.get<std::string>()) : std::nullopt;
      // A known name is not enough: a stick on a throttle action, or a trigger on an axis, rejects
      // the whole set.
      if (idx && suits(static_cast<PadAction>(i), static_cast<PadControl>(*idx)))
        pad[i] = static_cast<PadControl>(*idx);
      else
        ok = false;
    }
    for (int i = 0; ok && i < kPadActions; ++i)
      for (int j = i + 1; j < kPadActions; ++j) ok = ok && pad[i] != pad[j];
    if (ok)
      v.pad = pad;
    else
      r.note("gamepad");
  }
  if (const Json* t = section("tilt")) {
    r.boolean(*t, "captured", v.tilt.captured, "tilt");
    if (!readVec(*t, "neutral", v.tilt.neutral, 180.0f)) r.note("tilt.neutral");
    if (!readVec(*t, "neutralPointer", v.tilt.neutralPointer, 1.0f) || v.tilt.neutralPointer.x < 0 ||
        v.tilt.neutralPointer.y < 0) {
      // readVec() accepts -1 to 1 and may already have stored a negative part. For [-0.2, 0.5]
      // both parts therefore go back to 0.5.
      v.tilt.neutralPointer = PreferenceValues::defaults().tilt.neutralPointer;
      r.note("tilt.neutralPointer");
    }
    r.number(*t, "deadZone", v.tilt.deadZone, kMinDeadZone, kMaxDeadZone, "tilt");
    r.number(*t, "curve", v.tilt.curve, kMinCurve, kMaxCurve, "tilt");
  }
  r.choice(doc, "palette", v.palette, kPaletteKeys, "");
  r.choice(doc, "hudScale", v.hudScale, kHudKeys, "");
  return v;
}

// Writes every field, defaults included. The ordered JSON type keeps the insertion order, so the
// version stays at the top.
std::string Preferences::serialise(const PreferenceValues& v) {
  Json doc;
  doc["version"] = kVersion;
  Json schemes;
  for (int i = 0; i < static_cast<int>(InputScheme::Count); ++i)
    schemes[kSchemeKeys[i]] = {{"invertPitch", v.schemes[i].invertPitch}, {"sensitivity", v.schemes[i].sensitivity}};
  doc["schemes"] = schemes;
  Json keys;
  for (int i = 0; i < kFlightActions; ++i) keys[kActionKeys[i]] = std::string(eng::keyName(v.keys[i]));
  doc["keys"] = keys;
  Json pad;
  for (int i = 0; i < kPadActions; ++i) pad[kPadKeys[i]] = kPadControlKeys[static_cast<int>(v.pad[i])];
  doc["gamepad"] = pad;
  doc["tilt"] = {{"captured", v.tilt.captured},
                 {"neutral", vec(v.tilt.neutral)},
                 {"neutralPointer", vec(v.tilt.neutralPointer)},
                 {"deadZone", v.tilt.deadZone},
                 {"curve", v.tilt.curve}};
  doc["palette"] = kPaletteKeys[static_cast<int>(v.palette)];
  doc["hudScale"] = kHudKeys[static_cast<int>(v.hudScale)];
  return doc.dump(2);
}

// Call after m_values has been updated, since it is m_values that gets written. The revision grows
// even if the write fails, because the new values are in force either way.
void Preferences::changed() {
  ++m_revision;
  const std::string path = filePath();
  if (const eng::WriteResult r = eng::writeFileDurably(path, serialise(m_values)); !r)
    eng::log::error("Preferences: cannot write " + path + " (" + r.error + "); the change holds until the game closes");
}

void Preferences::setInvertPitch(InputScheme s, bool on) {
  m_values.schemes[static_cast<int>(s)].invertPitch = on;
  changed();
}

void Preferences::setSensitivity(InputScheme s, float gain) {
  // Kept on tenths, so steps of the page's buttons land on round figures.
  gain = std::round(std::clamp(gain, kMinSensitivity, kMaxSensitivity) * 10.0f) / 10.0f;
  m_values.schemes[static_cast<int>(s)].sensitivity = gain;
  changed();
}

// parse() asks this too, so an edited file cannot bind these keys either.
bool Preferences::bindable(eng::Key k) {
  using K = eng::Key;
  // Escape is the back key and cancels a remap; Enter and Tab work the menus.
  return k != K::None && k != K::Count && k != K::Escape && k != K::Enter && k != K::Tab;
}

bool Preferences::bindKey(FlightAction a, eng::Key k) {
  if (!bindable(k) || a == FlightAction::Count) return false;
  auto& keys = m_values.keys;
  const int i = static_cast<int>(a);
  // The swap must run before keys[i] is overwritten. With W on throttle up and S on throttle down,
  // binding S to throttle up hands W to throttle down.
  for (int j = 0; j < kFlightActions; ++j)
    if (j != i && keys[j] == k) keys[j] = keys[i];
  keys[i] = k;
  changed();
  return true;
}

bool Preferences::bindPad(PadAction a, PadControl c) {
  if (a == PadAction::Count || c == PadControl::Count || !suits(a, c)) return false;
  auto& pad = m_values.pad;
  const int i = static_cast<int>(a);
  // The control handed over suits its new action: both actions accept `c`, so they are of the same
  // kind, stick or not.
  for (int j = 0; j < kPadActions; ++j)
    if (j != i && pad[j] == c) pad[j] = pad[i];
  pad[i] = c;
  changed();
  return true;
}

// Clamps a copy, so the limits that parse() checks on reading already hold for what is saved.
void Preferences::setTilt(const TiltCalibration& t) {
  TiltCalibration c = t;
  c.deadZone = std::clamp(c.deadZone, kMinDeadZone, kMaxDeadZone);
  c.curve = std::clamp(c.curve, kMinCurve, kMaxCurve);
  c.neutralPointer = glm::clamp(c.neutralPointer, eng::Vec2(0, 0), eng::Vec2(1, 1));
  m_values.tilt = c;
  changed();
}

void Preferences::setPalette(MarkPalette p) {
  m_values.palette = p;
  changed();
}

void Preferences::setHudScale(HudScale s) {
  m_values.hudScale = s;
  changed();
}

// Replaces the set in one go, with a single save and one revision step.
void Preferences::restoreDefaults() {
  m_values = PreferenceValues::defaults();
  changed();
}

// Display text, separate from the names in the file. Count has no entry and gives an empty string.
std::string actionName(FlightAction a) {
  constexpr const char* names[] = {"THROTTLE UP", "THROTTLE DOWN", "YAW LEFT",   "YAW RIGHT", "NOSE DOWN",
                                   "NOSE UP",     "ROLL LEFT",     "ROLL RIGHT", "VIEW"};
  return a == FlightAction::Count ? "" : names[static_cast<int>(a)];
}

std::string actionName(PadAction a) {
  constexpr const char* names[] = {"PITCH", "ROLL", "YAW", "THROTTLE UP", "THROTTLE DOWN", "VIEW"};
  return a == PadAction::Count ? "" : names[static_cast<int>(a)];
}

std::string controlName(PadControl c) {
  constexpr const char* names[] = {
      "LEFT STICK X", "LEFT STICK Y", "RIGHT STICK X", "RIGHT STICK Y", "LT", "RT", "LB", "RB", "X", "Y"};
  return c == PadControl::Count ? "" : names[static_cast<int>(c)];
}
