// Scene pieces of the flight screens: the on-screen flight controls, the cockpit HUD and the
// camera rig. The level's scene builders call them once per game-play scene.
//
// Each returns the root of a new active hierarchy and needs nothing else in the scene at build
// time: every cross-reference (the player plane, the main camera, the in-level screen's speed
// label) is looked up when the components start, so the order of the calls does not matter.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

// "Controls": ControlsManager (with the speed read-out on the same object) and, as its
// controlsCanvas, a screen canvas with the MyControls hold buttons (turn left/right, pitch
// up/down, accelerator, brake) and a fallback speed label. ControlsManager starts stopped:
// the canvas is hidden until GameController/GameView call ControlsManager::start().
eng::GameObject* makeControlsCanvas(eng::World& world);

// "Cockpit HUD": FighterHUDSystem and HUDVector with the HUD canvas, its own HUD camera (drawn
// over the main camera), speed/altitude labels, the flight-path marker (shown) and an empty guide tagged "Vector"
// (hidden by HUDVector), the cockpit panel with pitch ladder and heading tape. It expects a PlayerController (the
// player plane) when it starts; without one it switches itself off, as the HUD should.
eng::GameObject* makeCockpitHud(eng::World& world);

// "Camera System": the game camera rig (CameraSystem) holding "Main Camera" (tag "MainCamera",
// Camera, CameraFollow chasing the object tagged "Player"), plus a separate root "Tutorial
// Camera" (CameraRotater, hidden) for the first level's tutorial. Returns the rig; the tutorial
// camera is reached through CameraRotater::instance. The follow camera needs a plane tagged
// "Player" to exist (active) by the time the rig's first frame runs.
eng::GameObject* makeCameraRig(eng::World& world);

}  // namespace content
