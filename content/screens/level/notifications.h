// The in-level notifications of a game-play scene: a canvas with the two toast slots under the
// countdown, and the NotificationManager that drives them.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

eng::GameObject* makeNotificationCanvas(eng::World& world);

}  // namespace content
