#include "src/data/data_repair.h"

#include <cmath>

#include "src/data/number_text.h"
#include "src/data/static_data.h"

namespace {

bool badAmount(double v) { return !std::isfinite(v) || v < 0; }

std::string num(double v) { return generalNumber(v); }

void repairAmount(double& v, double fallback, const std::string& what, std::vector<std::string>& out) {
  if (!badAmount(v)) return;
  out.push_back(what + " " + num(v) + " is negative or not a number; set to " + num(fallback));
  v = fallback;
}

void repairReward(Level& l, const std::string& what, std::vector<std::string>& out) {
  const double r = static_cast<double>(l.reward);
  if (!badAmount(r)) return;
  out.push_back(what + ".reward " + num(r) + " is negative or not a number; set to 0");
  l.reward = 0;
}

void repairColour(eng::Color& c, const eng::Color& fallback, const std::string& what, std::vector<std::string>& out) {
  if (std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a)) return;
  out.push_back(what + " has a channel that is not a number; set to the built-in colour");
  c = fallback;
}

}  // namespace

std::vector<std::string> repairData(Data& d) {
  std::vector<std::string> out;

  // Levels: the game cannot run without them, so an empty list gets the built-in table back.
  if (d.levels.empty()) {
    Data fresh;
    StaticData::AddStaticData(fresh);
    d.levels = fresh.levels;
    out.push_back("levels is empty; filled with the built-in " + std::to_string(d.levels.size()) + " levels");
  }
  const auto levelCount = static_cast<std::int32_t>(d.levels.size());
  if (d.totalLevels != levelCount) {
    out.push_back("totalLevels " + std::to_string(d.totalLevels) + " does not match the " + std::to_string(levelCount) +
                  " stored levels; set to " + std::to_string(levelCount));
    d.totalLevels = levelCount;
  }
  if (d.currentLevel < 0 || d.currentLevel >= levelCount) {
    const std::int32_t fixed = d.currentLevel < 0 ? 0 : levelCount - 1;
    out.push_back("currentLevel " + std::to_string(d.currentLevel) + " is outside 0.." +
                  std::to_string(levelCount - 1) + "; set to " + std::to_string(fixed));
    d.currentLevel = fixed;
  }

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
    out.push_back("currentVehicleIndex " + std::to_string(d.currentVehicleIndex) + " is outside 0.." +
                  std::to_string(planeCount - 1) + "; set to 0");
    d.currentVehicleIndex = 0;
  }

  // Amounts: purchases compare and subtract money, screens format it.
  repairAmount(d.totalCoins, 0.0, "totalCoins", out);
  repairAmount(d.netWorth, 0.0, "netWorth", out);
  repairAmount(d.coinsPerSecond, 1.0, "coinsPerSecond", out);
  for (size_t i = 0; i < d.vehicles.size(); ++i) {
    const double fallback = i < builtIn ? StaticData::kVehiclePrices[i] : 0.0;
    repairAmount(d.vehicles[i].price, fallback, "vehicles[" + std::to_string(i) + "].price", out);
  }
  for (size_t i = 0; i < d.levels.size(); ++i) repairReward(d.levels[i], "levels[" + std::to_string(i) + "]", out);
  repairReward(d.freeModeLevel, "freeModeLevel", out);
  repairReward(d.tempLevel, "tempLevel", out);
  repairColour(d.uiData.gameYellow, UIData::kGameYellow, "uiData.gameYellow", out);
  repairColour(d.uiData.gameYellowFade, UIData::kGameYellowFade, "uiData.gameYellowFade", out);
  return out;
}
