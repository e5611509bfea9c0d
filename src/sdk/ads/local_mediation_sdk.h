/*
 * Implements the mediation interface on a borrowed LocalAdNetwork. The public calls are mostly
 * thin per-format names over private helpers that take the format as an argument. Callers set the
 * listener and key, then initialise, then load a full-screen ad before showing it. Readiness is
 * shared between the calling thread and the network thread and so sits behind a mutex.
 */
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sdk/ads/local_ad_network.h"
#include "sdk/ads/mediation_ad_sdk.h"

namespace sdk {

/// The mediation SDK served by the local test network. Callbacks arrive on the network thread.
class LocalMediationSdk final : public MediationAdSdk {
 public:
  // Keeps a reference, so the network object must outlive this one.
  explicit LocalMediationSdk(LocalAdNetwork& network) : network_(network) {}

  void SetListener(MediationAdListener listener) override;
  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  void CreateBanner(const std::string& adUnitId) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, glm::vec4 rgba) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void CreateMrec(const std::string& adUnitId) override;
  void ShowMrec(const std::string& adUnitId) override;
  void HideMrec(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  [[nodiscard]] bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  [[nodiscard]] bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

 private:
  void LoadBox(AdFormat box, const std::string& adUnitId);
  void LoadFullScreen(AdFormat format, const std::string& adUnitId);
  void ShowFullScreen(AdFormat format, const std::string& adUnitId, const std::string& placement);
  // Takes the mutex itself, so it must not be called while the mutex is held.
  [[nodiscard]] bool IsReady(AdFormat format, const std::string& adUnitId) const;

  LocalAdNetwork& network_;
  MediationAdListener listener_;  // set before Initialize, read on the network thread after
  // Guards ready_ alone and is released before any listener call. It is mutable so that the const
  // readiness queries can lock it.
  mutable std::mutex mutex_;
  std::map<std::pair<AdFormat, std::string>, bool> ready_;  // loaded and not shown yet
  std::string bannerUnit_, mrecUnit_;
  bool keySet_ = false;
};

}  // namespace sdk
