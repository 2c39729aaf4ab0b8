/*
 * Converts the progress record to a JSON value and back. The toJson() overloads build the value
 * from nested pieces, the one for Data calling those for levels, planes and settings. In the other
 * direction readData() gives a Reader a default record, and readRecord() sends each stored
 * property to a handler chosen by name; nested objects go through the same readObject(). A failed
 * step returns false, which ends the walk at once, while the Reader keeps the message. These
 * checks cover only types and what a number type can hold; DataManager::Load() runs repairData()
 * next for values the game cannot use.
 */
#include "src/data/data_json.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>

namespace {

using eng::Json;

// Writes the channels under the names readColour() looks for, without clamping them to 0..1.
eng::Json colourJson(const eng::Color& c) {
  Json j = Json::object();
  j["r"] = static_cast<double>(c.r);
  j["g"] = static_cast<double>(c.g);
  j["b"] = static_cast<double>(c.b);
  j["a"] = static_cast<double>(c.a);
  return j;
}

// Reads one stored value after another, remembering the first failure with its property path.
class Reader {
 public:
  // Works without a separate flag because fail() puts ": " into the message, so it is not empty
  // even when the path is.
  bool failed() const { return !m_error.empty(); }
  const std::string& error() const { return m_error; }

  // Returns false so that a reader can report and leave in one statement. A later failure does not
  // replace the first message.
  bool fail(const std::string& path, const std::string& why) {
    if (m_error.empty()) m_error = path + ": " + why;
    return false;
  }

  // Accepts JSON booleans only: a stored 0 or 1 is refused, not converted.
  bool readBool(const Json& j, bool& out, const std::string& path) {
    if (!j.is_boolean()) return fail(path, "expected true or false");
    out = j.get<bool>();
    return true;
  }

  // Non-negative integers parsed from text are held as unsigned, negative ones as signed, and 12.0
  // as a float, so each form has its own branch. `out` is untouched on failure.
  bool readInt(const Json& j, std::int32_t& out, const std::string& path) {
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // Must come before is_number_integer(), which is also true for unsigned values:
    // 18446744073709551615 fetched as a signed 64-bit number would become -1 and pass the range
    // check.
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(hi)) return fail(path, "outside the 32-bit integer range");
      out = static_cast<std::int32_t>(v);
      return true;
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if (v < lo || v > hi) return fail(path, "outside the 32-bit integer range");
      out = static_cast<std::int32_t>(v);
      return true;
    }
    if (j.is_number_float()) {
      // 3.0 reads as 3; 3.5 is no integer.
      const double v = j.get<double>();
      // Infinity equals its own truncation, so the comparison alone would let it through; the
      // isfinite() test stops it.
      if (!std::isfinite(v) || v != std::trunc(v)) return fail(path, "expected a whole number");
      // Converting a double outside the target's range to an integer is undefined behaviour, so
      // this has to precede the cast. Both limits are exact as doubles.
      if (v < lo || v > hi) return fail(path, "outside the 32-bit integer range");
      out = static_cast<std::int32_t>(v);
      return true;
    }
    return fail(path, "expected a whole number");
  }

  // Accepts any 32-bit whole number, whether or not an enumerator has it: controlType 7 reads
  // successfully here, and repairData() then sets it to Touch.
  template <class E>
  bool readEnum(const Json& j, E& out, const std::string& path) {
    std::int32_t v = 0;
    if (!readInt(j, v, path)) return false;
    out = static_cast<E>(v);
    return true;
  }

  // Whole numbers are accepted too, so a stored 3 reads as 3.0. A null is refused, and that is
  // what a non-finite double becomes when JSON is written as text.
  bool readDouble(const Json& j, double& out, const std::string& path) {
    if (!j.is_number()) return fail(path, "expected a number");
    out = j.get<double>();
    return true;
  }

  bool readFloat(const Json& j, float& out, const std::string& path) {
    double v = 0;
    if (!readDouble(j, v, path)) return false;
    // Refuses finite values too large for a float, such as 1e39, before the narrowing cast.
    // Non-finite values skip this check and stay non-finite.
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(FLT_MAX))
      return fail(path, "outside the single-precision range");
    out = static_cast<float>(v);
    return true;
  }

  bool readString(const Json& j, std::string& out, const std::string& path) {
    if (!j.is_string()) return fail(path, "expected a text");
    out = j.get<std::string>();
    return true;
  }

  // Visits the properties of an object in file order; names without a handler are skipped.
  using Handlers = std::map<std::string, std::function<bool(const Json&, const std::string&)>>;
  // An empty object succeeds and leaves every target as it was, which is how missing properties
  // keep their defaults. The handlers capture their targets by reference and are used only during
  // this call.
  bool readObject(const Json& j, const std::string& path, const Handlers& handlers) {
    if (!j.is_object()) return fail(path.empty() ? "value" : path, "expected an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto h = handlers.find(it.key());
      if (h == handlers.end()) continue;
      // Extends the path for error messages: "levels[2]" and "reward" give "levels[2].reward",
      // while at the root, where the path is empty, the name stands alone without a leading dot.
      const std::string sub = path.empty() ? it.key() : path + "." + it.key();
      if (!h->second(it.value(), sub)) return false;
    }
    return true;
  }

  // Writes straight into `c`, so a failure at "b" leaves "r" already changed. The caller,
  // readUi(), passes a colour of its local UIData, which it drops on failure.
  bool readColour(const Json& j, eng::Color& c, const std::string& path) {
    return readObject(j, path,
                      {
                          {"r", [&](const Json& v, const std::string& p) { return readFloat(v, c.r, p); }},
                          {"g", [&](const Json& v, const std::string& p) { return readFloat(v, c.g, p); }},
                          {"b", [&](const Json& v, const std::string& p) { return readFloat(v, c.b, p); }},
                          {"a", [&](const Json& v, const std::string& p) { return readFloat(v, c.a, p); }},
                      });
  }

  // Fills a local Level and hands it over only when all of it was read. A missing property
  // therefore gets the default of Level(), not the value `out` held before.
  bool readLevel(const Json& j, Level& out, const std::string& path) {
    Level l;
    const bool ok = readObject(
        j, path,
        {
            {"id", [&](const Json& v, const std::string& p) { return readInt(v, l.id, p); }},
            {"name", [&](const Json& v, const std::string& p) { return readString(v, l.name, p); }},
            {"time", [&](const Json& v, const std::string& p) { return readInt(v, l.time, p); }},
            {"revivalChances", [&](const Json& v, const std::string& p) { return readInt(v, l.revivalChances, p); }},
            {"reward", [&](const Json& v, const std::string& p) { return readFloat(v, l.reward, p); }},
            {"type", [&](const Json& v, const std::string& p) { return readEnum(v, l.type, p); }},
        });
    if (ok) out = std::move(l);
    return ok;
  }

  bool readVehicle(const Json& j, Vehicle& out, const std::string& path) {
    Vehicle v;  // price 0, owned; clears the class-wide flag like every plane made
    const bool ok = readObject(
        j, path,
        {
            {"price", [&](const Json& x, const std::string& p) { return readDouble(x, v.price, p); }},
            {"isunlocked", [&](const Json& x, const std::string& p) { return readBool(x, v.isunlocked, p); }},
            {"isAllUnlocked",
             [&](const Json& x, const std::string& p) { return readBool(x, Vehicle::isAllUnlocked, p); }},
        });
    if (ok) out = v;
    return ok;
  }

  // `readOne` is a pointer to a Reader member such as &Reader::readLevel, called on this Reader so
  // that failures land in the same message. The finished list replaces `out` as a whole; one bad
  // item leaves `out` alone, and an empty array empties it.
  template <class T, class F>
  bool readList(const Json& j, std::vector<T>& out, const std::string& path, F readOne) {
    if (!j.is_array()) return fail(path, "expected a list");
    std::vector<T> list;
    list.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      T item;
      if (!(this->*readOne)(j[i], item, path + "[" + std::to_string(i) + "]")) return false;
      list.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
  }

  bool readIap(const Json& j, IapData& out, const std::string& path) {
    IapData d;
    const bool ok =
        readObject(j, path,
                   {
                       {"adsBought", [&](const Json& v, const std::string& p) { return readBool(v, d.adsBought, p); }},
                   });
    if (ok) out = d;
    return ok;
  }

  // A colour or flag missing from the stored object keeps the default of a new UIData.
  bool readUi(const Json& j, UIData& out, const std::string& path) {
    UIData d;
    const bool ok = readObject(
        j, path,
        {
            {"soundFlag", [&](const Json& v, const std::string& p) { return readBool(v, d.soundFlag, p); }},
            {"musicFlag", [&](const Json& v, const std::string& p) { return readBool(v, d.musicFlag, p); }},
            {"gameYellow", [&](const Json& v, const std::string& p) { return readColour(v, d.gameYellow, p); }},
            {"gameYellowFade", [&](const Json& v, const std::string& p) { return readColour(v, d.gameYellowFade, p); }},
        });
    if (ok) out = d;
    return ok;
  }

  // Fills `d` in place, so after a failure it holds a mix of stored and default values and must be
  // discarded, as readData() does. The names have to match those toJson(const Data&) writes: a
  // property without a handler here is saved but ignored on loading.
  bool readRecord(const Json& j, Data& d) {
    return readObject(
        j, "",
        {
            {"controlType", [&](const Json& v, const std::string& p) { return readEnum(v, d.controlType, p); }},
            {"firstTime", [&](const Json& v, const std::string& p) { return readBool(v, d.firstTime, p); }},
            {"userPrefs", [&](const Json& v, const std::string& p) { return readBool(v, d.userPrefs, p); }},
            {"xml", [&](const Json& v, const std::string& p) { return readBool(v, d.xml, p); }},
            {"totalCoins", [&](const Json& v, const std::string& p) { return readDouble(v, d.totalCoins, p); }},
            {"netWorth", [&](const Json& v, const std::string& p) { return readDouble(v, d.netWorth, p); }},
            {"coinsPerSecond", [&](const Json& v, const std::string& p) { return readDouble(v, d.coinsPerSecond, p); }},
            {"vehicles",
             [&](const Json& v, const std::string& p) { return readList(v, d.vehicles, p, &Reader::readVehicle); }},
            {"levels",
             [&](const Json& v, const std::string& p) { return readList(v, d.levels, p, &Reader::readLevel); }},
            {"freeModeLevel", [&](const Json& v, const std::string& p) { return readLevel(v, d.freeModeLevel, p); }},
            {"tempLevel", [&](const Json& v, const std::string& p) { return readLevel(v, d.tempLevel, p); }},
            {"currentLevel", [&](const Json& v, const std::string& p) { return readInt(v, d.currentLevel, p); }},
            {"totalLevels", [&](const Json& v, const std::string& p) { return readInt(v, d.totalLevels, p); }},
            {"currentVehicleIndex",
             [&](const Json& v, const std::string& p) { return readInt(v, d.currentVehicleIndex, p); }},
            {"lockedMachineIndex",
             [&](const Json& v, const std::string& p) { return readInt(v, d.lockedMachineIndex, p); }},
            {"iapData", [&](const Json& v, const std::string& p) { return readIap(v, d.iapData, p); }},
            {"uiData", [&](const Json& v, const std::string& p) { return readUi(v, d.uiData, p); }},
            {"isRated", [&](const Json& v, const std::string& p) { return readBool(v, d.isRated, p); }},
            {"name", [&](const Json& v, const std::string& p) { return readString(v, d.name, p); }},
            {"avatarIndex", [&](const Json& v, const std::string& p) { return readInt(v, d.avatarIndex, p); }},
        });
  }

 private:
  // Empty until the first failure. Nothing resets it, so each read starts with a new Reader.
  std::string m_error;
};

}  // namespace

eng::Json toJson(const Level& l) {
  Json j = Json::object();
  j["id"] = l.id;
  j["name"] = l.name;
  j["time"] = l.time;
  j["revivalChances"] = l.revivalChances;
  // Widening is exact and readFloat() narrows back to the same float: 0.6f is stored as about
  // 0.60000002384 and returns as 0.6f.
  j["reward"] = static_cast<double>(l.reward);
  // Stored by number, so renumbering the enumerators changes what existing saves mean.
  j["type"] = static_cast<std::int32_t>(l.type);
  return j;
}

eng::Json toJson(const Vehicle& v) {
  Json j = Json::object();
  j["price"] = v.price;
  j["isunlocked"] = v.isunlocked;
  // One value shared by all planes, repeated in each entry.
  j["isAllUnlocked"] = Vehicle::isAllUnlocked;
  return j;
}

eng::Json toJson(const IapData& d) {
  Json j = Json::object();
  j["adsBought"] = d.adsBought;
  return j;
}

eng::Json toJson(const UIData& d) {
  Json j = Json::object();
  j["soundFlag"] = d.soundFlag;
  j["musicFlag"] = d.musicFlag;
  j["gameYellow"] = colourJson(d.gameYellow);
  j["gameYellowFade"] = colourJson(d.gameYellowFade);
  return j;
}

eng::Json toJson(const Data& d) {
  Json j = Json::object();
  j["controlType"] = static_cast<std::int32_t>(d.controlType);
  j["firstTime"] = d.firstTime;
  j["userPrefs"] = d.userPrefs;
  j["xml"] = d.xml;
  j["totalCoins"] = d.totalCoins;
  j["netWorth"] = d.netWorth;
  j["coinsPerSecond"] = d.coinsPerSecond;
  // Starts as an explicit array so that a record without planes is stored as [], which readList()
  // accepts; a default Json is null, which it refuses.
  Json vehicles = Json::array();
  for (const Vehicle& v : d.vehicles) vehicles.push_back(toJson(v));
  j["vehicles"] = std::move(vehicles);
  Json levels = Json::array();
  for (const Level& l : d.levels) levels.push_back(toJson(l));
  j["levels"] = std::move(levels);
  j["freeModeLevel"] = toJson(d.freeModeLevel);
  j["tempLevel"] = toJson(d.tempLevel);
  j["currentLevel"] = d.currentLevel;
  j["totalLevels"] = d.totalLevels;
  j["currentVehicleIndex"] = d.currentVehicleIndex;
  j["lockedMachineIndex"] = d.lockedMachineIndex;
  j["iapData"] = toJson(d.iapData);
  j["uiData"] = toJson(d.uiData);
  j["isRated"] = d.isRated;
  j["name"] = d.name;
  j["avatarIndex"] = d.avatarIndex;
  return j;
}

// Reads into a separate record, so a failure halfway cannot leave `out` partly overwritten. A
// currentLevel of 12 in a ten-level game still succeeds here, being a valid integer. `error` is
// left alone on success.
bool readData(const eng::Json& value, Data& out, std::string& error) {
  Reader r;
  Data d;
  if (!r.readRecord(value, d)) {
    error = r.error();
    return false;
  }
  out = std::move(d);
  return true;
}
