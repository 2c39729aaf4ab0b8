// The five player planes, in plane-table order (index = Data.currentVehicleIndex).
//
// makePlane(world, i) builds one complete plane hierarchy, active, at the origin facing +z:
//
//   "<model name>"   tag "Player"; Rigidbody (kinematic until the level releases it, gravity
//                    off), FighterSimpleFlightSystem, FighterAnimationSystem, the input
//                    providers (FighterHardwareInputSystem, touch, tilt, gamepad) and the hub
//                    FighterCenterControlSystem.
//     "Model"        the low-poly mesh; below it the movable parts the animation turns
//                    (slats, ailerons, flaps, elevators, twin rudders, four nozzle petals, two
//                    flame roots with their flame particle effects).
//     "Fuselage"     box collider tagged "Fuselage"  (body collider: landmines attach here)
//     "Wing"         box collider tagged "Wing"
//     "Wheel"        sphere collider tagged "Wheel"
//     "KillTrigger"  trigger collider around the whole plane (deadly contact attaches here)
//     "ChasePoint"   anchor of the chase view  (hub.cameraOrignalPoint)
//     "CockpitPoint" anchor of the cockpit view (hub.cockpitPoint)
//     "CamPivot"     look-at point of the cameras (VehicleController.camPivot)
//     "Effects"      the engine and flight effects: "AfterburnerL", "AfterburnerR" (particle
//                    glow, Afterburner), "Smoke" (particles, PlaneSmoke), "TrailL", "TrailR"
//                    (trail renderers, Trails), "Gear" (three folding legs, an Animator with
//                    "InAir"/"GearOut", FLandingGear)
//
// The plane does not need any other scene object to exist; the hub finds the camera tagged
// "MainCamera" and the cockpit HUD when it starts, so the level's scene builder only parents
// the planes under its container, adds the level-play components (PlayerController,
// VehicleHealth, VehicleController, ...) and hides all but the chosen one.
#pragma once

namespace eng {
class World;
class GameObject;
}  // namespace eng

namespace content {

struct PlaneDesign;

int planeCount();                                          // 5
eng::GameObject* makePlane(eng::World& world, int index);  // index 0..planeCount()-1; clamped
const PlaneDesign& planeDesign(int index);                 // proportions and paint; clamped
// The ghost of plane i: the same airframe and parts, translucent, with no body, collider or
// component of its own (content/planes/ghost_plane.cpp).
eng::GameObject* makeGhostPlane(eng::World& world, int index);

}  // namespace content
