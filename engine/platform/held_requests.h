// Runs without a window (headless, screenshots, scripts) never start outside programs. A link
// (a store page, which is also how the game is rated, or a social page) or a share is logged
// with one line naming the address and kept in a list for the scenario runner's dump; nothing
// is spawned and nothing touches the clipboard.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/links.h"
#include "engine/platform/sharing.h"

namespace eng::platform {

struct HeldRequest {
  std::string kind;     // "link" or "share"
  std::string address;  // the link, or the shared text (the game's store address)
};

const std::vector<HeldRequest>& heldRequests();  // this process's, oldest first

class HeldLinks : public Links {
 public:
  bool openUrl(const std::string& url) override;  // always false: nothing is started
};

class HeldSharing : public Sharing {
 public:
  void shareText(const std::string& text, const std::string& subject = {}) override;
};

}  // namespace eng::platform
