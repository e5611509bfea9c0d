/*
 * Turns the "ads" JSON section into network settings and maps format and outcome names to their
 * enums. Parsing starts from the built-in defaults and overwrites only what it can read, so a
 * partial or malformed section still gives usable settings. The forced outcome, slowFactor and
 * displayErrorCode are not read from JSON here.
 */
#include "sdk/ads/local_ad_network_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace sdk {
namespace {

void ReadNumber(const nlohmann::json& object, const char* key, double& out, double low, double high,
                std::string_view where) {
  const auto found = object.find(key);
  // A missing key is normal and keeps the default without a warning.
  if (found == object.end()) return;
  if (!found->is_number()) {
    engine::log::Warn("ads", "{}: {} is not a number; keeping {}", where, key, out);
    return;
  }
  // Out-of-range numbers are pulled to the nearest limit without a warning: a fillRate of 1.5
  // becomes 1.
  out = std::clamp(found->get<double>(), low, high);
}

void ReadFormat(const nlohmann::json& object, LocalAdFormatSettings& format, std::string_view where) {
  ReadNumber(object, "fillRate", format.fillRate, 0.0, 1.0, where);
  ReadNumber(object, "loadSeconds", format.loadSeconds, 0.0, 3600.0, where);
  ReadNumber(object, "revenue", format.revenue, 0.0, 1000.0, where);
  ReadNumber(object, "countdownSeconds", format.countdownSeconds, 0.0, 600.0, where);
  const auto code = object.find("errorCode");
  // A code that is not an integer, such as 3.0 or "3", is passed over silently.
  if (code != object.end() && code->is_number_integer()) format.errorCode = code->get<int>();
}

}  // namespace

std::string_view AdFormatName(AdFormat format) noexcept {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "appOpen";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Mrec:
      return "mrec";
    case AdFormat::Native:
      return "native";
  }
  return "unknown";
}

std::optional<ForcedAdOutcome> ParseForcedAdOutcome(std::string_view text) noexcept {
  // Matching is exact and case-sensitive. ForcedAdOutcome::None has no spelling, so it cannot be
  // asked for by text.
  if (text == "fill") return ForcedAdOutcome::Fill;
  if (text == "nofill") return ForcedAdOutcome::NoFill;
  if (text == "fail-show") return ForcedAdOutcome::FailShow;
  if (text == "slow") return ForcedAdOutcome::Slow;
  return std::nullopt;
}

LocalAdNetworkSettings ParseLocalAdNetworkSettings(const nlohmann::json& section, std::string_view source) {
  LocalAdNetworkSettings settings;
  if (!section.is_object()) {
    engine::log::Warn("ads", "{}: \"ads\" is not an object; using the built-in network settings", source);
    return settings;
  }
  const auto name = section.find("network");
  if (name != section.end() && name->is_string()) settings.networkName = name->get<std::string>();
  const auto formats = section.find("formats");
  if (formats == section.end() || !formats->is_object()) return settings;
  for (const auto& [key, value] : formats->items()) {
    bool known = false;
    // Relies on the AdFormat values running from 0 without gaps. A new format needs kAdFormatCount
    // raised too, or its key is reported as unknown.
    for (int i = 0; i < kAdFormatCount; ++i) {
      const auto format = static_cast<AdFormat>(i);
      if (key != AdFormatName(format)) continue;
      known = true;
      // A known format whose value is not an object keeps its defaults, with no warning.
      if (value.is_object()) ReadFormat(value, settings.Of(format), source);
    }
    if (!known) engine::log::Warn("ads", "{}: unknown ad format \"{}\" ignored", source, key);
  }
  return settings;
}

}  // namespace sdk
