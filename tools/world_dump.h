// The scenario runner's `dump`: every live object as one JSON document, for scripts and tests.
#pragma once

#include <cstdint>
#include <functional>

#include "nlohmann/json.hpp"

namespace eng {
class World;
}

namespace tools {

struct DumpOptions {
  std::uint64_t oneShotsAfter = 0;                      // list the one-shots with a later serial
  std::function<void(nlohmann::ordered_json&)> header;  // the game's own top-level fields
};

// At the top: the scene, the time, the time scale, the header's fields, the one-shots started
// since the given serial and the outside requests a windowless run held back; then every live
// object of every scene and of the kept set with its world pose and its components' details.
nlohmann::ordered_json dumpWorld(const eng::World& world, const DumpOptions& options = {});

}  // namespace tools
