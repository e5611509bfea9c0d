#include "app/service_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace dm::app {

ServiceSettings LoadServiceSettings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::log::Warn("app", "no service settings at {}; using the built-in defaults", file.string());
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseServiceSettings(text.str(), file.string());
}

ServiceSettings ParseServiceSettings(std::string_view text, std::string_view source) {
  ServiceSettings settings;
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
    if (latency != review->end() && latency->is_number() && latency->get<double>() >= 0.0)
      settings.reviewLatencySeconds = latency->get<double>();
  }
  return settings;
}

}  // namespace dm::app
