// The menu screens' painted art: rounded tiles and buttons, and the small icons (check mark,
// padlock, coin, settings cog, arrows, play mark). Painted in code at twice the layout size so
// they stay sharp on large screens; each sprite is made once and shared.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/sprite.h"

namespace content::menus {

// A rounded rectangle of w x h layout units: `fill` inside, a `border` line of `borderWidth`
// units along its edge (width 0: none). Show it in a rect of the same proportions.
eng::SpritePtr roundedTile(int w, int h, float radius, eng::Color fill, eng::Color border = eng::Color::clear(),
                           float borderWidth = 0);

enum class Icon { Check, Padlock, Coin, Cog, Back, Left, Right, Play, Plane };

// A white (or two-tone) icon on a clear background, square; tint it with the image colour.
eng::SpritePtr icon(Icon which);

}  // namespace content::menus
