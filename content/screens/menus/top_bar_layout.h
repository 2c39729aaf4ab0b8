// The top bar of the menu scene (the Hud): built by the menu scene's builder, gone with it.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

eng::GameObject* makeTopBar(eng::World& w);

}  // namespace content
