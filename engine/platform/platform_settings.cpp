/*
 * Holds the one settings object of the process and turns command-line words into its values. The
 * parsers return nothing for text they do not know, and configure turns that into an error
 * message.
 */
#include "engine/platform/platform_settings.h"

#include <charconv>
#include <cmath>

namespace eng::platform {

PlatformSettings& settings() {
  static PlatformSettings s;
  return s;
}

std::optional<AdReadiness> AdReadiness::parse(std::string_view text) {
  if (text == "ready") return AdReadiness{Mode::Ready, 0};
  if (text == "never") return AdReadiness{Mode::Never, 0};
  constexpr std::string_view prefix = "delay:";
  if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view num = text.substr(prefix.size());
  float v = 0;
  const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
  // The whole remainder must be a number: "delay:3" gives 3, while "delay:3s" stops before the s
  // and is refused. The finite test is needed because from_chars also accepts "inf" and "nan".
  if (ec != std::errc() || end != num.data() + num.size() || !std::isfinite(v) || v < 0) return std::nullopt;
  return AdReadiness{Mode::Delay, v};
}

std::optional<StoreAnswer> parseStoreAnswer(std::string_view text) {
  if (text == "ask") return StoreAnswer::Ask;
  if (text == "confirm") return StoreAnswer::Confirm;
  if (text == "cancel") return StoreAnswer::Cancel;
  if (text == "fail") return StoreAnswer::Fail;
  return std::nullopt;
}

// Values are applied in order and the first bad one returns at once, so a wrong store value leaves
// the platform and ads already changed.
std::string configure(std::string_view platform, std::string_view ads, std::string_view store) {
  PlatformSettings& s = settings();
  if (!platform.empty()) {
    if (platform == "android")
      s.platform = PlatformKind::Android;
    else if (platform == "desktop")
      s.platform = PlatformKind::Desktop;
    else
      return "--platform must be android or desktop, not '" + std::string(platform) + "'";
  }
  if (!ads.empty()) {
    const auto a = AdReadiness::parse(ads);
    if (!a) return "--ads must be ready, never or delay:SECONDS, not '" + std::string(ads) + "'";
    s.ads = *a;
  }
  if (!store.empty()) {
    const auto a = parseStoreAnswer(store);
    if (!a) return "--store must be ask, confirm, cancel or fail, not '" + std::string(store) + "'";
    s.store = *a;
  }
  return {};
}

}  // namespace eng::platform
