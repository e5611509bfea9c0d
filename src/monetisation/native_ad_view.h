#pragma once

#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "sdk/ads/direct_ad_sdk.h"

namespace engine {
class RectTransform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace dm {

/// The skin shop's native-ad item: the ad's icon, its headline and an "Ad" badge, filling the rectangle it
/// was built in. Hidden while no native ad is loaded.
class NativeAdView final : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> iconLetterTxt;
  engine::Ref<engine::ui::Text> headlineTxt;

  /// Shows the ad's picture and headline.
  void Init(const sdk::NativeAdContent& content);
  /// Ids the network registers as the views of its icon and headline.
  [[nodiscard]] std::uint64_t IconViewId() const noexcept;
  [[nodiscard]] std::uint64_t HeadlineViewId() const noexcept;
};

/// Builds a native-ad view inside `slot` and hands it to the direct ad manager, which fills and shows it
/// when a native ad has loaded (now or later) and hides it otherwise.
NativeAdView& BuildNativeAdView(engine::RectTransform& slot);

}  // namespace dm
