/*
 * Keeps a single app-open ad going through load, show, close and reload. SDK callbacks that touch
 * the manager post a step into the shared inbox, and the step tests the alive flag when it is
 * drained. The ad's age is measured on the wall clock, the spacing between ads on the engine
 * clock. A close or a failed opening starts the next load, and so does a show request that finds
 * nothing showable.
 */
#include "monetisation/app_open_ad_manager.h"

#include "engine/core/log.h"
#include "monetisation/torvane_bridge.h"

namespace dm {
namespace {
AppOpenAdManager* live = nullptr;  // the one app-open manager, owned by the direct ad manager
}

AppOpenAdManager::AppOpenAdManager(sdk::DirectAdSdk* directSdk, std::string adUnitId,
                                   std::shared_ptr<MainThreadInbox> mail, EngineClock engineClock,
                                   WallClock wallClock)
    : AD_UNIT_ID(std::move(adUnitId)),
      sdk(directSdk),
      inbox(std::move(mail)),
      engineTime(std::move(engineClock)),
      utcNow(std::move(wallClock)) {
  if (!live) live = this;
}

// Clearing the flag first turns posted calls still waiting in the inbox into no-ops.
AppOpenAdManager::~AppOpenAdManager() {
  *alive = false;
  if (live == this) live = nullptr;
  if (appOpenAd) appOpenAd->Destroy();
}

AppOpenAdManager* AppOpenAdManager::Instance() noexcept {
  return live;
}

// Both limits are strict: after a close at 100.0 s the ad is still refused at 115.0 and allowed
// just after. The initial -30.0 passes the spacing test at engine time 0, since 0 - (-30) = 30.
bool AppOpenAdManager::IsAdAvailable() const {
  return appOpenAd && utcNow() - loadTime < kMaxAge && engineTime() - lastTimeShowAds > kSpacingSeconds;
}

void AppOpenAdManager::LoadAppOpenAd() {
  if (appOpenAd) {
    appOpenAd->Destroy();
    appOpenAd.reset();
  }
  if (!sdk) return;
  const std::uint64_t request = ++requests;
  // A weak copy: it expires with the manager, so the posted call can find that out without
  // touching this.
  std::weak_ptr<bool> self = alive;
  sdk->LoadAppOpenAd(AD_UNIT_ID, [this, self, mail = inbox, request](std::shared_ptr<sdk::FullScreenAd> ad,
                                                                     const sdk::AdError* error) {
    // Copied to a string here because the posted call runs after the SDK's callback has returned.
    const std::string failure = error ? error->message : (ad ? std::string() : std::string("no ad"));
    mail->Post([this, self, ad = std::move(ad), failure, request]() mutable {
      if (self.expired() || !*self.lock()) return;
      if (!failure.empty()) {
        engine::log::Error("ads", "app open ad failed to load: {}", failure);
        return;
      }
      OnLoaded(std::move(ad), request);
    });
  });
}

void AppOpenAdManager::OnLoaded(std::shared_ptr<sdk::FullScreenAd> ad, std::uint64_t) {
  // Several loads may be in flight; each answer replaces the held ad with its own.
  if (appOpenAd && appOpenAd != ad) appOpenAd->Destroy();
  Subscribe(*ad);
  appOpenAd = std::move(ad);
  loadTime = utcNow();
}

void AppOpenAdManager::Subscribe(sdk::FullScreenAd& ad) {
  const std::weak_ptr<bool> self = alive;
  auto onMain = [this, self, mail = inbox](std::function<void(AppOpenAdManager&)> handler) {
    return [this, self, mail, handler = std::move(handler)] {
      mail->Post([this, self, handler] {
        if (const auto flag = self.lock(); flag && *flag) handler(*this);
      });
    };
  };
  sdk::FullScreenAdEvents events;
  events.onPaid = [](std::int64_t micros, const std::string& currency) {
    engine::log::Debug("ads", "app open ad paid {} micros {}", micros, currency);
  };
  events.onImpressionRecorded = onMain([](AppOpenAdManager&) {
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->LogEvent("aoa_impression");
  });
  events.onClicked = onMain([](AppOpenAdManager&) {
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->LogEvent("aoa_clicked");
  });
  events.onContentOpened = onMain([](AppOpenAdManager& manager) { manager.isShowingAd = true; });
  events.onContentClosed = onMain([](AppOpenAdManager& manager) {
    manager.lastTimeShowAds = manager.engineTime();
    manager.isShowingAd = false;
    manager.LoadAppOpenAd();
  });
  // This event carries an error, so the wrapper is built when it fires, around a copy of the
  // message, and called at once to post it.
  events.onFailedToOpen = [onMain](const sdk::AdError& error) {
    onMain([message = error.message](AppOpenAdManager& manager) {
      engine::log::Error("ads", "app open ad failed to open: {}", message);
      manager.LoadAppOpenAd();
    })();
  };
  ad.SetEvents(std::move(events));
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || !appOpenAd->CanShow()) {
    LoadAppOpenAd();
    return;
  }
  if (isShowingAd) return;
  appOpenAd->Show();
}

}  // namespace dm
