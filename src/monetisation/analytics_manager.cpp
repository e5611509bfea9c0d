/*
 * Forwards game and ad events, user properties and remote values to the analytics service,
 * converting parameters to the kinds it accepts. Start requests the dependency check, whose answer
 * crosses from the service's thread through a shared atomic slot. Update polls that slot and
 * passes the answer to OnDependencies once, which starts the remote fetch and announces readiness
 * only on success. The logging calls do not wait for that answer; they need only a service pointer
 * and otherwise drop the event.
 */
#include "monetisation/analytics_manager.h"

#include "core/remote/remote_config.h"
#include "engine/core/log.h"
#include "engine/events/event_bus.h"
#include "engine/scene/world.h"

namespace dm {

std::string AdsEventName(AdsEvent value) {
  // The position in this table is the enum value, so both must keep the same order. A value
  // outside it, such as 11, comes back as its number; a negative one turns into a huge index and
  // takes the same path.
  static constexpr const char* kNames[] = {"RewardLoad", "RewardOffer",    "RewardClick", "RewardShow",
                                           "RewardFail", "RewardComplete", "InterFail",   "InterImpression",
                                           "InterLoad",  "InterShow",      "InterClick"};
  const auto index = static_cast<std::size_t>(value);
  return index < std::size(kNames) ? kNames[index] : std::to_string(static_cast<int>(value));
}

// These are the names sent to the service, unlike the log names above. A new AdsEvent needs an
// entry here, or LogAdsEvent drops it.
AnalyticsManager::AnalyticsManager()
    : AdsKey{{AdsEvent::RewardLoad, "ads_reward_load"},   {AdsEvent::RewardOffer, "ads_reward_offer"},
             {AdsEvent::RewardClick, "ads_reward_click"}, {AdsEvent::RewardShow, "ads_reward_show"},
             {AdsEvent::RewardFail, "ads_reward_fail"},   {AdsEvent::RewardComplete, "ads_reward_complete"},
             {AdsEvent::InterFail, "ad_inter_fail"},      {AdsEvent::InterImpression, "ad_inter_impression"},
             {AdsEvent::InterLoad, "ad_inter_load"},      {AdsEvent::InterShow, "ad_inter_show"},
             {AdsEvent::InterClick, "ad_inter_click"}} {}

void AnalyticsManager::Start() {
  if (!service) {
    engine::log::Error("analytics", "no analytics service wired; events are dropped");
    return;
  }
  // The answer may come on the service's thread: it only touches the shared slot, never this component.
  pendingCheck = std::make_shared<CheckAnswer>();
  // The lambda holds its own share of the slot and does not capture this, so an answer arriving
  // after the component is gone still writes to live memory.
  service->CheckAndFixDependencies([answer = pendingCheck](int status) { answer->status.store(status); });
}

void AnalyticsManager::Update() {
  if (!pendingCheck) return;
  const int status = pendingCheck->status.load();
  if (status == CheckAnswer::kNone) return;
  // Releasing the slot first makes the answer count once; later frames leave at the null check.
  pendingCheck.reset();
  OnDependencies(status);
}

void AnalyticsManager::OnDependencies(int status) {
  dependencyStatus = status;
  // On failure the ready event is never emitted and nothing is fetched, so listeners must not rely
  // on it arriving.
  if (status != kDependencyAvailable) {
    engine::log::Error("analytics", "could not resolve all analytics dependencies: status {}", status);
    return;
  }
  if (RemoteConfig* remote = RemoteConfig::Existing()) {
    remote->FetchDataAsync();
  } else {
    engine::log::Warn("analytics", "no remote configuration to fetch");
  }
  // No null check is needed for a service wired in Start: a pending check exists only if Start
  // found one. The ready event goes last, after the fetch has been requested and the app-open
  // event logged.
  service->LogAppOpen();
  world().events().Emit(kReadyEvent);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName) {
  if (service) service->LogEvent(eventName);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName, const std::string& paramName,
                                    const std::string& paramValue) {
  if (service) service->LogEvent(eventName, paramName, paramValue);
}

void AnalyticsManager::LogGameEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
  if (!service) return;
  std::vector<sdk::Parameter> converted;
  converted.reserve(parameters.size());
  // Conversion keeps the caller's order and does not merge repeated keys.
  for (const auto& [key, value] : parameters) converted.push_back(ParseParameter(key, value));
  service->LogEvent(eventName, converted);
}

void AnalyticsManager::LogAdsEvent(AdsEvent eventType, const std::string& placement,
                                   const std::string& errorMsg) {
  const auto name = AdsKey.find(eventType);
  if (name == AdsKey.end()) {
    engine::log::Debug("analytics", "gg No such event type {}", AdsEventName(eventType));
    return;
  }
  std::vector<sdk::Parameter> parameters;
  // Empty texts are left out instead of sent as blank parameters: a placement of "home" with no
  // error sends one parameter, and two empty texts send the event with none.
  if (!placement.empty()) parameters.push_back({"placement", placement});
  if (!errorMsg.empty()) parameters.push_back({"errormsg", errorMsg});
  if (service) service->LogEvent(name->second, parameters);
}

void AnalyticsManager::SetUserProperty(const std::string& name, const std::string& value) {
  if (service) service->SetUserProperty(name, value);
}

using ParamValue = decltype(sdk::Parameter::value);

sdk::Parameter AnalyticsManager::ParseParameter(const std::string& paramName,
                                                const AnalyticsValue& paramValue) {
  // Each alternative of the variant has its own overload, so none is picked through an implicit
  // conversion: true becomes the text "True", not the number 1. A new alternative needs an
  // overload here too.
  struct Convert {
    ParamValue operator()(const std::string& text) const { return text; }
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    ParamValue operator()(const char* text) const { return std::string(text ? text : ""); }
    ParamValue operator()(int number) const { return std::int64_t{number}; }
    ParamValue operator()(std::int64_t number) const { return number; }
    ParamValue operator()(float number) const { return static_cast<double>(number); }
    ParamValue operator()(double number) const { return number; }
    ParamValue operator()(long double number) const { return static_cast<double>(number); }
    ParamValue operator()(bool flag) const { return std::string(flag ? "True" : "False"); }
    ParamValue operator()(unsigned int number) const { return std::to_string(number); }
    // The upper half of this range does not fit a signed 64-bit integer: 18446744073709551615
    // would turn into -1, whereas its text keeps every digit.
    ParamValue operator()(std::uint64_t number) const { return std::to_string(number); }
  };
  return sdk::Parameter{paramName, std::visit(Convert{}, paramValue)};
}

std::string AnalyticsManager::GetConfigData(const std::string& cfgName) const {
  // Callers cannot tell an unwired source from an empty value, since both give empty text.
  return remoteValues ? remoteValues->GetString(cfgName) : std::string();
}

}  // namespace dm
