#pragma once

#include <string>

#include "core/services/service_slot.h"

namespace dm {

/// The popup shown while a direct-network interstitial opens; the screen manager above implements it and
/// installs itself as ServiceSlot<AdsLoadingScreen>.
class AdsLoadingScreen {
 public:
  virtual ~AdsLoadingScreen() = default;
  virtual void ShowAdsLoadingMenu(const std::string& description) = 0;
  virtual void HideAdsLoadingMenu() = 0;
};

}  // namespace dm
