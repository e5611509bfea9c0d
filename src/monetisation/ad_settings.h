#pragma once

#include <string>

namespace dm {

/// Deployment settings of the mediation ad manager (services.json, "ads"."mediation").
struct MediationAdSettings {
  std::string sdkKey;
  std::string bannerAdUnitId;
  std::string mrecAdUnitId = "YOUR_MREC_AD_UNIT_ID";  // a placeholder, not a working unit
  std::string adInterUnitId;
  std::string adRewardUnitId;
  std::string platformName = "LocalMediation";  ///< "ad_platform" of revenue events
  std::string attributionMediationCode = "local_mediation";
};

/// Deployment settings of the direct ad manager and the app-open ads ("ads"."direct").
struct DirectAdSettings {
  std::string interID_AND;
  std::string nativeID_AND;
  std::string appOpenID;
  std::string platformName = "LocalTestNetwork";  ///< begins with a capital; "ad_source" is it in lower case
  std::string attributionMediationCode = "direct";
};

/// Settings of the attribution service ("attribution").
struct AttributionSettings {
  std::string devKey;
  std::string appID;
  std::string host;
};

}  // namespace dm
