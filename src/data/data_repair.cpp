#include "src/data/data_repair.h"

#include <cmath>
#include <cstdint>

#include "src/data/number_text.h"
#include "src/data/static_data.h"

namespace {

using Repairs = std::vector<std::string>;

bool badAmount(double v) { return !std::isfinite(v) || v < 0; }

std::string num(double v) { return generalNumber(v); }
std::string num(std::int32_t v) { return std::to_string(v); }

// A stored text as a log line shows it: quoted, control characters escaped, long texts cut
// (a planted 10 MiB name must not become a 10 MiB log line).
std::string quoted(const std::string& s) {
  constexpr size_t kShown = 40;
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (s.size() > kShown) out += "...(" + std::to_string(s.size()) + " bytes)";
  return out + "\"";
}

void repairAmount(double& v, double fallback, const std::string& what, Repairs& out) {
  if (!badAmount(v)) return;
  out.push_back(what + " " + num(v) + " is negative or not a number; set to " + num(fallback));
  v = fallback;
}

void repairColour(eng::Color& c, const eng::Color& fallback, const std::string& what, Repairs& out) {
  auto good = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; };
  if (good(c.r) && good(c.g) && good(c.b) && good(c.a)) return;
  out.push_back(what + " has a channel outside 0..1; set to the built-in colour");
  c = fallback;
}

// What a level at a given place must be: its id, its scene's name, its type, and its time
// limit's range (a countdown of INT_MAX seconds overflows the timer's text; 0 is no timer).
struct LevelRule {
  std::int32_t id;
  std::string name;
  LevelType type;
  std::int32_t minTime, maxTime, builtInTime;
};

LevelRule numberedRule(size_t index) {
  const auto& row = StaticData::kLevels[index];
  return {row.id, row.name, LevelType::Normal, StaticData::kMinLevelTime, StaticData::kMaxLevelTime, row.time};
}

LevelRule freeModeRule() { return {StaticData::kFreeModeId, StaticData::kFreeModeName, LevelType::Free, 0, 0, 0}; }

void repairLevel(Level& l, const LevelRule& rule, const std::string& what, Repairs& out) {
  if (l.id != rule.id) {
    out.push_back(what + ".id " + num(l.id) + " is not this level's; set to " + num(rule.id));
    l.id = rule.id;
  }
  if (l.name != rule.name) {
    // The name is the scene that plays the level: any other text can never be played.
    out.push_back(what + ".name " + quoted(l.name) + " is not the level's scene; set to " + quoted(rule.name));
    l.name = rule.name;
  }
  if (l.type != rule.type) {
    out.push_back(what + ".type " + num(static_cast<std::int32_t>(l.type)) + " is not " + enumName(rule.type) +
                  "; set to " + enumName(rule.type));
    l.type = rule.type;
  }
  if (l.time < rule.minTime || l.time > rule.maxTime) {
    out.push_back(what + ".time " + num(l.time) + " is outside " + num(rule.minTime) + ".." + num(rule.maxTime) +
                  " seconds; set to " + num(rule.builtInTime));
    l.time = rule.builtInTime;
  }
  if (l.revivalChances < 0) {
    out.push_back(what + ".revivalChances " + num(l.revivalChances) + " is negative; set to 0");
    l.revivalChances = 0;
  }
  const double r = static_cast<double>(l.reward);
  if (badAmount(r)) {
    out.push_back(what + ".reward " + num(r) + " is negative or not a number; set to 0");
    l.reward = 0;
  }
}

// Levels: exactly the built-in table's levels, in its order. Missing ones come back from the
// table (with freshly drawn rewards), extra ones have no scene and are dropped.
void repairLevels(Data& d, Repairs& out) {
  const size_t builtIn = StaticData::kLevels.size();
  if (d.levels.size() > builtIn) {
    out.push_back("levels holds " + std::to_string(d.levels.size()) + " levels; the ones past the built-in " +
                  std::to_string(builtIn) + " have no scene and are dropped");
    d.levels.resize(builtIn);
  }
  if (d.levels.size() < builtIn) {
    Data fresh;
    StaticData::AddStaticData(fresh);
    out.push_back("levels holds " + std::to_string(d.levels.size()) + " levels; the missing ones up to " +
                  std::to_string(builtIn) + " added from the built-in table");
    for (size_t i = d.levels.size(); i < builtIn; ++i) d.levels.push_back(fresh.levels[i]);
  }
  for (size_t i = 0; i < builtIn; ++i)
    repairLevel(d.levels[i], numberedRule(i), "levels[" + std::to_string(i) + "]", out);
  repairLevel(d.freeModeLevel, freeModeRule(), "freeModeLevel", out);

  const auto levelCount = static_cast<std::int32_t>(d.levels.size());
  if (d.totalLevels != levelCount) {
    out.push_back("totalLevels " + num(d.totalLevels) + " does not match the " + num(levelCount) +
                  " stored levels; set to " + num(levelCount));
    d.totalLevels = levelCount;
  }
  if (d.currentLevel < 0 || d.currentLevel >= levelCount) {
    const std::int32_t fixed = d.currentLevel < 0 ? 0 : levelCount - 1;
    out.push_back("currentLevel " + num(d.currentLevel) + " is outside 0.." + num(levelCount - 1) + "; set to " +
                  num(fixed));
    d.currentLevel = fixed;
  }
  // The attempt's level is a copy of one of the levels (or, before the first launch, a blank
  // one): checked by the rule of the level its id names, or, naming none, replaced by the
  // current level.
  Level& t = d.tempLevel;
  if (t == Level()) return;
  if (t.id == StaticData::kFreeModeId) {
    repairLevel(t, freeModeRule(), "tempLevel", out);
  } else if (t.id >= 1 && t.id <= levelCount) {
    repairLevel(t, numberedRule(static_cast<size_t>(t.id - 1)), "tempLevel", out);
  } else {
    out.push_back("tempLevel.id " + num(t.id) + " names no level; set to the current level");
    t = d.levels[static_cast<size_t>(d.currentLevel)];
  }
}

// Decodes one UTF-8 sequence at s[i]; 0 when it is not well formed.
size_t utf8At(const std::string& s, size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The profile name as the name entry could have typed it: no control characters, no broken
// UTF-8, at most the entry's limit in characters.
void repairName(std::string& name, Repairs& out) {
  std::string clean;
  size_t chars = 0;
  bool dropped = false, cut = false;
  for (size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    const size_t n = utf8At(name, i, cp);
    if (n == 0) {
      dropped = true;
      ++i;
      continue;
    }
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
      dropped = true;
    } else if (chars == static_cast<size_t>(StaticData::kNameLimit)) {
      cut = true;
      break;
    } else {
      clean.append(name, i, n);
      ++chars;
    }
    i += n;
  }
  if (!dropped && !cut) return;
  out.push_back("name " + quoted(name) + (dropped ? " holds control characters or broken text" : "") +
                (dropped && cut ? " and" : "") +
                (cut ? " is longer than " + std::to_string(StaticData::kNameLimit) + " characters" : "") + "; set to " +
                quoted(clean));
  name = std::move(clean);
}

}  // namespace

std::vector<std::string> repairData(Data& d) {
  Repairs out;
  repairLevels(d, out);

  // Planes: plane selection shows one model per built-in plane and reads the record's entry
  // for each, so missing entries come back from the table (locked, except the free first one).
  const auto builtIn = StaticData::kVehiclePrices.size();
  if (d.vehicles.size() < builtIn) {
    out.push_back("vehicles holds " + std::to_string(d.vehicles.size()) + " planes; the missing ones up to " +
                  std::to_string(builtIn) + " added from the built-in table");
    for (size_t i = d.vehicles.size(); i < builtIn; ++i) d.vehicles.emplace_back(StaticData::kVehiclePrices[i], i == 0);
  }
  const auto planeCount = static_cast<std::int32_t>(builtIn);
  if (d.currentVehicleIndex < 0 || d.currentVehicleIndex >= planeCount) {
    out.push_back("currentVehicleIndex " + num(d.currentVehicleIndex) + " is outside 0.." + num(planeCount - 1) +
                  "; set to 0");
    d.currentVehicleIndex = 0;
  }

  // Enumerations and indices the screens look things up with.
  if (d.controlType != ControlType::Touch && d.controlType != ControlType::Tilt) {
    out.push_back("controlType " + num(static_cast<std::int32_t>(d.controlType)) +
                  " is neither Touch nor Tilt; set to Touch");
    d.controlType = ControlType::Touch;
  }
  if (d.avatarIndex < 0 || d.avatarIndex >= StaticData::kAvatarCount) {
    out.push_back("avatarIndex " + num(d.avatarIndex) + " is outside 0.." + num(StaticData::kAvatarCount - 1) +
                  "; set to 0");
    d.avatarIndex = 0;
  }
  repairName(d.name, out);

  // Amounts: purchases compare and subtract money, screens format it.
  repairAmount(d.totalCoins, 0.0, "totalCoins", out);
  repairAmount(d.netWorth, 0.0, "netWorth", out);
  repairAmount(d.coinsPerSecond, 1.0, "coinsPerSecond", out);
  for (size_t i = 0; i < d.vehicles.size(); ++i) {
    const double fallback = i < builtIn ? StaticData::kVehiclePrices[i] : 0.0;
    repairAmount(d.vehicles[i].price, fallback, "vehicles[" + std::to_string(i) + "].price", out);
  }
  repairColour(d.uiData.gameYellow, UIData::kGameYellow, "uiData.gameYellow", out);
  repairColour(d.uiData.gameYellowFade, UIData::kGameYellowFade, "uiData.gameYellowFade", out);
  return out;
}
