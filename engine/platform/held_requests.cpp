/*
 * Answers link and share requests by recording them in one process-wide list, which both classes
 * append to and heldRequests() exposes read-only.
 */
#include "engine/platform/held_requests.h"

#include "engine/core/log.h"
#include "engine/platform/services.h"

namespace eng::platform {

namespace {
std::vector<HeldRequest>& held() {
  static std::vector<HeldRequest> list;
  return list;
}
}  // namespace

const std::vector<HeldRequest>& heldRequests() { return held(); }

bool HeldLinks::openUrl(const std::string& url) {
  // A refused address returns before the list is touched, so held links are https ones that passed
  // the check.
  if (!allowedOrLogged(url)) return false;
  log::info("Links: not opened without a window: " + url);
  held().push_back({"link", url});
  return false;
}

void HeldSharing::shareText(const std::string& text, const std::string& subject) {
  log::info("Sharing: not shared without a window: " + text);
  held().push_back({"share", text});
  // The player would still see the in-game note the desktop shows.
  services().alerts().note("Shared: " + text);
  (void)subject;
}

}  // namespace eng::platform
