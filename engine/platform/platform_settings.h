// How the platform layer behaves: which platform the game believes it runs on, and how the
// advertising and store stand-ins answer. Set from the command line (--platform, --ads,
// --store) or by tests; the services read it when they act, so a change takes effect at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng::platform {

enum class PlatformKind { Desktop, Android };

// When an advertisement is ready: always, never, or some seconds (real time) after each load.
struct AdReadiness {
  enum class Mode { Ready, Never, Delay };
  Mode mode = Mode::Ready;
  float delay = 0;                                                 // seconds, Mode::Delay only
  static std::optional<AdReadiness> parse(std::string_view text);  // "ready", "never", "delay:3"
};

// What the sandbox store answers to a purchase: ask the player with a dialog, or answer at once.
enum class StoreAnswer { Ask, Confirm, Cancel, Fail };
std::optional<StoreAnswer> parseStoreAnswer(std::string_view text);  // "ask" | "confirm" | "cancel" | "fail"

struct PlatformSettings {
  PlatformKind platform = PlatformKind::Desktop;
  std::string applicationId = "com.zindrel.jetfighter";
  AdReadiness ads;
  StoreAnswer store = StoreAnswer::Ask;
  float adLength = 5.0f;     // seconds an advertisement runs (real time: the game may be frozen)
  float adSkipAfter = 2.0f;  // seconds before the Skip button appears
};

PlatformSettings& settings();  // the process-wide settings

// Applies the three command-line values (empty = leave as is). Returns an error text for a
// value it does not know, or "" when all were applied.
std::string configure(std::string_view platform, std::string_view ads, std::string_view store);

}  // namespace eng::platform
