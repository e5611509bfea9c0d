/*
 * Routes gameplay calls to the ad managers, the analytics manager and the attribution service,
 * skipping a target that is null. An interstitial request must first pass PassesCapping, then goes
 * to mediation, or to the direct manager when mediation has nothing ready. The level, currency and
 * property loggers funnel into LogEvent and SetUserProperty, which look up the analytics Ref
 * afresh on each call. Awake publishes the instance and Start sets lastTimeShowAd, from which the
 * time gate measures.
 */
#include "monetisation/torvane_bridge.h"

#include "core/progress/user_config.h"
#include "core/remote/remote_config.h"
#include "engine/core/log.h"
#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "monetisation/url_opener.h"
#include "monetisation/direct_ad_manager.h"
#include "monetisation/mediation_ad_manager.h"

namespace dm {

void TorvaneBridge::Awake() {
  // The first bridge to wake stays the one instance() returns; a later one does not replace it
  // while the Ref is still set.
  if (!registered) registered = this;
}

void TorvaneBridge::Start() {
  // Counts the start as if an ad had just been shown: with a limit of 15, a bridge started at time
  // 100 lets no interstitial through until the time is past 115, unless the caller skips the time
  // check.
  lastTimeShowAd = static_cast<float>(world().time().time);
}

bool TorvaneBridge::PassesCapping(bool skipCheckCappingTime) const {
  const UserConfig& progress = UserConfig::Instance();
  // Tested first, so when HasAds is false neither the level reached nor skipCheckCappingTime can
  // let an ad through.
  if (!progress.HasAds()) return false;
  const RemoteConfig* remote = RemoteConfig::Existing();
  // Without a RemoteConfig the limits are 3 and 15. The two gates treat equality differently: a
  // best level of exactly 3 passes, while an elapsed time of exactly 15 does not.
  const int levelShowAds = remote ? remote->LevelShowAds() : 3;
  const float timeShowAds = remote ? remote->TimeShowAds() : 15.0f;
  if (progress.BestLevel() < levelShowAds) return false;  // holds even when the time check is skipped
  const float sinceLast = static_cast<float>(world().time().time) - lastTimeShowAd;
  return skipCheckCappingTime || sinceLast > timeShowAds;
}

void TorvaneBridge::ShowInterstitial(const std::string& placement, engine::OwnedCallback<> onClose,
                                     bool skipCheckCappingTime) {
  if (!PassesCapping(skipCheckCappingTime)) {
    onClose();
    return;
  }
  // Sent after the cap but before a manager is chosen, so inter_call counts the requests that
  // passed capping, including those that end with no ad.
  LogEvent("inter_call");
  SendAttributionEvent("af_inters_logicgame", {});
  // Each manager runs onClose exactly once: after the ad, on a failure, or at once with none ready.
  if (MediationAdManager* mediation = mediationAds.Get(); mediation && mediation->IsInterAdsReady()) {
    mediation->ShowInterAds(placement, std::move(onClose));
  } else if (DirectAdManager* direct = directAds.Get()) {
    // Reached both when there is no mediation manager and when it has no interstitial ready.
    // Readiness is not asked here, because this manager settles onClose itself either way.
    direct->ShowInterAds(placement, std::move(onClose));
  } else {
    onClose();
  }
}

void TorvaneBridge::ShowRewarded(const std::string& placement, engine::OwnedCallback<> onCompleted,
                                 engine::OwnedCallback<> onFailed) {
  // Both events go out before the manager is looked up, so an attempt is counted even when nothing
  // can be shown. Rewarded ads skip the capping rule and have no direct fallback; IsRewardReady
  // tells a caller beforehand whether one is loaded.
  SendAttributionEvent("af_rewarded_logicgame", {});
  LogEvent("reward_attempt");
  if (MediationAdManager* mediation = mediationAds.Get())
    mediation->ShowRewardAds(placement, std::move(onCompleted), std::move(onFailed));
}

bool TorvaneBridge::IsRewardReady() const {
  const MediationAdManager* mediation = mediationAds.Get();
  return mediation && mediation->IsRewardReady();
}

void TorvaneBridge::ShowBanner() {
  // Set even when there is no manager, so the choice outlasts this call.
  canShowBanner = true;
  if (MediationAdManager* mediation = mediationAds.Get()) mediation->ShowBanner();
}

void TorvaneBridge::HideBanner() {
  canShowBanner = false;
  if (MediationAdManager* mediation = mediationAds.Get()) mediation->HideBanner();
}

bool TorvaneBridge::IsMRECsAdsReady() const {
  const MediationAdManager* mediation = mediationAds.Get();
  return mediation && mediation->isMRECsAdsReady;
}

void TorvaneBridge::ShowMRECs() {
  MediationAdManager* mediation = mediationAds.Get();
  // Leaving here keeps the banner up when no MREC can take its place.
  if (!mediation || !mediation->isMRECsAdsReady) return;
  mediation->ShowMRECsAds();
  mediation->HideBanner();  // canShowBanner stays: the banner comes back with the MREC's hiding
}

void TorvaneBridge::HideMRECs(bool activeBanner) {
  MediationAdManager* mediation = mediationAds.Get();
  if (!mediation || !mediation->isMRECsAdsReady) return;
  mediation->HideMRECsAds();
  // Goes straight to the manager, so canShowBanner keeps its value; pass false to leave the banner
  // as it is.
  if (activeBanner) mediation->ShowBanner();
}

bool TorvaneBridge::HasInternet() const {
  return engine::Reachability::Default().IsReachable();
}

void TorvaneBridge::SendAttributionEvent(const std::string& eventName, const sdk::AttributionValues& values) {
  if (attribution) attribution->SendEvent(eventName, values);
}

void TorvaneBridge::LogAdRevenue(const sdk::AdRevenueRecord& record) {
  if (attribution) attribution->LogAdRevenue(record);
}

engine::Prefs* TorvaneBridge::Store() const {
  return world().prefs();
}

void TorvaneBridge::LogEvent(const std::string& eventName) {
  if (AnalyticsManager* manager = analytics.Get()) manager->LogGameEvent(eventName);
}

void TorvaneBridge::LogEvent(const std::string& eventName, const std::string& paramName,
                             const std::string& paramValue) {
  if (AnalyticsManager* manager = analytics.Get()) manager->LogGameEvent(eventName, paramName, paramValue);
}

void TorvaneBridge::LogEvent(const std::string& eventName, const AnalyticsParameters& parameters) {
  if (AnalyticsManager* manager = analytics.Get()) manager->LogGameEvent(eventName, parameters);
}

void TorvaneBridge::SetUserProperty(const std::string& name, const std::string& value) {
  if (AnalyticsManager* manager = analytics.Get()) manager->SetUserProperty(name, value);
}

void TorvaneBridge::LogAdsEvent(AdsEvent eventType, const std::string& placement,
                                const std::string& errorMsg) {
  if (AnalyticsManager* manager = analytics.Get()) manager->LogAdsEvent(eventType, placement, errorMsg);
}

void TorvaneBridge::SetPropertyRetendDay(const std::string& value) {
  SetUserProperty("retent_type", value);
}
void TorvaneBridge::SetPropertyDayPlayed(const std::string& value) {
  SetUserProperty("days_playing", value);
}
void TorvaneBridge::SetPropertyLevel(const std::string& value) {
  SetUserProperty("level_reach", value);
}
void TorvaneBridge::SetPropertyAppVersion() {
  // Sends whatever applicationVersion holds at this moment, so the app must fill it in before
  // calling.
  SetUserProperty("app_version", applicationVersion);
}
void TorvaneBridge::SetPropertyCoinSpend(const std::string& value) {
  SetUserProperty("total_spent", value);
}
void TorvaneBridge::SetPropertyCoinEarn(const std::string& value) {
  SetUserProperty("total_earn", value);
}

std::string TorvaneBridge::PaddedLevelEvent(const std::string& prefix, int level) {
  const char* padding = level <= 9 ? "00" : level <= 99 ? "0" : "";
  return prefix + padding + std::to_string(level);
}

void TorvaneBridge::LogLevelStartWithParameter(int level) {
  LogEvent("start_level", "level", std::to_string(level));
  // The stored key carries the plain number while the event name is padded: level 7 uses
  // playlevel_7 and level_start_007. Changing the key format would make levels already played
  // count as new.
  const std::string key = "playlevel_" + std::to_string(level);
  engine::Prefs* store = Store();
  // With no store nothing can be remembered, so every start counts as the first. With one, the
  // first start of level 7 reads 0, writes 1 and logs level_start_007; the next reads 1 and logs
  // level_retry_007.
  const bool firstTime = !store || store->GetInt(key, 0) == 0;
  if (firstTime && store) store->SetInt(key, 1);
  LogEvent(PaddedLevelEvent(firstTime ? "level_start_" : "level_retry_", level));
}

void TorvaneBridge::LogLevelCompleteWithParameter(int level) {
  LogEvent("win_level", "level", std::to_string(level));
  LogEvent(PaddedLevelEvent("level_complete_", level));
}

void TorvaneBridge::LogLevelFailWithParameter(int level) {
  LogEvent("lose_level", "level", std::to_string(level));
}

void TorvaneBridge::LogSpendCurrency(const std::string& typeCurrency, int amountSpend,
                                     const std::string& itemName) {
  // The amount goes in as an int, not as text like the level number, and its sign is passed on as
  // given; the event name alone tells spending from earning.
  LogEvent("spend_virtual_currency",
           AnalyticsParameters{
               {"virtual_currency_name", typeCurrency}, {"value", amountSpend}, {"item_name", itemName}});
}

void TorvaneBridge::LogEarnCurrency(const std::string& typeCurrency, int amountEarn,
                                    const std::string& source) {
  LogEvent("earn_virtual_currency",
           AnalyticsParameters{
               {"virtual_currency_name", typeCurrency}, {"value", amountEarn}, {"source", source}});
}

std::string TorvaneBridge::GetConfig(const std::string& cfgName) const {
  const AnalyticsManager* manager = analytics.Get();
  return manager ? manager->GetConfigData(cfgName) : std::string();
}

void TorvaneBridge::RateGame() {
  // Cleared first so a link built by an earlier call is not opened again once the identifier is
  // empty.
  url.clear();
  if (!applicationIdentifier.empty()) {
    url = kRateLinkTemplate;
    // The 3 is the length of the {0} marker. The template must keep that marker, since replace
    // throws when find returns npos. An identifier of abc gives a link ending in id=abc.
    url.replace(url.find("{0}"), 3, applicationIdentifier);
  }
  if (url.empty()) {
    engine::log::Warn("bridge", "Unable to open URL, invalid OS");
    return;
  }
  (void)OpenUrl(world(), url);
}

}  // namespace dm
