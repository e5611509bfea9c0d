/*
 * Turns mediation calls into work on the shared LocalAdNetwork and its answers into listener
 * calls. Banner and MREC go through LoadBox, which keeps asking until it fills, while their
 * visibility is set separately. Interstitial and rewarded ads share LoadFullScreen and
 * ShowFullScreen, linked by ready_: a load marks the unit ready and a show uses that up. The
 * queued tasks hold `this`, so the network must stop before this object goes.
 */
#include "sdk/ads/local_mediation_sdk.h"

#include "engine/core/log.h"

namespace sdk {
namespace {

constexpr double kInitializeSeconds = 0.1;
constexpr double kBoxRetrySeconds = 10.0;  // a box that found no fill asks again by itself
constexpr int kNotReadyCode = -5001;

// Calling an empty std::function throws, so every listener call goes through this check.
template <class Fn, class... Args>
void Call(const Fn& handler, const Args&... args) {
  if (handler) handler(args...);
}

}  // namespace

void LocalMediationSdk::SetListener(MediationAdListener listener) {
  listener_ = std::move(listener);
}

// Only whether a key was given is kept. Without one, Initialize logs a warning and still starts.
void LocalMediationSdk::SetSdkKey(const std::string& key) {
  keySet_ = !key.empty();
}

void LocalMediationSdk::Initialize() {
  if (!keySet_) engine::log::Warn("ads", "the mediation SDK starts without a key (set ads.mediation.sdkKey)");
  network_.Post(kInitializeSeconds, [this] { Call(listener_.onSdkInitialized); });
}

// Only starts the load. ShowBanner may come before or after the fill, since visibility and loading
// are set independently.
void LocalMediationSdk::CreateBanner(const std::string& adUnitId) {
  bannerUnit_ = adUnitId;
  LoadBox(AdFormat::Banner, adUnitId);
}

// Accepted and ignored: the overlay draws the banner in its own fixed colour.
void LocalMediationSdk::SetBannerBackgroundColor(const std::string&, glm::vec4) {}
void LocalMediationSdk::SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) {}

void LocalMediationSdk::ShowBanner(const std::string&) {
  network_.SetBoxVisible(AdFormat::Banner, true);
}
void LocalMediationSdk::HideBanner(const std::string&) {
  network_.SetBoxVisible(AdFormat::Banner, false);
}

void LocalMediationSdk::CreateMrec(const std::string& adUnitId) {
  mrecUnit_ = adUnitId;
  LoadBox(AdFormat::Mrec, adUnitId);
}
void LocalMediationSdk::ShowMrec(const std::string&) {
  network_.SetBoxVisible(AdFormat::Mrec, true);
}
void LocalMediationSdk::HideMrec(const std::string&) {
  network_.SetBoxVisible(AdFormat::Mrec, false);
}

void LocalMediationSdk::LoadBox(AdFormat box, const std::string& adUnitId) {
  network_.Load(box, [this, box, adUnitId](const AdError* error) {
    const bool banner = box == AdFormat::Banner;
    if (error) {
      Call(banner ? listener_.onBannerLoadFailed : listener_.onMrecLoadFailed, *error);
      // Retries have no limit, and each failure is reported. With the default 0.5 s load, the next
      // answer comes about 10.5 s after this one. A box that has filled is not loaded again from
      // here.
      network_.Post(kBoxRetrySeconds, [this, box, adUnitId] { LoadBox(box, adUnitId); });
      return;
    }
    // Marked before the listener hears of it, so the network already counts the box as loaded when
    // the handler runs.
    network_.SetBoxLoaded(box, true);
    const AdInfo info = network_.InfoFor(box, adUnitId);
    Call(banner ? listener_.onBannerLoaded : listener_.onMrecLoaded, info);
    Call(banner ? listener_.onBannerRevenuePaid : listener_.onMrecRevenuePaid, info);
  });
}

void LocalMediationSdk::LoadInterstitial(const std::string& adUnitId) {
  LoadFullScreen(AdFormat::Interstitial, adUnitId);
}
bool LocalMediationSdk::IsInterstitialReady(const std::string& adUnitId) const {
  return IsReady(AdFormat::Interstitial, adUnitId);
}
void LocalMediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  ShowFullScreen(AdFormat::Interstitial, adUnitId, placement);
}
void LocalMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  LoadFullScreen(AdFormat::Rewarded, adUnitId);
}
bool LocalMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
  return IsReady(AdFormat::Rewarded, adUnitId);
}
void LocalMediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  ShowFullScreen(AdFormat::Rewarded, adUnitId, placement);
}

bool LocalMediationSdk::IsReady(AdFormat format, const std::string& adUnitId) const {
  const std::lock_guard lock(mutex_);
  // Uses find because operator[] would insert an entry, which a const query cannot do. A unit that
  // was never loaded is simply not ready.
  const auto found = ready_.find({format, adUnitId});
  return found != ready_.end() && found->second;
}

void LocalMediationSdk::LoadFullScreen(AdFormat format, const std::string& adUnitId) {
  network_.Load(format, [this, format, adUnitId](const AdError* error) {
    const bool inter = format == AdFormat::Interstitial;
    if (error) {
      Call(inter ? listener_.onInterstitialLoadFailed : listener_.onRewardedLoadFailed, *error);
      return;
    }
    {
      const std::lock_guard lock(mutex_);
      // A flag, not a count: two loads before a show still allow one show. The lock ends before
      // the listener call, so a handler may show the ad or ask for readiness at once without
      // deadlock.
      ready_[{format, adUnitId}] = true;
    }
    Call(inter ? listener_.onInterstitialLoaded : listener_.onRewardedLoaded,
         network_.InfoFor(format, adUnitId));
  });
}

void LocalMediationSdk::ShowFullScreen(AdFormat format, const std::string& adUnitId,
                                       const std::string& placement) {
  const bool inter = format == AdFormat::Interstitial;
  const AdInfo info = network_.InfoFor(format, adUnitId);
  bool wasReady = false;
  {
    const std::lock_guard lock(mutex_);
    // An unknown unit gets a new entry set to false and so takes the not-ready path. Reading and
    // clearing under one lock keeps two calls from showing the same load.
    bool& ready = ready_[{format, adUnitId}];
    wasReady = ready;
    ready = false;  // one load, one show
  }
  if (!wasReady) {
    const AdError error{kNotReadyCode, "no ad loaded for this unit"};
    // Posted rather than called here, so the failure reaches the listener from the network thread
    // like the other events, not from inside the caller's Show.
    network_.Post(0.0, [this, inter, error, info] {
      Call(inter ? listener_.onInterstitialDisplayFailed : listener_.onRewardedDisplayFailed, error, info);
    });
    return;
  }
  LocalAdNetwork::ScreenCallbacks callbacks;
  callbacks.displayed = [this, inter, info] {
    Call(inter ? listener_.onInterstitialDisplayed : listener_.onRewardedDisplayed, info);
    Call(inter ? listener_.onInterstitialRevenuePaid : listener_.onRewardedRevenuePaid, info);
  };
  // The load is already used up at this point, so a failed show needs a new load before the next
  // try.
  callbacks.failed = [this, inter, info](const AdError& error) {
    Call(inter ? listener_.onInterstitialDisplayFailed : listener_.onRewardedDisplayFailed, error, info);
  };
  callbacks.closed = [this, inter, info](bool watchedToEnd) {
    if (inter) {
      Call(listener_.onInterstitialHidden, info);
      return;
    }
    // The reward comes before the hidden event, so a handler that resumes the game on hidden
    // already knows of it. An ad closed early sends only hidden.
    if (watchedToEnd) Call(listener_.onRewardReceived, info);
    Call(listener_.onRewardedHidden, info);
  };
  network_.Present(format, placement, std::move(callbacks));
}

}  // namespace sdk
