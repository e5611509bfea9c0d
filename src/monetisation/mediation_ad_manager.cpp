/*
 * Runs banner, MREC, interstitial and rewarded ads through one mediation SDK. Start subscribes and
 * initialises; the SDK's answer creates the banner and MREC and begins the first full-screen
 * loads. Each event is posted to the inbox with copies of its arguments and reaches its handler in
 * Update, if the manager still resolves. Full-screen ads go through load, show, close and reload,
 * with a delayed retry after a failed load, while callers' callbacks wait in member slots. The
 * bridge receives the reports and holds shared flags: what is showing, and whether a full-screen
 * ad is up.
 */
#include "monetisation/mediation_ad_manager.h"

#include <cassert>

#include "core/progress/user_config.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "monetisation/ad_revenue.h"
#include "monetisation/torvane_bridge.h"

namespace dm {
namespace {

// Code 204 gives "error_code_204"; a negative code keeps its sign, so -1 gives "error_code_-1".
std::string ErrorCodeText(const sdk::AdError& error) {
  return "error_code_" + std::to_string(error.code);
}

// Consulted by the banner and MREC calls; the interstitial and rewarded paths here do not test it.
bool AdsOn() {
  return UserConfig::Instance().HasAds();
}

}  // namespace

// Turns a member handler into an SDK callback with the same parameters. The arguments arrive by
// reference and are captured by value, because the posted call runs after the SDK's callback has
// returned. The Ref is resolved at drain time, so a call left over from a destroyed manager does
// nothing.
template <class... Args>
std::function<void(const Args&...)> MediationAdManager::OnMain(
    void (MediationAdManager::*handler)(const Args&...)) {
  return [mail = inbox, self = engine::Ref<MediationAdManager>(*this), handler](const Args&... args) {
    mail->Post([self, handler, args...] {
      if (MediationAdManager* manager = self.Get()) (manager->*handler)(args...);
    });
  };
}

void MediationAdManager::Awake() {
  inbox = std::make_shared<MainThreadInbox>();
}

void MediationAdManager::Start() {
  if (!sdk) {
    engine::log::Warn("ads",
                      "the mediation ad manager has no SDK; no banner, MREC, interstitial or rewarded ad");
    return;
  }
  // Subscribed before Initialize, so the initialised event cannot fire without a handler.
  sdk::MediationAdListener listener;
  Subscribe(listener);
  sdk->SetListener(std::move(listener));
  sdk->SetSdkKey(settings.sdkKey);
  sdk->Initialize();
}

void MediationAdManager::Update() {
  inbox->Drain();
}

void MediationAdManager::Subscribe(sdk::MediationAdListener& on) {
  on.onSdkInitialized = [mail = inbox, self = engine::Ref<MediationAdManager>(*this)] {
    mail->Post([self] {
      if (MediationAdManager* manager = self.Get()) manager->OnSdkInitialized();
    });
  };
  on.onMrecLoaded = OnMain(&MediationAdManager::OnMrecLoaded);
  on.onMrecRevenuePaid = OnMain(&MediationAdManager::OnRevenuePaid);
  on.onBannerLoaded = OnMain(&MediationAdManager::OnBannerLoaded);
  on.onBannerLoadFailed = OnMain(&MediationAdManager::OnBannerLoadFailed);
  on.onBannerRevenuePaid = OnMain(&MediationAdManager::OnRevenuePaid);
  on.onInterstitialLoaded = OnMain(&MediationAdManager::OnInterLoaded);
  on.onInterstitialLoadFailed = OnMain(&MediationAdManager::OnInterLoadFailed);
  on.onInterstitialRevenuePaid = OnMain(&MediationAdManager::OnRevenuePaid);
  on.onInterstitialClicked = OnMain(&MediationAdManager::OnInterClicked);
  on.onInterstitialHidden = OnMain(&MediationAdManager::OnInterHidden);
  on.onInterstitialDisplayFailed = OnMain(&MediationAdManager::OnInterDisplayFailed);
  on.onInterstitialDisplayed = OnMain(&MediationAdManager::OnInterDisplayed);
  on.onRewardedLoaded = OnMain(&MediationAdManager::OnRewardLoaded);
  on.onRewardedLoadFailed = OnMain(&MediationAdManager::OnRewardLoadFailed);
  on.onRewardedDisplayed = OnMain(&MediationAdManager::OnRewardDisplayed);
  on.onRewardedClicked = OnMain(&MediationAdManager::OnRewardClicked);
  on.onRewardedRevenuePaid = OnMain(&MediationAdManager::OnRevenuePaid);
  on.onRewardedHidden = OnMain(&MediationAdManager::OnRewardHidden);
  on.onRewardedDisplayFailed = OnMain(&MediationAdManager::OnRewardDisplayFailed);
  on.onRewardReceived = OnMain(&MediationAdManager::OnRewardReceived);
}

// Reached through the listener, which is set when there is an SDK, so the pointer is used untested
// here. The banner is created but not shown; OnBannerLoaded decides that.
void MediationAdManager::OnSdkInitialized() {
  // MREC, banner, interstitial, rewarded: the order the SDK expects them in.
  sdk->CreateMrec(settings.mrecAdUnitId);
  sdk->CreateBanner(settings.bannerAdUnitId);
  sdk->SetBannerBackgroundColor(settings.bannerAdUnitId, glm::vec4(0.0f));
  sdk->SetBannerExtraParameter(settings.bannerAdUnitId, "adaptive_banner", "false");
  LoadInterstitial();
  LoadRewardedAd();
}

void MediationAdManager::LoadInterstitial() {
  if (sdk) sdk->LoadInterstitial(settings.adInterUnitId);
}

void MediationAdManager::LoadRewardedAd() {
  if (sdk) sdk->LoadRewardedAd(settings.adRewardUnitId);
}

void MediationAdManager::SendAttribution(const char* eventName) {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (bridge) bridge->SendAttributionEvent(eventName, {});
}

// An MREC marked as showing keeps the banner away. Without a bridge there is no record of either,
// so that test is passed over.
void MediationAdManager::ShowBanner() {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!AdsOn() || !sdk || (bridge && bridge->IsMRECsShowing)) return;
  sdk->ShowBanner(settings.bannerAdUnitId);
  if (bridge) bridge->IsBannerShowing = true;
}

void MediationAdManager::HideBanner() {
  if (!AdsOn() || !sdk) return;
  sdk->HideBanner(settings.bannerAdUnitId);
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->IsBannerShowing = false;
}

void MediationAdManager::ShowMRECsAds() {
  if (!AdsOn() || !sdk) return;
  sdk->ShowMrec(settings.mrecAdUnitId);
  TorvaneBridge* bridge = TorvaneBridge::instance();
  // The show call is made whether or not an MREC has loaded, but the display is reported if one
  // has. The showing flag is set in both cases, so a banner that loads later stays hidden.
  if (isMRECsAdsReady) {
    if (bridge) bridge->LogEvent("ad_mrec_show");
    SendAttribution("af_mrecs_displayed");
  }
  if (bridge) bridge->IsMRECsShowing = true;
}

void MediationAdManager::HideMRECsAds() {
  if (!AdsOn() || !sdk) return;
  sdk->HideMrec(settings.mrecAdUnitId);
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->IsMRECsShowing = false;
}

bool MediationAdManager::IsInterAdsReady() const {
  return sdk && sdk->IsInterstitialReady(settings.adInterUnitId);
}

bool MediationAdManager::IsRewardReady() const {
  return sdk && sdk->IsRewardedAdReady(settings.adRewardUnitId);
}

// Either the ad is shown and the callback waits for InvokeAction, or a load is requested and the
// callback runs before this returns. Without an SDK the second path is taken too, so a caller
// waiting on the callback is not left hanging.
void MediationAdManager::ShowInterAds(const std::string& placement, engine::OwnedCallback<> callbackInter) {
  placementInter = placement;
  // While one is up its close step is held; a second request closes at once instead of taking its place.
  if (IsInterAdsReady() && !callbackVideoInter) {
    sdk->ShowInterstitial(settings.adInterUnitId, placement);
    // Storing after the show call is early enough: the SDK's events are queued in the inbox and
    // handled in a later drain.
    callbackVideoInter = std::move(callbackInter);
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = true;
    return;
  }
  LoadInterstitial();
  callbackInter();
}

// With no rewarded ad ready this starts a load and returns; neither callback is called. Otherwise
// both wait in their slots, and the one that runs discards the other.
void MediationAdManager::ShowRewardAds(const std::string& placement, engine::OwnedCallback<> callbackEarn,
                                       engine::OwnedCallback<> callbackFail) {
  placementReward = placement;
  if (!IsRewardReady()) {
    LoadRewardedAd();
    return;
  }
  sdk->ShowRewardedAd(settings.adRewardUnitId, placement);
  callbackVideoEarn = std::move(callbackEarn);
  callbackVideoFail = std::move(callbackFail);
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = true;
}

engine::Routine MediationAdManager::InvokeAction() {
  engine::OwnedCallback<> close = std::move(callbackVideoInter);
  // Emptied before the call, so the slot counts as free while the callback runs. The wait of one
  // frame then keeps resumeFromAds true for a foreground change drained together with the close.
  callbackVideoInter.Reset();
  close();
  co_await engine::NextFrame();
  LoadInterstitial();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = false;
}

void MediationAdManager::InvokeInterstitialCallbackOnMainThread() {
  StartRoutine(InvokeAction());
}

// Both slots are emptied before earn runs, so the same ad cannot also reach its fail callback, and
// a show requested from inside earn keeps the callbacks it stores.
void MediationAdManager::InvokeRewardedVideoCallbackOnMainThread() {
  engine::OwnedCallback<> earn = std::move(callbackVideoEarn);
  callbackVideoEarn.Reset();
  callbackVideoFail.Reset();
  earn();
}

void MediationAdManager::InvokeRewardedFailVideoCallbackOnMainThread() {
  engine::OwnedCallback<> fail = std::move(callbackVideoFail);
  callbackVideoEarn.Reset();
  callbackVideoFail.Reset();
  fail();
}

void MediationAdManager::OnMrecLoaded(const sdk::AdInfo&) {
  isMRECsAdsReady = true;
}

// A load shows the banner if canShowBanner is set on the bridge; ShowBanner then applies its own
// tests.
void MediationAdManager::OnBannerLoaded(const sdk::AdInfo&) {
  const TorvaneBridge* bridge = TorvaneBridge::instance();
  if (bridge && bridge->canShowBanner) ShowBanner();
}

void MediationAdManager::OnBannerLoadFailed(const sdk::AdError& error) {
  engine::log::Debug("ads", "Error: {}", error.message);
}

void MediationAdManager::OnInterLoaded(const sdk::AdInfo&) {
  retryAttemptInter = 0;
  SendAttribution("af_inters_successfullyloaded");
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->LogAdsEvent(AdsEvent::InterLoad, "", "");
}

void MediationAdManager::OnInterLoadFailed(const sdk::AdError& error) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::InterFail, placementInter, ErrorCodeText(error));
  // OnInterLoaded sets the counter to 0, so the first failure after a success asks BackoffSeconds
  // for attempt 1, the next for attempt 2.
  ++retryAttemptInter;
  Invoke([this] { LoadInterstitial(); }, BackoffSeconds(retryAttemptInter));
}

void MediationAdManager::OnInterDisplayed(const sdk::AdInfo&) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::InterShow, placementInter, "");
  SendAttribution("af_inters_displayed");
}

void MediationAdManager::OnInterDisplayFailed(const sdk::AdError& error, const sdk::AdInfo&) {
  // A failed display ends like a closed ad, so the caller's callback still runs; lastTimeShowAd is
  // left as it was.
  StartRoutine(InvokeAction());
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::InterFail, placementInter, ErrorCodeText(error));
}

void MediationAdManager::OnInterClicked(const sdk::AdInfo&) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::InterClick, placementInter, "");
}

void MediationAdManager::OnInterHidden(const sdk::AdInfo&) {
  // Recorded before the routine starts, so the close callback already finds the new time.
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->lastTimeShowAd = static_cast<float>(world().time().time);
  StartRoutine(InvokeAction());
}

void MediationAdManager::OnRewardLoaded(const sdk::AdInfo&) {
  retryAttemptReward = 0;
  SendAttribution("af_reward_successfullyloaded");
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->LogAdsEvent(AdsEvent::RewardLoad, "", "");
}

void MediationAdManager::OnRewardLoadFailed(const sdk::AdError& error) {
  ++retryAttemptReward;
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::RewardFail, placementReward, ErrorCodeText(error));
  Invoke([this] { LoadRewardedAd(); }, BackoffSeconds(retryAttemptReward));
}

void MediationAdManager::OnRewardDisplayed(const sdk::AdInfo&) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::RewardShow, placementReward, "");
  SendAttribution("af_rewarded_displayed");
}

void MediationAdManager::OnRewardDisplayFailed(const sdk::AdError& error, const sdk::AdInfo&) {
  LoadRewardedAd();
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (bridge) bridge->LogAdsEvent(AdsEvent::RewardFail, placementReward, ErrorCodeText(error));
  if (bridge) bridge->resumeFromAds = false;
}

void MediationAdManager::OnRewardClicked(const sdk::AdInfo&) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::RewardClick, placementReward, "");
}

// Hiding neither grants nor cancels the reward: the earn callback stays in its slot, so a reward
// event handled after this one still finds it.
void MediationAdManager::OnRewardHidden(const sdk::AdInfo&) {
  LoadRewardedAd();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = false;
}

void MediationAdManager::OnRewardReceived(const sdk::AdInfo&) {
  if (TorvaneBridge* bridge = TorvaneBridge::instance())
    bridge->LogAdsEvent(AdsEvent::RewardComplete, placementReward, "");
  InvokeRewardedVideoCallbackOnMainThread();
}

void MediationAdManager::OnRevenuePaid(const sdk::AdInfo& info) {
  TrackAdRevenue(info);
}

// Unlike the direct network's micro-units, the revenue here is used as it comes. Analytics
// receives it as a number, the attribution values as text, and LogAdRevenue gets both forms.
void MediationAdManager::TrackAdRevenue(const sdk::AdInfo& impressionData) {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!bridge) return;
  const AnalyticsParameters parameters{
      {"ad_platform", settings.platformName},    {"ad_source", impressionData.networkName},
      {"ad_unit_name", impressionData.adUnitId}, {"ad_format", impressionData.adFormat},
      {"value", impressionData.revenue},         {"currency", std::string("USD")}};
  bridge->LogEvent("ad_impression", parameters);
  bridge->LogEvent("ad_impression_abi", parameters);
  const sdk::AttributionValues values{
      {"ad_platform", settings.platformName},         {"ad_source", impressionData.networkName},
      {"ad_unit_name", impressionData.adUnitId},      {"ad_format", impressionData.adFormat},
      {"value", RevenueText(impressionData.revenue)}, {"currency", "USD"}};
  bridge->SendAttributionEvent("af_ad_revenue", values);
  bridge->LogAdRevenue(
      {impressionData.networkName, settings.attributionMediationCode, "USD", impressionData.revenue, values});
}

}  // namespace dm
