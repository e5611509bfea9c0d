/*
 * Serves the direct SDK's calls from the shared LocalAdNetwork and wraps its answers in ad
 * objects. A load that fills creates an ad and hands it to the caller. Showing then goes through
 * that ad, which presents itself on the network and relays the outcome to the handlers given in
 * SetEvents. The unit ids are ignored, so the format alone selects how a load is served.
 */
#include "sdk/ads/local_direct_sdk.h"

#include <cmath>
#include <memory>
#include <mutex>

namespace sdk {
namespace {

constexpr double kInitializeSeconds = 0.1;

// One full-screen ad of the direct network: shown once, then spent.
class LocalFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<LocalFullScreenAd> {
 public:
  LocalFullScreenAd(LocalAdNetwork& network, AdFormat format) : network_(network), format_(format) {}

  // Replaces the whole set of handlers. An event that fires before this call finds none and is
  // dropped.
  void SetEvents(FullScreenAdEvents events) override {
    const std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  [[nodiscard]] bool CanShow() const override {
    const std::lock_guard lock(mutex_);
    return !destroyed_ && !shown_;
  }
  void Show() override {
    {
      // Checking and marking under one lock lets only one of two simultaneous calls present the
      // ad. The lock ends before Present, so a callback can take the mutex.
      const std::lock_guard lock(mutex_);
      if (destroyed_ || shown_) return;
      shown_ = true;
    }
    // A pending show does not keep the ad alive; once its last owner lets go, later events are
    // dropped. This needs an ad owned by a shared_ptr, as LoadFullScreen makes it.
    const std::weak_ptr<LocalFullScreenAd> self = weak_from_this();
    LocalAdNetwork::ScreenCallbacks callbacks;
    callbacks.displayed = [self] {
      if (auto ad = self.lock()) ad->Displayed();
    };
    callbacks.failed = [self](const AdError& error) {
      if (auto ad = self.lock()) ad->Fire(&FullScreenAdEvents::onFailedToOpen, error);
    };
    callbacks.closed = [self](bool) {
      if (auto ad = self.lock()) ad->Fire(&FullScreenAdEvents::onContentClosed);
    };
    network_.Present(format_, format_ == AdFormat::AppOpen ? "app_open" : "inter", std::move(callbacks));
  }
  // Silences the ad but does not close a screen that is already up.
  void Destroy() override {
    const std::lock_guard lock(mutex_);
    destroyed_ = true;
    events_ = {};
  }

 private:
  void Displayed() {
    Fire(&FullScreenAdEvents::onContentOpened);
    Fire(&FullScreenAdEvents::onImpressionRecorded);
    // Paid amounts are in millionths: 0.0015 becomes 1500. Rounding guards against a product that
    // lands just under the whole number.
    const auto micros =
        static_cast<std::int64_t>(std::llround(network_.Settings().Of(format_).revenue * 1e6));
    FullScreenAdEvents events = Events();
    if (events.onPaid) events.onPaid(micros, "USD");
  }
  // Calls the handler on a copy, outside the lock, so it may call Destroy or SetEvents without
  // deadlock. Each event takes a new copy, so a Destroy inside one handler stops the events after
  // it.
  template <class Member, class... Args>
  void Fire(Member member, const Args&... args) {
    FullScreenAdEvents events = Events();
    if (events.*member) (events.*member)(args...);
  }
  [[nodiscard]] FullScreenAdEvents Events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }

  // Borrowed: the network must outlive every ad handed out.
  LocalAdNetwork& network_;
  const AdFormat format_;
  mutable std::mutex mutex_;
  FullScreenAdEvents events_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class LocalNativeAd final : public NativeAd {
 public:
  explicit LocalNativeAd(NativeAdContent content) : content_(std::move(content)) {}
  [[nodiscard]] const NativeAdContent& Content() const override { return content_; }
  bool RegisterIconView(std::uint64_t viewId) override { return viewId != 0; }
  bool RegisterHeadlineView(std::uint64_t viewId) override { return viewId != 0; }

 private:
  NativeAdContent content_;
};

}  // namespace

void LocalDirectSdk::Initialize(std::function<void()> onComplete) {
  network_.Post(kInitializeSeconds, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void LocalDirectSdk::SubscribeAppStateChanged(std::function<void(AppState)> onChanged) {
  network_.SubscribeAppState(std::move(onChanged));
}

void LocalDirectSdk::LoadInterstitial(const std::string& adUnitId, FullScreenLoaded onLoaded) {
  LoadFullScreen(AdFormat::Interstitial, adUnitId, std::move(onLoaded));
}

void LocalDirectSdk::LoadAppOpenAd(const std::string& adUnitId, FullScreenLoaded onLoaded) {
  LoadFullScreen(AdFormat::AppOpen, adUnitId, std::move(onLoaded));
}

void LocalDirectSdk::LoadFullScreen(AdFormat format, const std::string&, FullScreenLoaded onLoaded) {
  // The task holds `this`, so the network must stop before this object is destroyed. A null error
  // means the load filled; the caller gets either an ad or an error, with the other null.
  network_.Load(format, [this, format, onLoaded = std::move(onLoaded)](const AdError* error) {
    if (!onLoaded) return;
    if (error) {
      onLoaded(nullptr, error);
      return;
    }
    onLoaded(std::make_shared<LocalFullScreenAd>(network_, format), nullptr);
  });
}

void LocalDirectSdk::LoadNativeAd(const std::string&, NativeLoaded onLoaded, NativeFailed onFailed) {
  network_.Load(AdFormat::Native, [onLoaded = std::move(onLoaded),
                                   onFailed = std::move(onFailed)](const AdError* error) {
    if (error) {
      if (onFailed) onFailed(*error);
      return;
    }
    NativeAdContent content{"Sunny Orchard: grow and sell fruit", "S", glm::vec4(0.96f, 0.62f, 0.25f, 1.0f)};
    if (onLoaded) onLoaded(std::make_shared<LocalNativeAd>(std::move(content)));
  });
}

}  // namespace sdk
