/*
 * Turns a JSON settings file into a ServiceSettings. LoadServiceSettings reads the whole file and
 * hands its text to ParseServiceSettings, which starts from the defaults and overwrites a field
 * only when its member is present and passes its checks. Sections are looked up independently, so
 * a malformed one does not keep the others from being read. A file that cannot be opened, or text
 * that is not a JSON object, gives a warning and the defaults.
 */
#include "app/service_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace dm::app {
namespace {

// Members of the wrong type or out of range keep their defaults.
CrossPromotionSettings ParseCrossPromotion(const nlohmann::json& section) {
  CrossPromotionSettings settings;
  if (!section.is_object()) return settings;
  const auto text = [&section](const char* key, std::string& into) {
    const auto found = section.find(key);
    if (found != section.end() && found->is_string()) into = found->get<std::string>();
  };
  // The lower bound is exclusive and the upper inclusive: 4096 is taken, while 0 and 4097 leave
  // the default.
  const auto pixels = [&section](const char* key, float& into) {
    const auto found = section.find(key);
    if (found != section.end() && found->is_number() && *found > 0 && *found <= 4096)
      into = found->get<float>();
  };
  text("clickUrl", settings.clickUrl);
  text("imageUrl", settings.imageUrl);
  pixels("width", settings.width);
  pixels("height", settings.height);
  const auto corner = section.find("corner");
  // Only JSON integers count, so 2 is taken, but 2.0, 4 and -1 keep the default corner.
  if (corner != section.end() && corner->is_number_integer() && *corner >= 0 && *corner <= 3)
    settings.corner = corner->get<int>();
  return settings;
}

// Leaves `out` as it was when the member is missing or not a string. An empty string is still a
// string, so it replaces the default.
void ReadText(const nlohmann::json& object, const char* key, std::string& out) {
  const auto found = object.find(key);
  if (found != object.end() && found->is_string()) out = found->get<std::string>();
}

void ReadAds(const nlohmann::json& ads, ServiceSettings& settings, std::string_view source) {
  // Runs before the object check, so the network parser receives `ads` whatever its JSON type;
  // only the two nested sections below need an object.
  settings.adNetwork = sdk::ParseLocalAdNetworkSettings(ads, source);
  if (!ads.is_object()) return;
  const auto mediation = ads.find("mediation");
  if (mediation != ads.end() && mediation->is_object()) {
    MediationAdSettings& units = settings.mediationAds;
    ReadText(*mediation, "sdkKey", units.sdkKey);
    ReadText(*mediation, "bannerUnit", units.bannerAdUnitId);
    ReadText(*mediation, "mrecUnit", units.mrecAdUnitId);
    ReadText(*mediation, "interstitialUnit", units.adInterUnitId);
    ReadText(*mediation, "rewardedUnit", units.adRewardUnitId);
    ReadText(*mediation, "platformName", units.platformName);
    ReadText(*mediation, "attributionCode", units.attributionMediationCode);
  }
  const auto direct = ads.find("direct");
  if (direct != ads.end() && direct->is_object()) {
    DirectAdSettings& units = settings.directAds;
    ReadText(*direct, "interstitialUnit", units.interID_AND);
    ReadText(*direct, "nativeUnit", units.nativeID_AND);
    ReadText(*direct, "appOpenUnit", units.appOpenID);
    ReadText(*direct, "platformName", units.platformName);
    ReadText(*direct, "attributionCode", units.attributionMediationCode);
  }
}

}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Warn("app", "no service settings at {}; using the built-in defaults", file.string());
    return {};
  }
  std::ostringstream text;
  // An empty file inserts nothing and sets the fail state of `text`, but str() still returns an
  // empty string, which the parser rejects, so the defaults result.
  text << in.rdbuf();
  return ParseServiceSettings(text.str(), file.string());
}

ServiceSettings ParseServiceSettings(std::string_view text, std::string_view source) {
  ServiceSettings settings;
  // With exceptions turned off by the last argument, malformed text gives a discarded value
  // instead of throwing. Valid JSON of another kind, such as [1], is caught by the object test
  // that follows.
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    engine::log::Warn("app", "{} is not a JSON object; using the built-in defaults", source);
    return settings;
  }
  const auto application = parsed.find("application");
  if (application != parsed.end() && application->is_object()) {
    const auto identifier = application->find("identifier");
    if (identifier != application->end() && identifier->is_string()) {
      settings.applicationIdentifier = identifier->get<std::string>();
    }
  }
  const auto remote = parsed.find("remoteConfig");
  if (remote != parsed.end() && remote->is_object()) {
    const auto address = remote->find("address");
    if (address != remote->end() && address->is_string())
      settings.remoteConfigAddress = address->get<std::string>();
  }
  const auto review = parsed.find("review");
  if (review != parsed.end() && review->is_object()) {
    const auto error = review->find("requestErrorCode");
    if (error != review->end() && error->is_number_integer())
      settings.reviewRequestErrorCode = error->get<int>();
    const auto latency = review->find("latencySeconds");
    // Whole and fractional numbers both pass, and zero is allowed; -1 keeps the default without
    // affecting the error code read above.
    if (latency != review->end() && latency->is_number() && latency->get<double>() >= 0.0)
      settings.reviewLatencySeconds = latency->get<double>();
  }
  // Needs no object test here: ParseCrossPromotion returns plain defaults for any other type.
  if (const auto promotion = parsed.find("crossPromotion"); promotion != parsed.end())
    settings.crossPromotion = ParseCrossPromotion(*promotion);
  const auto ads = parsed.find("ads");
  if (ads != parsed.end()) ReadAds(*ads, settings, source);
  const auto attribution = parsed.find("attribution");
  if (attribution != parsed.end() && attribution->is_object()) {
    ReadText(*attribution, "devKey", settings.attribution.devKey);
    ReadText(*attribution, "appId", settings.attribution.appID);
    ReadText(*attribution, "host", settings.attribution.host);
  }
  return settings;
}

}  // namespace dm::app
