#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/rect_transform.h"
#include "ui/screens/ui_menu.h"

namespace dm {

class NativeAdView;

class ItemUI;

/// The skin shop: a full screen listing every cup skin, with the native-ad slot in the list's second
/// place, the wallet shown while it is open, and the MREC under the list when one has loaded. Closing
/// reactivates the screen it was opened from.
class ShopSkinMenu final : public UIMenu {
 public:
  /// Which screen the shop returns to.
  enum PrevState : int { kFromIngame = 0, kFromWin = 1, kFromLose = 2 };
  /// The list's lower-left offset: room for the MREC box, or for the banner alone.
  static constexpr glm::vec2 kListBottomWithMrec{0.0f, 791.0f};
  static constexpr glm::vec2 kListBottom{0.0f, 200.0f};
  static constexpr int kColumns = 3;
  static constexpr glm::vec2 kCellSize{330.0f, 450.0f};
  static constexpr glm::vec2 kCellSpacing{25.0f, 30.0f};
  static constexpr float kListPadding = 20.0f;  ///< above the first row and below the last

  engine::Ref<engine::RectTransform> parentItemUI;  ///< the list's content
  engine::Ref<engine::RectTransform> scrollRect;    ///< the scrolling area
  const engine::Template* itemUITemplate = nullptr;
  const engine::Template* nativeTemplateUI = nullptr;
  std::vector<engine::Ref<ItemUI>> itemUIs;  ///< index = skin id
  /// The native-ad item ("NativeAdSlot"): an empty slot, hidden until a native ad fills it.
  engine::Ref<engine::GameObject> itemNativeUI;
  engine::Ref<NativeAdView> nativeAdView;  ///< built in the slot on the first reload
  bool isShowingMRECs = false;
  int prevState = kFromIngame;

  /// Hides the in-level screen, shows the wallet, refreshes the list, asks for the "shop_skin"
  /// interstitial and makes room for the MREC when one shows.
  void Show() override;
  /// Deactivates the shop, hides the wallet (unless the screen under it showed it) and the MREC it showed,
  /// and reactivates the screen named by prevState (activated only: its Show does not run).
  void Hide() override;
  /// Builds the items on the first call; refreshes them (state, badge, pop-in) on later ones.
  void ReloadItemUI();
  /// The back button.
  void PressedBackBtn() { Hide(); }

 private:
  bool walletWasShown = false;  // the wallet was up before the shop opened
  void BuildItems(int skinCount);
  /// The native-ad item takes a cell only while the ad network has a native ad in it.
  void ShowNativeItem();
  void FitContent();
};

}  // namespace dm
