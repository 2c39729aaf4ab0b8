// Shared pieces of the level's screens (the in-level screen, the tutorial, the alert popup and
// the notifications): the same dark translucent cards, bold white text and yellow titles as
// the menus, sized for a thumb at the 720-unit reference height and kept inside the middle
// 16:9 of wider phones.
#pragma once

#include <string>

#include "engine/core/world.h"
#include "engine/ui/layout.h"

namespace content::levelui {

// A centred result card with a title; `titleColour` is yellow for good news, red for danger.
struct Card {
  eng::GameObject* root = nullptr;  // the panel object (shown and hidden as a whole)
  eng::GameObject* card = nullptr;  // the card the contents go on
};
Card resultCard(eng::GameObject* parent, const std::string& name, const std::string& title, eng::Color titleColour,
                const std::string& message, eng::Vec2 size = {640, 340});

// A small dark pill with a caption above a value ("TIME" / "02:00"); returns the value label.
eng::ui::Text* readout(eng::GameObject* parent, const std::string& name, const std::string& caption,
                       const std::string& value, const eng::ui::Place& place, float valueSize = 40);

eng::Color yellow();
eng::Color danger();

}  // namespace content::levelui
