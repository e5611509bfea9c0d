/*
 * Checks how the service settings are read from JSON, both from files and from text in memory.
 * Broken or missing input must give the defaults instead of an error, and a bad member must cost
 * no more than its own value. Several expected defaults are taken from freshly made settings or
 * from parsing an empty object, so those checks follow when a default changes. One test reads the
 * configuration in the assets folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/service_settings.h"
#include "support/temp_folder.h"

namespace {

TEST(ServiceSettings, ReadsTheIdentifierAndFallsBackOnMissingOrBrokenFiles) {
  dm::test::TempFolder folder;
  const std::string builtIn = dm::app::ServiceSettings{}.applicationIdentifier;
  struct Case {
    const char* label;
    const char* content;  // null: no file at all
    std::string expected;
  };
  const Case cases[] = {
      {"set", R"({"application": {"identifier": "shop.example.mix"}})", "shop.example.mix"},
      {"missing file", nullptr, builtIn},
      {"not json", "identifier = x", builtIn},
      {"wrong type", R"({"application": {"identifier": 7}})", builtIn},
      {"array", "[1, 2]", builtIn},
  };
  int index = 0;
  for (const Case& c : cases) {
    // The running number gives each case its own file, so the missing-file case cannot find what
    // the first case wrote.
    const auto file = folder / ("services" + std::to_string(index++) + ".json");
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the load below.
    if (c.content) std::ofstream(file) << c.content;
    EXPECT_EQ(dm::app::LoadServiceSettings(file).applicationIdentifier, c.expected) << c.label;
  }
}

TEST(ServiceSettings, TheCrossPromotionIsOffUnlessSetAndKeepsDefaultsForBadMembers) {
  const dm::app::CrossPromotionSettings off = dm::app::ParseServiceSettings("{}", "test").crossPromotion;
  EXPECT_TRUE(off.clickUrl.empty());
  EXPECT_TRUE(off.imageUrl.empty());

  const dm::app::CrossPromotionSettings set =
      dm::app::ParseServiceSettings(R"({"crossPromotion": {"clickUrl": "https://a.example/game",
          "imageUrl": "https://a.example/p.png", "width": 300, "height": 120, "corner": 1}})",
                                    "test")
          .crossPromotion;
  EXPECT_EQ(set.clickUrl, "https://a.example/game");
  EXPECT_EQ(set.imageUrl, "https://a.example/p.png");
  EXPECT_EQ(set.width, 300.0f);
  EXPECT_EQ(set.height, 120.0f);
  EXPECT_EQ(set.corner, 1);

  // Each member here is bad in its own way: a number for text, a negative width, a huge height and
  // a corner of 4. Each falls back by itself, which is why the values are compared with those of
  // the empty object.
  const dm::app::CrossPromotionSettings bad =
      dm::app::ParseServiceSettings(R"({"crossPromotion": {"clickUrl": 5, "width": -3, "height": 1e9,
          "corner": 4}})",
                                    "test")
          .crossPromotion;
  EXPECT_TRUE(bad.clickUrl.empty());
  EXPECT_EQ(bad.width, off.width);
  EXPECT_EQ(bad.height, off.height);
  EXPECT_EQ(bad.corner, off.corner);
}

}  // namespace

namespace {

TEST(ServiceSettings, AdsAndAttributionComeFromTheFileWithSafeDefaults) {
  const dm::app::ServiceSettings shipped =
      dm::app::LoadServiceSettings(std::filesystem::path(DM_ASSETS_DIR) / "config" / "services.json");
  EXPECT_FALSE(shipped.mediationAds.sdkKey.empty());
  EXPECT_FALSE(shipped.mediationAds.adRewardUnitId.empty());
  EXPECT_NE(shipped.mediationAds.mrecAdUnitId, "YOUR_MREC_AD_UNIT_ID")
      << "the shipped MREC unit is a real one";
  EXPECT_FALSE(shipped.directAds.appOpenID.empty());
  EXPECT_FALSE(shipped.attribution.devKey.empty());
  EXPECT_DOUBLE_EQ(shipped.adNetwork.Of(sdk::AdFormat::Rewarded).countdownSeconds, 5.0);

  // The unknown format must not stop the banner beside it from being read: its fill rate of 3 is
  // cut to 1, the load time given as text becomes the default and the error code is kept.
  const dm::app::ServiceSettings odd = dm::app::ParseServiceSettings(
      R"({"ads": {"formats": {"banner": {"fillRate": 3, "loadSeconds": "soon", "errorCode": 500},
                              "hologram": {}},
                  "mediation": {"sdkKey": 12}}})",
      "test");
  const sdk::LocalAdFormatSettings& banner = odd.adNetwork.Of(sdk::AdFormat::Banner);
  EXPECT_DOUBLE_EQ(banner.fillRate, 1.0) << "a share is kept within 0..1";
  EXPECT_DOUBLE_EQ(banner.loadSeconds, sdk::LocalAdFormatSettings{}.loadSeconds) << "not a number: default";
  EXPECT_EQ(banner.errorCode, 500);
  EXPECT_TRUE(odd.mediationAds.sdkKey.empty()) << "a key that is not text is not used";
  EXPECT_EQ(odd.mediationAds.mrecAdUnitId, "YOUR_MREC_AD_UNIT_ID");

  EXPECT_EQ(sdk::ParseForcedAdOutcome("fail-show"), sdk::ForcedAdOutcome::FailShow);
  EXPECT_EQ(sdk::ParseForcedAdOutcome("always"), std::nullopt);
}

}  // namespace
