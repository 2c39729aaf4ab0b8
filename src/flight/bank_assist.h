// Bank hold for the assisted schemes (touch buttons, device tilt): in this arcade model a bank
// does not turn the plane, so those schemes turn with yaw and use roll only to hold a bank
// angle that looks right, wings level when nothing is commanded.
#pragma once

#include "engine/core/transform.h"

namespace Korvane::FighterGame {

// The plane's bank in degrees, -180..180: positive with the right wing up, 180 inverted.
float bankAngle(const eng::Transform& plane);

// Roll input (-1..1, positive raises the right wing) that drives the bank towards
// `targetBankDegrees`; full input from `fullInputError` degrees of error on. No input while
// the nose points nearly straight up or down, where the bank is undefined.
float rollToHoldBank(const eng::Transform& plane, float targetBankDegrees, float fullInputError = 30.0f);

// The assisted schemes' roll for a turn value (-1..1) and the bank held at full turn. A
// provider at rest adds nothing to the other providers' roll (the keyboard's L rolls on at the
// model's full rate): after a turn it levels the wings once, then lets go. `levelling` carries
// that between frames.
float assistRoll(const eng::Transform& plane, float turn, float fullTurnBank, bool& levelling);

}  // namespace Korvane::FighterGame
