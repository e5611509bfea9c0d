/*
 * Draws the native ad view in a 540 by 960 window and judges it both by its state and by the
 * yellow pixels of its badge: none before an ad loads, more than 200 after. The frames it runs
 * also drive the simulated network's clock, so the ad arrives while the view is on screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/text_service.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui_render/ui_render_bridge.h"
#include "monetisation/direct_ad_manager.h"
#include "monetisation/native_ad_view.h"
#include "sdk/ads/local_ad_sdks.h"
#include "support/gl_world_test.h"

namespace {

// The native ad as a player sees it in the slot it is given: icon tile, headline and the yellow "Ad" badge.
class NativeAdViewLook : public testing_support::GlWorldTest<540, 960> {
 protected:
  // Frames, with the network's clock moved on and its answers awaited.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The network follows the world's unscaled time, and waiting for its answers before drawing
      // makes an ad arrive in the same frame on every run.
      ads.network.AdvanceClock(world->time().unscaledTime);
      ads.network.WaitIdle();
      RenderFrame();
    }
  }
  static sdk::LocalAdNetworkSettings Settings() {
    sdk::LocalAdNetworkSettings settings;
    settings.Of(sdk::AdFormat::Native).loadSeconds = 1.0;
    settings.forced = sdk::ForcedAdOutcome::Fill;
    return settings;
  }
  sdk::LocalAdSdks ads{Settings(), 5};
};

// Pixels of the badge's yellow.
int BadgePixels(const engine::Image& frame) {
  int count = 0;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const glm::u8vec4 p = frame.At(x, y);
      // The comparison adds 0 or 1. The upper limit on green keeps white out: (255, 200, 60)
      // counts and (255, 255, 255) does not.
      count += p.r > 230 && p.g > 180 && p.g < 225 && p.b < 110;
    }
  return count;
}

TEST_F(NativeAdViewLook, TheSlotStaysEmptyUntilTheAdLoadsThenShowsIt) {
  engine::TextService text(DM_ASSETS_DIR);
  // Goes at the end of the test, before the fixture's render system.
  const auto uiBridge = std::make_unique<engine::UiRenderBridge>(*world, *renderer, &text);
  engine::GameObject& root = world->CreateUiObject("Canvas");
  root.AddComponent<engine::ui::Canvas>();
  auto& slot =
      static_cast<engine::RectTransform&>(world->CreateUiObject("Slot", &root.transform()).transform());
  slot.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  slot.SetSizeDelta({720.0f, 300.0f});
  engine::GameObject& managerObject = world->CreateObject("DirectAds");
  // Inactive until the SDK pointer is set, so the manager does not start without it.
  managerObject.SetActive(false);
  managerObject.AddComponent<dm::DirectAdManager>().sdk = &ads.direct;
  managerObject.SetActive(true);
  Frames(1);

  dm::NativeAdView& view = dm::BuildNativeAdView(slot);
  Frames(2);
  EXPECT_FALSE(view.gameObject().activeSelf()) << "no ad has loaded";
  EXPECT_EQ(BadgePixels(window->ReadPixels()), 0);
  Frames(90);
  ASSERT_TRUE(view.gameObject().activeSelf()) << "filled and shown once the ad loaded";
  EXPECT_EQ(view.headlineTxt->text(), "Sunny Orchard: grow and sell fruit");
  EXPECT_GT(BadgePixels(window->ReadPixels()), 200) << "the Ad badge is drawn";
  if (const char* folder = std::getenv("DM_LOOK_DIR")) {
    EXPECT_TRUE(window->SaveScreenshot(std::filesystem::path(folder) / "native_ad_view.png"));
  }
  // The network stops first so that no answer reaches objects being destroyed. The last frame
  // completes their removal while the UI bridge and text service still exist.
  ads.network.Stop();
  world->Destroy(root);
  world->Destroy(managerObject);
  RenderFrame();
}

}  // namespace
