/*
 * Keeps three process-wide lists of callbacks, for events, overlay painting and ImGui setup, and
 * walks them on request from the hooks functions. The lists share one template, which lets a
 * callback change its list or start another walk of it while it runs. The open flag decides
 * whether a new ImGui setup takes effect at once.
 */
#include "engine/window/window_hooks.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/window/font_atlas.h"

namespace eng::window {

namespace {
template <class Fn>
struct HookList {
  struct Entry {
    int id;
    Fn fn;
  };
  std::vector<Entry> entries;
  // Walks of this list in progress, nested ones included. Entries are erased only at 0, because
  // erasing shifts the indices a walk is using.
  int depth = 0;

  int add(Fn fn, int id) {
    entries.push_back({id, std::move(fn)});
    return id;
  }
  void remove(int id) {
    for (auto& e : entries)
      if (e.id == id) e.fn = nullptr;
    if (depth == 0) compact();
  }
  void compact() {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.fn; }), entries.end());
  }
  template <class... A>
  void run(A&&... args) {
    ++depth;
    const size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size(); ++i)
      if (entries[i].fn) {
        Fn fn = entries[i].fn;  // the entry may be removed (and the list grown) by the call
        fn(args...);
      }
    // A callback that starts a second walk takes depth to 2; the inner walk leaves it at 1 and
    // keeps blanked entries, and the outer one erases them.
    if (--depth == 0) compact();
  }
};

// One counter serves the three lists, so an id given to the wrong list's remove function matches
// nothing there.
int g_nextId = 1;
std::string& lastGlVersion() {
  static std::string v;
  return v;
}
bool g_open = false;
HookList<EventHook>& eventHooks() {
  static HookList<EventHook> l;
  return l;
}
HookList<OverlayPainter>& painters() {
  static HookList<OverlayPainter> l;
  return l;
}
HookList<ImGuiSetup>& setups() {
  static HookList<ImGuiSetup> l;
  return l;
}
}  // namespace

int addEventHook(EventHook fn) { return eventHooks().add(std::move(fn), g_nextId++); }
void removeEventHook(int id) { eventHooks().remove(id); }
int addOverlayPainter(OverlayPainter fn) { return painters().add(std::move(fn), g_nextId++); }
void removeOverlayPainter(int id) { painters().remove(id); }
int addImGuiSetup(ImGuiSetup fn) {
  // Tested before the move below, which may leave fn empty.
  const bool now = g_open && fn;
  const int id = setups().add(std::move(fn), g_nextId++);
  if (now) {
    // The uploaded atlas kept no font files: it is built again from every setup, this one
    // included (the context is current: one at a time).
    ImGui::GetIO().Fonts->Clear();
    setups().run();
    fontatlas::upload();
  }
  return id;
}
void removeImGuiSetup(int id) { setups().remove(id); }
bool isOpen() { return g_open; }
const std::string& glVersion() { return lastGlVersion(); }

namespace hooks {
void runEventHooks(const SDL_Event& e) { eventHooks().run(e); }
void runOverlayPainters(int w, int h) { painters().run(w, h); }
void runImGuiSetups() { setups().run(); }
void setOpen(bool open) { g_open = open; }
void setGlVersion(const char* version) { lastGlVersion() = version ? version : ""; }
}  // namespace hooks

}  // namespace eng::window
