/*
 * Wires the controls page's buttons to the preferences and shows the stored values back as labels.
 * A click writes through prefs() and then calls updateLabels(), which reads everything again, so
 * the page keeps no copy of a setting. A remap is a small state machine: listenForKey() or
 * listenForPad() stores the waiting action and a time limit, update() polls the input for an
 * answer, and endListening() puts both waiting fields back to Count. At most one of the two waits
 * at a time, because starting one first ends the other.
 */
#include "src/menus/controls_page.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "src/app/sound_manager.h"
#include "src/data/records.h"
#include "src/flight/fighter_gamepad_input_system.h"
#include "src/menus/tilt_calibration_screen.h"

namespace {

void tap() {
  if (auto* s = SoundManager::instance.get()) s->tap();
}

void setText(const eng::Ref<eng::ui::Text>& t, const std::string& s) {
  if (auto* x = t.get()) x->text = s;
}

void onClick(const eng::Ref<eng::ui::Button>& b, std::function<void()> fn) {
  if (auto* x = b.get()) x->onClick.addListener(std::move(fn));
}

// The cast to unsigned char is needed: std::toupper is undefined for negative values, which a
// plain char above 127 can be.
std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string gainText(float g) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1fx", static_cast<double>(g));
  return buf;
}

// Both tables are indexed by the enum's value in updateLabels(), so their order must follow
// MarkPalette and HudScale.
constexpr const char* kPaletteNames[] = {"STANDARD", "COLOUR-SAFE"};
constexpr const char* kHudNames[] = {"SMALL", "NORMAL", "LARGE"};

}  // namespace

void ControlsPage::initialise() {
  // The settings screen's button opens the page; bound now, since the page itself is hidden
  // until then.
  onClick(openButton, [this] { show(); });
  close(false);
}

// Runs on every show(), but binds once: addListener adds to what is there, so a second pass would
// make one click on an invert switch toggle twice and change nothing.
void ControlsPage::bindButtons() {
  if (m_bound) return;
  m_bound = true;
  for (int i = 0; i < kTabs; ++i)
    onClick(tabButtons[i], [this, i] {
      tap();
      showTab(static_cast<Tab>(i));
    });
  for (int s = 0; s < static_cast<int>(InputScheme::Count); ++s) {
    const auto scheme = static_cast<InputScheme>(s);
    onClick(schemes[s].invert, [this, scheme] {
      tap();
      prefs().setInvertPitch(scheme, !prefs().tuning(scheme).invertPitch);
      updateLabels();
    });
    onClick(schemes[s].less, [this, scheme] {
      tap();
      prefs().setSensitivity(scheme, prefs().tuning(scheme).sensitivity - 0.1f);
      updateLabels();
    });
    onClick(schemes[s].more, [this, scheme] {
      tap();
      prefs().setSensitivity(scheme, prefs().tuning(scheme).sensitivity + 0.1f);
      updateLabels();
    });
  }
  for (int i = 0; i < kFlightActions; ++i)
    onClick(keyButtons[i], [this, i] { listenForKey(static_cast<FlightAction>(i)); });
  for (int i = 0; i < kPadActions; ++i) onClick(padButtons[i], [this, i] { listenForPad(static_cast<PadAction>(i)); });
  onClick(calibrateButton, [] {
    if (auto* c = TiltCalibrationScreen::instance.get()) c->show();
  });
  onClick(paletteButton, [this] {
    tap();
    prefs().setPalette(prefs().values().palette == MarkPalette::Standard ? MarkPalette::ColourSafe
                                                                         : MarkPalette::Standard);
    updateLabels();
  });
  onClick(hudButton, [this] {
    tap();
    // Steps through the three sizes and round again: 0, 1, 2, then (2 + 1) % 3 = 0. The 3 has to
    // match the entries of kHudNames.
    prefs().setHudScale(static_cast<HudScale>((static_cast<int>(prefs().values().hudScale) + 1) % 3));
    updateLabels();
  });
  onClick(restoreButton, [this] { restoreDefaults(); });
  onClick(closeButton, [this] { close(true); });
}

void ControlsPage::show() {
  if (isVisible) return;
  bindButtons();
  tap();
  isVisible = true;
  refresh();
  setText(prompt, "");
  // Reopens the tab last chosen; showTab() also fills the labels, so they are current before the
  // player sees them.
  showTab(m_tab);
}

void ControlsPage::close(bool playSound) {
  if (listening()) endListening("");
  Screen::close(playSound);
}

// Changing tabs drops a waiting remap, whose row would otherwise be hidden while it still took the
// next key.
void ControlsPage::showTab(Tab t) {
  if (listening()) cancelListening("");
  m_tab = t;
  for (int i = 0; i < kTabs; ++i) {
    if (auto* s = sections[i].get()) s->setActive(i == static_cast<int>(t));
    // The chosen tab is lit in the game's yellow with dark words, as the pending choices are.
    const bool on = i == static_cast<int>(t);
    if (auto* b = tabButtons[i].get()) {
      // Taken once, before any tab is lit, and used for all of them. Read later, it could pick up
      // the yellow of a chosen tab and give that back as the resting colour.
      if (!m_tabColour) m_tabColour = b->gameObject().getComponent<eng::ui::Image>()->color;
      if (auto* img = b->gameObject().getComponent<eng::ui::Image>())
        img->color = on ? UIData::kGameYellow : *m_tabColour;
      if (auto* txt = b->gameObject().getComponentInChildren<eng::ui::Text>(true))
        txt->color = on ? eng::Color{0.05f, 0.05f, 0.05f, 1} : eng::Color::white();
    }
  }
  updateLabels();
}

void ControlsPage::updateLabels() {
  const Preferences& p = prefs();
  for (int s = 0; s < static_cast<int>(InputScheme::Count); ++s) {
    const SchemeTuning& t = p.tuning(static_cast<InputScheme>(s));
    setText(schemes[s].invertText, t.invertPitch ? "ON" : "OFF");
    setText(schemes[s].value, gainText(t.sensitivity));
    // The share of the allowed range, not of the maximum: the minimum gives an empty bar, the
    // midpoint 0.5 and the maximum a full one.
    if (auto* f = schemes[s].fill.get())
      f->fillAmount = (t.sensitivity - Preferences::kMinSensitivity) /
                      (Preferences::kMaxSensitivity - Preferences::kMinSensitivity);
    // The 0.01 margin absorbs the rounding of repeated 0.1 steps, so a value that is at the limit
    // but for a tiny error still disables its button.
    if (auto* b = schemes[s].less.get()) b->interactable = t.sensitivity > Preferences::kMinSensitivity + 0.01f;
    if (auto* b = schemes[s].more.get()) b->interactable = t.sensitivity < Preferences::kMaxSensitivity - 0.01f;
  }
  // The waiting action shows dots in place of its key. With no remap m_key is Count, which matches
  // no row.
  for (int i = 0; i < kFlightActions; ++i)
    setText(keyTexts[i],
            m_key == static_cast<FlightAction>(i) ? "..." : upper(eng::keyName(p.key(static_cast<FlightAction>(i)))));
  for (int i = 0; i < kPadActions; ++i)
    setText(padTexts[i], m_pad == static_cast<PadAction>(i) ? "..." : controlName(p.pad(static_cast<PadAction>(i))));
  setText(paletteText, kPaletteNames[static_cast<int>(p.values().palette)]);
  setText(hudText, kHudNames[static_cast<int>(p.values().hudScale)]);
  setText(padStatus, world().input().gamepadConnected() ? "GAMEPAD CONNECTED" : "NO GAMEPAD CONNECTED");
}

void ControlsPage::restoreDefaults() {
  // Ended before the prompt is written, since endListening() overwrites the prompt.
  if (listening()) endListening("");
  tap();
  prefs().restoreDefaults();
  setText(prompt, "DEFAULTS RESTORED");
  updateLabels();
}

// ---------------------------------------------------------------------------------------------
// Remapping

void ControlsPage::listenForKey(FlightAction a) {
  // Must come before m_key is set, because endListening() clears it. A second request therefore
  // replaces the first and gets the full time again.
  if (listening()) endListening("");
  tap();
  m_key = a;
  m_listenLeft = kListenSeconds;
  setText(prompt, "PRESS A KEY FOR " + actionName(a) + " - ESC CANCELS");
  updateLabels();
}

void ControlsPage::listenForPad(PadAction a) {
  if (listening()) endListening("");
  tap();
  // Leaves before m_pad is set, so nothing is waiting; a remap that was running has already been
  // ended above.
  if (!world().input().gamepadConnected()) {
    setText(prompt, "CONNECT A GAMEPAD FIRST");
    return;
  }
  m_pad = a;
  m_listenLeft = kListenSeconds;
  // Relies on the order of PadAction: everything up to and including Yaw is worded as a stick
  // action. It affects the prompt only; what is accepted is decided by Preferences::suits().
  const bool stick = static_cast<int>(a) <= static_cast<int>(PadAction::Yaw);
  setText(prompt,
          std::string(stick ? "MOVE A STICK FOR " : "PRESS A TRIGGER OR BUTTON FOR ") + actionName(a) + " - B CANCELS");
  updateLabels();
}

// The common end of a remap, answered or not. It leaves the bindings alone, so the old one stays
// unless the caller has already stored a new one.
void ControlsPage::endListening(const std::string& message) {
  m_key = FlightAction::Count;
  m_pad = PadAction::Count;
  setText(prompt, message);
  updateLabels();
}

void ControlsPage::cancelListening(const std::string& why) { endListening(why); }

void ControlsPage::update() {
  // Also counts down while nothing waits, which has no effect: listening() guards the test, and
  // each remap sets the time afresh.
  m_listenLeft -= world().time().unscaledDeltaTime;
  // Tested before the input is polled: a timeout clears both fields, so a key pressed in that same
  // frame is no longer taken.
  if (listening() && m_listenLeft <= 0) cancelListening("NO ANSWER - NOTHING CHANGED");
  if (m_key != FlightAction::Count) listenKeyboard();
  if (m_pad != PadAction::Count) listenGamepad();
  if (m_tab == Tab::Gamepad)
    setText(padStatus, world().input().gamepadConnected() ? "GAMEPAD CONNECTED" : "NO GAMEPAD CONNECTED");
}

void ControlsPage::listenKeyboard() {
  eng::Input& in = world().input();
  // Taken keys are consumed: the Escape that cancels must not also close the page, an arrow
  // bound to an action must not also move the focus.
  if (in.keyDown(eng::Key::Escape)) {
    in.consumeKeyDown(eng::Key::Escape);
    cancelListening("CANCELLED - NOTHING CHANGED");
    return;
  }
  // Takes the first key in enum order that went down this frame; if two did, the later one is
  // ignored.
  for (int k = 1; k < static_cast<int>(eng::Key::Count); ++k) {
    const auto key = static_cast<eng::Key>(k);
    if (!in.keyDown(key)) continue;
    in.consumeKeyDown(key);
    // A refused key does not end the remap: the action keeps waiting, on the time it has left.
    if (!Preferences::bindable(key)) {
      setText(prompt, "ENTER AND TAB WORK THE MENUS - PRESS ANOTHER KEY");
      return;
    }
    const FlightAction a = m_key;
    // Read before bindKey() changes it; the loop below needs it to find the action that received
    // it. If A is on W and B on S, pressing S for A leaves B on W, and the message adds that B
    // took W. Pressing the key A already has reports no swap.
    const eng::Key old = prefs().key(a);
    prefs().bindKey(a, key);
    std::string msg = actionName(a) + " IS " + upper(eng::keyName(key));
    for (int j = 0; j < kFlightActions; ++j)
      if (j != static_cast<int>(a) && prefs().key(static_cast<FlightAction>(j)) == old && old != key)
        msg += " - " + actionName(static_cast<FlightAction>(j)) + " TOOK " + upper(eng::keyName(old));
    tap();
    endListening(msg);
    return;
  }
}

void ControlsPage::listenGamepad() {
  eng::Input& in = world().input();
  if (!in.gamepadConnected()) {
    cancelListening("GAMEPAD DISCONNECTED - NOTHING CHANGED");
    return;
  }
  // Checked before the scan, so that a press of B cancels instead of being taken as the answer.
  // Both inputs are consumed, whichever was used, to keep the press from also acting on the page.
  if (in.gamepadButtonDown(eng::GamepadButton::B) || in.keyDown(eng::Key::Escape)) {
    in.consumeButtonDown(eng::GamepadButton::B);
    in.consumeKeyDown(eng::Key::Escape);
    cancelListening("CANCELLED - NOTHING CHANGED");
    return;
  }
  const PadAction a = m_pad;
  for (int c = 0; c < static_cast<int>(PadControl::Count); ++c) {
    const auto control = static_cast<PadControl>(c);
    if (!Preferences::suits(a, control)) continue;
    // The absolute value lets a stick answer in either direction: -0.8 counts like 0.8. Only the
    // control is stored, not the direction.
    const float v = std::abs(Korvane::FighterGame::FighterGamepadInputSystem::reading(in, control));
    // A stick or trigger must be pushed well out; a resting one (or a press that opened the
    // remap) does not count.
    if (v < 0.6f) continue;
    prefs().bindPad(a, control);
    tap();
    endListening(actionName(a) + " IS " + controlName(control));
    return;
  }
}
