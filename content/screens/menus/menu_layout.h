// The house look of the menu screens, so every layout reads alike: each screen on its own
// canvas, dark translucent panels, bold white text, titles in the game's yellow, buttons at
// least 48 units high at the 720-unit reference height.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace content::menus {

struct ScreenParts {
  eng::GameObject* root = nullptr;   // the canvas; the screen component goes here
  eng::GameObject* panel = nullptr;  // the panel the contents go on
  eng::ui::Text* title = nullptr;
};

// A screen over the whole view: a full dark panel and the title along its top.
ScreenParts fullScreen(eng::World& w, const std::string& name, int sortOrder, const std::string& title);

// A popup: the view dimmed behind a centred panel of `size`, with the title at its top.
ScreenParts popup(eng::World& w, const std::string& name, int sortOrder, const std::string& title,
                  eng::Vec2 size = {640, 380});

// A line of plain text in the middle of a panel.
eng::ui::Text* message(eng::GameObject* panel, const std::string& text, float y = 20);

// A wide button in one of the panel's bottom corners (or its middle).
enum class Corner { BottomLeft, BottomCenter, BottomRight };
eng::ui::Button* cornerButton(eng::GameObject* panel, const std::string& name, const std::string& text, Corner c);

// Keyboard and gamepad: what the back key presses on this screen (nullptr: nothing) and where the
// focus starts (nullptr: the first button in reading order).
void keyboardUse(eng::GameObject* root, eng::ui::Button* back, eng::ui::Selectable* first = nullptr);

// The game's yellow, as the progress record's colours give it.
eng::Color gameYellow();

}  // namespace content::menus
