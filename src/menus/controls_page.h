// The controls page, opened from the settings screen (over the menus or the pause dialog): per
// input scheme the pitch inversion and the sensitivity; the keyboard's flight keys and the
// gamepad's controls, remapped by pressing the action and then the key (a key another action
// held swaps with it); the palette of the course marks and the HUD scale; restoring the
// defaults. Every change is saved and flown with at once.
//
// A remap listens for one key (or gamepad control); Escape or B cancels it, as do ten seconds
// without an answer and, for the gamepad, the gamepad going away. The action keeps its old
// binding in every one of those cases.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "src/app/preferences.h"
#include "src/app/screen.h"

class ControlsPage : public Screen<ControlsPage> {
 public:
  enum class Tab { Keyboard, Gamepad, Tilt, Display, Count };
  static constexpr int kTabs = static_cast<int>(Tab::Count);

  struct SchemeRow {  // the invert switch and the sensitivity stepper of one scheme
    eng::Ref<eng::ui::Button> invert, less, more;
    eng::Ref<eng::ui::Text> invertText, value;
    eng::Ref<eng::ui::Image> fill;  // the share of the range, as a slider's track
  };

  // Set with the content.
  std::array<eng::Ref<eng::ui::Button>, kTabs> tabButtons;
  std::array<eng::Ref<eng::GameObject>, kTabs> sections;
  std::array<SchemeRow, static_cast<int>(InputScheme::Count)> schemes;
  std::array<eng::Ref<eng::ui::Button>, kFlightActions> keyButtons;
  std::array<eng::Ref<eng::ui::Text>, kFlightActions> keyTexts;
  std::array<eng::Ref<eng::ui::Button>, kPadActions> padButtons;
  std::array<eng::Ref<eng::ui::Text>, kPadActions> padTexts;
  eng::Ref<eng::ui::Text> padStatus;  // whether a gamepad is connected
  eng::Ref<eng::ui::Button> calibrateButton;
  eng::Ref<eng::ui::Button> paletteButton, hudButton;
  eng::Ref<eng::ui::Text> paletteText, hudText;
  eng::Ref<eng::ui::Button> restoreButton, closeButton;
  eng::Ref<eng::ui::Text> prompt;        // what a remap waits for, or why it ended
  eng::Ref<eng::ui::Button> openButton;  // the settings screen's CONTROLS button

  static constexpr float kListenSeconds = 10.0f;

  void show() override;
  void close(bool playSound) override;  // ends a remap first
  void showTab(Tab t);
  Tab tab() const { return m_tab; }

  void listenForKey(FlightAction a);
  void listenForPad(PadAction a);
  void cancelListening(const std::string& why);
  bool listening() const { return m_key != FlightAction::Count || m_pad != PadAction::Count; }
  void restoreDefaults();
  void updateLabels();

  void update() override;  // a remap's answer, the gamepad's presence

 protected:
  void initialise() override;

 private:
  void bindButtons();
  void listenKeyboard();
  void listenGamepad();
  void endListening(const std::string& message);
  Preferences& prefs() { return Preferences::of(world()); }

  Tab m_tab = Tab::Keyboard;
  FlightAction m_key = FlightAction::Count;  // the action waiting for a key, Count for none
  PadAction m_pad = PadAction::Count;
  float m_listenLeft = 0;  // unscaled seconds: it also works over the pause dialog
  bool m_bound = false;
  std::optional<eng::Color> m_tabColour;  // a tab's own colour, given back when it is not chosen
};
