// Finished-looking widgets for the menu screens, on top of the house look of menu_layout.h:
// rounded buttons that darken clearly while held, icon buttons whose icon is their first
// child, and the dark rounded panel. Sizes are fixed layout units (the art is painted to them).
#pragma once

#include <string>

#include "content/screens/menus/menu_art.h"
#include "engine/ui/layout.h"

namespace content::menus {

inline const eng::Color kPanelFill{0.05f, 0.06f, 0.10f, 0.86f};
inline const eng::Color kButtonFill{0.13f, 0.15f, 0.21f, 0.95f};
inline const eng::Color kEdge{1.0f, 1.0f, 1.0f, 0.14f};
inline const eng::Color kInk{0.05f, 0.06f, 0.09f, 1.0f};  // dark text on yellow

// The pressed and disabled tints every menu button shares: a held button is clearly darker.
void pressLook(eng::ui::Button* b);

// A rounded panel of the place's size.
eng::ui::Image* roundedPanel(eng::GameObject* parent, const std::string& name, const eng::ui::Place& p,
                             eng::Color fill = kPanelFill, float radius = 12, eng::Color edge = kEdge);

// A rounded button with a label; `fill` is its face, `ink` the label's colour.
eng::ui::Button* tileButton(eng::GameObject* parent, const std::string& name, const std::string& text,
                            const eng::ui::Place& p, eng::Color fill = kButtonFill,
                            eng::Color ink = eng::Color::white(), float fontSize = 30);

// A rounded button showing one icon, the button's first child (`iconSize` units square).
eng::ui::Button* iconButton(eng::GameObject* parent, const std::string& name, Icon icon, const eng::ui::Place& p,
                            float iconSize);

// A small icon picture.
eng::ui::Image* iconImage(eng::GameObject* parent, const std::string& name, Icon icon, const eng::ui::Place& p,
                          eng::Color tint = eng::Color::white());

}  // namespace content::menus
