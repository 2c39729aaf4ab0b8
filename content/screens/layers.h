// Which canvas is drawn over which: one number per layer, bottom to top, so a new screen or
// popup has an obvious slot. Canvases with a higher order are drawn later and take the pointer
// first.
#pragma once

namespace content::layers {

inline constexpr int kCockpitHud = 2;     // speed, altitude, ladder, heading
inline constexpr int kRadar = 3;          // the radar, top right
inline constexpr int kControls = 5;       // the on-screen flight controls
inline constexpr int kNotifications = 6;  // "Checkpoint Complete" toasts
inline constexpr int kGameView = 7;       // the in-level screen
inline constexpr int kTutorial = 8;       // level 1's tutorial panels
inline constexpr int kGatePointer = 9;    // the arrow to an off-screen gate, over the controls
inline constexpr int kMenuScreen = 10;    // main menu, plane selection, level selection
inline constexpr int kTopBar = 15;        // money, level, back and settings
inline constexpr int kProfile = 20;
inline constexpr int kWelcomeBack = 25;
inline constexpr int kShop = 30;
inline constexpr int kRate = 35;
inline constexpr int kPause = 40;
inline constexpr int kQuit = 42;
inline constexpr int kSettings = 45;      // opens over pause and over the top bar
inline constexpr int kControlsPage = 50;  // opened from settings, over it
inline constexpr int kCalibration = 52;   // tilt calibration, from the controls page
inline constexpr int kAlert = 60;         // the alert popup, over every screen
inline constexpr int kAdOverlay = 90;     // advertisements and the store's dialog, over all

}  // namespace content::layers
