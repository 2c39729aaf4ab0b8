// The player's control and accessibility preferences: invert and sensitivity per input scheme,
// the keyboard and gamepad bindings of the flight actions, the tilt calibration, the palette of
// the course marks and the HUD scale.
//
// They live in their own file beside the progress save ("preferences.json", with a version
// field), never in the progress record, and are written through the one durable write the
// moment they change. A file that cannot be read is kept aside and the defaults are used; a
// field of the wrong type or out of range falls back to its default; unknown fields are skipped.
// Either way one log line says so.
//
// One Preferences per world (a world subsystem): it is read when first asked for, so a new
// world in the same data folder is a restart of the game.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/input.h"
#include "engine/core/world.h"

// The keyboard's flight actions, in the order the controls page lists them.
enum class FlightAction : int {
  ThrottleUp,
  ThrottleDown,
  YawLeft,
  YawRight,
  PitchDown,  // nose down
  PitchUp,    // nose up
  RollLeft,
  RollRight,
  View,  // chase / cockpit
  Count
};
inline constexpr int kFlightActions = static_cast<int>(FlightAction::Count);

// The gamepad's flight actions: three stick axes, two throttle controls and the view switch.
enum class PadAction : int { Pitch, Roll, Yaw, ThrottleUp, ThrottleDown, View, Count };
inline constexpr int kPadActions = static_cast<int>(PadAction::Count);

// A gamepad control a pad action can be bound to. Sticks serve the axis actions only; the
// triggers and the buttons other than the menu's own (A presses, B goes back, Start pauses)
// serve the others.
enum class PadControl : int {
  LeftX,
  LeftY,
  RightX,
  RightY,
  TriggerLeft,
  TriggerRight,
  LeftShoulder,
  RightShoulder,
  X,
  Y,
  Count
};

enum class InputScheme : int { Keyboard, Gamepad, Tilt, Count };
enum class MarkPalette : int { Standard, ColourSafe };
enum class HudScale : int { Small, Normal, Large };

struct SchemeTuning {
  bool invertPitch = false;
  float sensitivity = 1.0f;  // 0.5 .. 2, a gain on the steering axes
  bool operator==(const SchemeTuning&) const = default;
};

struct TiltCalibration {
  bool captured = false;                 // a neutral angle has been taken
  eng::Vec2 neutral{0, 0};               // (right tilt, forward tilt) in degrees, as held at capture
  eng::Vec2 neutralPointer{0.5f, 0.5f};  // the mouse stand-in's neutral, in screen fractions
  float deadZone = 3.0f;                 // degrees ignored around neutral (1 .. 10)
  float curve = 1.0f;                    // response exponent: 1 linear .. 3 gentle near neutral
  bool operator==(const TiltCalibration&) const = default;
};

struct PreferenceValues {
  std::array<SchemeTuning, static_cast<int>(InputScheme::Count)> schemes{};
  std::array<eng::Key, kFlightActions> keys{};
  std::array<PadControl, kPadActions> pad{};
  TiltCalibration tilt;
  MarkPalette palette = MarkPalette::Standard;
  HudScale hudScale = HudScale::Normal;

  static PreferenceValues defaults();
  bool operator==(const PreferenceValues&) const = default;
};

class Preferences : public eng::Subsystem {
 public:
  static constexpr int kVersion = 1;
  static constexpr float kMinSensitivity = 0.5f, kMaxSensitivity = 2.0f;
  static constexpr float kMinDeadZone = 1.0f, kMaxDeadZone = 10.0f;
  static constexpr float kMinCurve = 1.0f, kMaxCurve = 3.0f;

  explicit Preferences(eng::World& world);

  static Preferences& of(eng::World& w) { return w.subsystem<Preferences>(); }
  static std::string filePath();  // preferences.json in the data folder

  const PreferenceValues& values() const { return m_values; }
  const SchemeTuning& tuning(InputScheme s) const { return m_values.schemes[static_cast<int>(s)]; }
  eng::Key key(FlightAction a) const { return m_values.keys[static_cast<int>(a)]; }
  PadControl pad(PadAction a) const { return m_values.pad[static_cast<int>(a)]; }
  std::uint64_t revision() const { return m_revision; }  // grows with every change

  // Changes, each saved at once. Values are clamped to their ranges.
  void setInvertPitch(InputScheme s, bool on);
  void setSensitivity(InputScheme s, float gain);
  // Binds `k` to `a`; an action that held `k` takes `a`'s old key, so every action keeps one.
  // Refused (false) for keys the menus and the back key need.
  bool bindKey(FlightAction a, eng::Key k);
  // The same for the gamepad; refused when the control does not suit the action (a stick for
  // a button action or the reverse).
  bool bindPad(PadAction a, PadControl c);
  void setTilt(const TiltCalibration& t);
  void setPalette(MarkPalette p);
  void setHudScale(HudScale s);
  void restoreDefaults();  // every control setting; palette and HUD scale too

  static bool bindable(eng::Key k);
  static bool isStick(PadControl c) { return static_cast<int>(c) <= static_cast<int>(PadControl::RightY); }
  static bool suits(PadAction a, PadControl c) { return isStick(c) == (static_cast<int>(a) <= 2); }

  // The file's text for these values, and reading one back (problems collected in `notes`).
  static std::string serialise(const PreferenceValues& v);
  static std::optional<PreferenceValues> parse(const std::string& text, std::string& notes);

 private:
  void load();
  void changed();

  PreferenceValues m_values;
  std::uint64_t m_revision = 0;
};

std::string actionName(FlightAction a);  // "THROTTLE UP" ...
std::string actionName(PadAction a);
std::string controlName(PadControl c);  // "LEFT STICK X", "RT", "Y" ...
