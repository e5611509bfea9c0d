/*
 * Runs the direct network's interstitial, native and app-open ads from one inbox. Start
 * initialises the SDK, and its answer triggers the first load of all three. SDK callbacks that
 * touch the manager capture the inbox and a Ref and post a step, which runs in Update if the
 * manager still resolves. A shown interstitial ends in InvokeAction, which runs the stored
 * callback, then a frame later loads the next ad and clears the bridge's resumeFromAds flag. That
 * flag keeps OnAppStateChanged from putting an app-open ad on top of a return from another ad.
 */
#include "monetisation/direct_ad_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "monetisation/ad_revenue.h"
#include "monetisation/ads_loading_screen.h"
#include "monetisation/native_ad_view.h"
#include "monetisation/torvane_bridge.h"

namespace dm {

// Two stages: the outer function touches nothing but its own copies, so it can be called on the
// SDK's thread; the inner one resolves the Ref at drain time, because the manager may be destroyed
// between the two. The inbox is copied here, so Awake has to run first.
template <class Fn>
std::function<void()> DirectAdManager::OnMain(Fn handler) {
  return [mail = inbox, self = engine::Ref<DirectAdManager>(*this), handler = std::move(handler)] {
    mail->Post([self, handler] {
      if (DirectAdManager* manager = self.Get()) handler(*manager);
    });
  };
}

void DirectAdManager::Awake() {
  Singleton<DirectAdManager>::Awake();
  // A duplicate leaves without an inbox, so Update tests for one before draining.
  if (isDuplicate) return;
  inbox = std::make_shared<MainThreadInbox>();
  appOpen = std::make_unique<AppOpenAdManager>(sdk, settings.appOpenID, inbox,
                                               [ref = engine::Ref<DirectAdManager>(*this)] {
                                                 const DirectAdManager* self = ref.Get();
                                                 return self ? self->world().time().time : 0.0;
                                               });
}

void DirectAdManager::Start() {
  if (!sdk) {
    engine::log::Warn("ads",
                      "the direct ad manager has no SDK; no fallback interstitial, native or app-open ad");
    return;
  }
  sdk->Initialize(OnMain([](DirectAdManager& manager) { manager.OnInitialized(); }));
  sdk->SubscribeAppStateChanged(
      [mail = inbox, self = engine::Ref<DirectAdManager>(*this)](sdk::AppState state) {
        mail->Post([self, state] {
          if (DirectAdManager* manager = self.Get()) manager->OnAppStateChanged(state);
        });
      });
}

void DirectAdManager::Update() {
  if (inbox) inbox->Drain();
}

void DirectAdManager::OnDestroy() {
  if (interstitialAd) interstitialAd->Destroy();
  appOpen.reset();
}

void DirectAdManager::OnInitialized() {
  LoadLoadInterstitialAd();
  if (appOpen) appOpen->LoadAppOpenAd();
  RequestNativeAd();
}

void DirectAdManager::OnAppStateChanged(sdk::AppState state) {
  const TorvaneBridge* bridge = TorvaneBridge::instance();
  // Closing a full-screen ad can also bring the application to the foreground; the flag, still set
  // then, stops an app-open ad from following it. Without a bridge no such filter applies.
  if (state != sdk::AppState::Foreground || (bridge && bridge->resumeFromAds)) return;
  if (appOpen) appOpen->ShowAdIfAvailable();
}

void DirectAdManager::LoadLoadInterstitialAd() {
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd.reset();
  }
  if (!sdk) return;
  // Numbers the requests so a late answer can be told apart: if request 1 answers after request 2
  // was made, 1 != 2 and OnInterLoaded destroys that ad.
  const std::uint64_t request = ++interRequests;
  sdk->LoadInterstitial(
      settings.interID_AND, [mail = inbox, self = engine::Ref<DirectAdManager>(*this), request](
                                std::shared_ptr<sdk::FullScreenAd> ad, const sdk::AdError* error) {
        const std::string failure = error ? error->message : (ad ? std::string() : std::string("no ad"));
        mail->Post([self, ad = std::move(ad), failure, request]() mutable {
          DirectAdManager* manager = self.Get();
          if (!manager) return;
          if (!failure.empty()) {
            // No retry is scheduled here; InvokeAction loads again after a later show request.
            engine::log::Error("ads", "direct interstitial failed to load: {}", failure);
            return;
          }
          manager->OnInterLoaded(std::move(ad), request);
        });
      });
}

void DirectAdManager::OnInterLoaded(std::shared_ptr<sdk::FullScreenAd> ad, std::uint64_t request) {
  if (request != interRequests) {  // an older request answered after a newer one was made
    ad->Destroy();
    return;
  }
  sdk::FullScreenAdEvents events;
  // Written out rather than wrapped by OnMain, whose functions take no arguments, while this step
  // needs the amount.
  events.onPaid = [mail = inbox, self = engine::Ref<DirectAdManager>(*this)](std::int64_t micros,
                                                                             const std::string&) {
    mail->Post([self, micros] {
      if (DirectAdManager* manager = self.Get()) manager->ImpressionSuccessEvent(micros, "inter");
    });
  };
  events.onImpressionRecorded = [] { engine::log::Debug("ads", "direct interstitial impression"); };
  events.onClicked = [] { engine::log::Debug("ads", "direct interstitial clicked"); };
  events.onContentOpened = OnMain([](DirectAdManager& manager) { manager.HideAdsLoading(); });
  events.onContentClosed = OnMain([](DirectAdManager& manager) {
    if (TorvaneBridge* bridge = TorvaneBridge::instance())
      bridge->lastTimeShowAd = static_cast<float>(manager.world().time().time);
    manager.StartRoutine(manager.InvokeAction());
  });
  events.onFailedToOpen = [mail = inbox,
                           self = engine::Ref<DirectAdManager>(*this)](const sdk::AdError& error) {
    mail->Post([self, message = error.message] {
      DirectAdManager* manager = self.Get();
      if (!manager) return;
      engine::log::Error("ads", "direct interstitial failed to open: {}", message);
      // Normally the opened event hides the popup; a failed opening has to do it here.
      manager->HideAdsLoading();
      manager->StartRoutine(manager->InvokeAction());
    });
  };
  ad->SetEvents(std::move(events));
  interstitialAd = std::move(ad);
}

bool DirectAdManager::IsInterAdsReady() const {
  return interstitialAd && interstitialAd->CanShow();
}

// The stored callback doubles as the busy mark: while it is set, a request is still open. With no
// ad ready the callback still goes through the slot and InvokeAction, so the caller's flow
// continues and a new load follows.
void DirectAdManager::ShowInterAds(const std::string& placement, engine::OwnedCallback<> callbackInter) {
  if (callbackVideoInter) {  // one is up: its close step stays; this request closes at once
    callbackInter();
    return;
  }
  callbackVideoInter = std::move(callbackInter);
  placementInter = placement;
  if (IsInterAdsReady()) {
    if (AdsLoadingScreen* popup = ServiceSlot<AdsLoadingScreen>::Get())
      popup->ShowAdsLoadingMenu("Ads Loading...");
    // Set before Show so that a foreground change caused by the ad finds it.
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = true;
    interstitialAd->Show();
    return;
  }
  engine::log::Error("ads", "Interstitial ad is not ready yet.");
  StartRoutine(InvokeAction());
}

void DirectAdManager::InvokeInterstitialCallbackOnMainThread() {
  StartRoutine(InvokeAction());
}

engine::Routine DirectAdManager::InvokeAction() {
  // Emptied before the call, so a ShowInterAds made from inside the callback is not taken for a
  // second request while one is up.
  engine::OwnedCallback<> close = std::move(callbackVideoInter);
  callbackVideoInter.Reset();
  close();
  // The flag stays true for one more frame after the close callback, so a foreground change
  // handled in the same Update as the close is still ignored.
  co_await engine::NextFrame();
  LoadLoadInterstitialAd();
  if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->resumeFromAds = false;
}

void DirectAdManager::HideAdsLoading() {
  if (AdsLoadingScreen* popup = ServiceSlot<AdsLoadingScreen>::Get()) popup->HideAdsLoadingMenu();
}

void DirectAdManager::RequestNativeAd() {
  if (!sdk) return;
  sdk->LoadNativeAd(
      settings.nativeID_AND,
      [mail = inbox, self = engine::Ref<DirectAdManager>(*this)](std::shared_ptr<sdk::NativeAd> ad) {
        mail->Post([self, ad = std::move(ad)]() mutable {
          if (DirectAdManager* manager = self.Get()) manager->OnNativeLoaded(std::move(ad));
        });
      },
      [mail = inbox, self = engine::Ref<DirectAdManager>(*this)](const sdk::AdError& error) {
        mail->Post([self, message = error.message] {
          if (DirectAdManager* manager = self.Get()) manager->OnNativeFailed(message);
        });
      });
}

void DirectAdManager::OnNativeFailed(const std::string& message) {
  engine::log::Debug("ads", "native ad failed to load: {}", message);
  // The counter starts at 1 and is raised first, so the first failure asks BackoffSeconds for
  // attempt 2.
  ++retryAttemptNative;
  Invoke([this] { RequestNativeAd(); }, BackoffSeconds(retryAttemptNative));
}

void DirectAdManager::OnNativeLoaded(std::shared_ptr<sdk::NativeAd> ad) {
  if (!ad) return;
  nativeAd = std::move(ad);
  nativeContent = nativeAd->Content();
  // A view added before the ad arrived is filled here, since AddToNativeItemList only stores it.
  if (NativeAdView* view = itemNativeUI.Get()) RegisterNativeObj(*view);
}

void DirectAdManager::RegisterNativeObj(NativeAdView& view) {
  if (!nativeContent || !nativeAd) {
    view.gameObject().SetActive(false);
    return;
  }
  // Filled before its icon and headline are registered; it is activated at the end, after both
  // succeeded, and either refusal hides it.
  view.Init(*nativeContent);
  if (!nativeAd->RegisterIconView(view.IconViewId())) {
    engine::log::Debug("ads", "failure to register icon");
    view.gameObject().SetActive(false);
    return;
  }
  if (!nativeAd->RegisterHeadlineView(view.HeadlineViewId())) {
    engine::log::Debug("ads", "failure to register headline");
    view.gameObject().SetActive(false);
    return;
  }
  view.gameObject().SetActive(true);
}

void DirectAdManager::AddToNativeItemList(NativeAdView& view) {
  itemNativeUI = view;
}

void DirectAdManager::ImpressionSuccessEvent(std::int64_t valueMicros, const std::string& adUnit) {
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (!bridge) return;
  // The source is the platform name in lower case; taking each byte as unsigned char keeps tolower
  // defined for bytes above 127.
  std::string source = settings.platformName;
  std::transform(source.begin(), source.end(), source.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Paid values come in micro-units; every report carries currency units.
  const double amount = MicrosToCurrency(valueMicros);
  const std::string value = RevenueText(amount);
  const AnalyticsParameters parameters{
      {"ad_platform", settings.platformName}, {"ad_source", source}, {"ad_unit_name", adUnit},
      {"ad_format", std::string("custom")},   {"value", value},      {"currency", std::string("USD")}};
  bridge->LogEvent("ad_impression", parameters);
  bridge->LogEvent("ad_impression_abi", parameters);
  const sdk::AttributionValues values{{"ad_platform", settings.platformName},
                                      {"ad_source", source},
                                      {"ad_unit_name", adUnit},
                                      {"ad_format", "custom"},
                                      {"value", value},
                                      {"currency", "USD"}};
  bridge->SendAttributionEvent("af_ad_revenue", values);
  bridge->LogAdRevenue({settings.platformName, settings.attributionMediationCode, "USD", amount, values});
}

}  // namespace dm
