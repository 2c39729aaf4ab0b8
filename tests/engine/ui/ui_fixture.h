// A world with a 1280x720 screen and one overlay canvas, for the UI tests.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

namespace uitest {

// Builds the world and canvas in the constructor rather than in SetUp, so root already exists when
// a derived fixture's member initialisers create widgets. The pointer helpers post an event and
// then tick a frame, so a press and its release fall in separate frames.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    world.input().setScreenSize({1280, 720});
    root = eng::ui::canvas(world, "Screen");
    frame();
  }

  void frame() { world.tick(1.0f / 60.0f); }
  void pointer(eng::Vec2 p, bool down) {
    world.input().postPointer(p, down);
    frame();
  }
  void tap(eng::Vec2 p) {
    pointer(p, true);
    pointer(p, false);
  }
  eng::Vec2 centre(eng::GameObject* go) {
    eng::Vec2 c{-1, -1};
    go->getComponent<eng::ui::RectTransform>()->screenCenter(c);
    return c;
  }
  std::string click(eng::GameObject* go) {
    std::string error;
    return eng::ui::clickWidget(world, go, error) ? "" : error;
  }
  // A button that counts its clicks.
  eng::ui::Button* counted(const std::string& name, const eng::ui::Place& p, int& clicks,
                           eng::GameObject* parent = nullptr) {
    auto* b = eng::ui::button(parent ? parent : root, name, name, p);
    // The counter is held by reference, so it must outlive any click on the button.
    b->onClick.addListener([&clicks] { ++clicks; });
    return b;
  }

  // Declared before world, so it is constructed before it and destroyed after it.
  eng::LogCapture logs;
  eng::World world;
  eng::GameObject* root = nullptr;
};

}  // namespace uitest
