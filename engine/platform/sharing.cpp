#include "engine/platform/sharing.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/platform/services.h"

namespace eng::platform {

void DesktopSharing::shareText(const std::string& text, const std::string& subject) {
  m_last = text;
  // A desktop has no share sheet; the clipboard is the nearest thing, when a window exists.
  const bool clipboard = SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
  log::info("Sharing: " + (subject.empty() ? std::string() : subject + ": ") + text +
            (clipboard ? " (copied to the clipboard)" : ""));
  services().alerts().note(clipboard ? "Copied to the clipboard: " + text : "Shared: " + text);
}

}  // namespace eng::platform
