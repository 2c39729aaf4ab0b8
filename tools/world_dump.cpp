/*
 * Builds the document from top to bottom in one pass, and the ordered JSON type keeps keys in the
 * order they are added, so the order of statements here is the order of the output. World-wide
 * facts come first, then an entry per live object, to which its components add their own keys.
 */
#include "tools/world_dump.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/json_util.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/held_requests.h"

namespace tools {

nlohmann::ordered_json dumpWorld(const eng::World& world, const DumpOptions& options) {
  // Needed to call accessors that a const World does not offer; they are used here only for
  // reading.
  auto& w = const_cast<eng::World&>(world);
  nlohmann::ordered_json doc;
  doc["scene"] = world.activeSceneName();
  doc["time"] = w.time().time;
  doc["timeScale"] = eng::round3(w.time().timeScale);
  if (options.header) options.header(doc);

  // Fill this list before adding another key to doc: ordered_json stores its members in a vector,
  // so a new key can move them and leave the reference dangling.
  auto& shots = doc["oneShots"];
  // Set explicitly so that an empty list prints as [] and not as null.
  shots = nlohmann::ordered_json::array();
  if (const auto* audio = w.findSubsystem<eng::AudioSystem>())
    for (const auto& s : audio->oneShots())
      if (s.serial > options.oneShotsAfter)
        shots.push_back({{"object", s.object}, {"clip", s.clip}, {"volumeScale", eng::round3(s.volumeScale)}});

  auto& held = doc["outsideRequests"];
  held = nlohmann::ordered_json::array();
  for (const auto& r : eng::platform::heldRequests()) held.push_back({{"kind", r.kind}, {"address", r.address}});

  auto& objs = doc["objects"];
  objs = nlohmann::ordered_json::array();
  for (const auto& go : world.objects()) {
    if (!go->alive()) continue;
    nlohmann::ordered_json o;
    o["path"] = go->path();
    o["kept"] = go->keptAcrossLoads();
    o["tag"] = go->tag();
    o["activeSelf"] = go->activeSelf();
    o["activeInHierarchy"] = go->activeInHierarchy();
    o["position"] = eng::jsonVec(go->transform().position());
    o["rotation"] = eng::jsonVec(go->transform().eulerAngles());  // degrees
    // describe() adds keys to `o`, so the names are gathered apart and put in afterwards.
    nlohmann::ordered_json comps = nlohmann::ordered_json::array();
    o["components"] = nullptr;  // keeps the key's place before the components' details
    for (const auto& c : go->components()) {
      // A component can be dead while its object lives; it is neither named nor described.
      if (!c->alive()) continue;
      comps.push_back(c->typeName());
      c->describe(o);
    }
    o["components"] = std::move(comps);
    objs.push_back(std::move(o));
  }
  return doc;
}

}  // namespace tools
