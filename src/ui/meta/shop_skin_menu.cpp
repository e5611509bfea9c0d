#include "ui/meta/shop_skin_menu.h"

#include <span>

#include "core/game/game_manager.h"
#include "core/services/object_pool.h"
#include "engine/scene/world.h"
#include "monetisation/direct_ad_manager.h"
#include "monetisation/native_ad_view.h"
#include "monetisation/torvane_bridge.h"
#include "ui/meta/item_ui.h"
#include "ui/screens/economy_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/ui_build.h"
#include "ui/screens/ui_manager.h"

namespace dm {
namespace {

constexpr const char* kInterstitialPlacement = "shop_skin";
constexpr int kNativeItemPlace = 1;  // after skin 0

std::span<const InfoItem> SkinCatalog() {
  const GameManager* games = GameManager::Existing();
  return games ? std::span<const InfoItem>(games->dataSkin.infoItems) : std::span<const InfoItem>();
}

}  // namespace

void ShopSkinMenu::Show() {
  EconomyMenu* wallet = EconomyMenu::instance();
  // The screen under the shop may show the wallet itself; closing the shop leaves it as it was.
  if (!gameObject().activeSelf()) walletWasShown = wallet && wallet->graphic && wallet->graphic->activeSelf();
  UIMenu::Show();
  UIManager* screens = UIManager::Existing();
  if (screens) {
    if (IngameMenu* level = screens->ingameMenu.Get()) level->Hide();
  }
  if (wallet) wallet->Show();
  ReloadItemUI();
  TorvaneBridge* bridge = TorvaneBridge::instance();
  if (bridge) {
    bridge->ShowInterstitial(kInterstitialPlacement, {}, false);
    // The MREC shows only once one has loaded; the list makes room for it exactly when it is up.
    bridge->ShowMRECs();
  }
  isShowingMRECs = bridge && bridge->IsMRECsShowing;
  if (engine::RectTransform* list = scrollRect.Get())
    list->SetOffsets(isShowingMRECs ? kListBottomWithMrec : kListBottom, list->offsetMax());
}

void ShopSkinMenu::Hide() {
  UIMenu::Hide();
  if (canCache) gameObject().SetActive(false);
  if (EconomyMenu* wallet = EconomyMenu::instance(); wallet && !walletWasShown) wallet->Hide();
  if (isShowingMRECs) {
    if (TorvaneBridge* bridge = TorvaneBridge::instance()) bridge->HideMRECs(true);
  }
  if (UIManager* screens = UIManager::Existing()) screens->ReactivateScreen(prevState);
}

void ShopSkinMenu::ReloadItemUI() {
  const std::span<const InfoItem> skins = SkinCatalog();
  if (itemUIs.empty()) {
    BuildItems(static_cast<int>(skins.size()));
  } else {
    for (std::size_t i = 0; i < itemUIs.size() && i < skins.size(); ++i) {
      if (ItemUI* item = itemUIs[i].Get()) item->Init(static_cast<int>(i), skins[i].price);
    }
  }
  ShowNativeItem();
}

void ShopSkinMenu::ShowNativeItem() {
  engine::GameObject* slot = itemNativeUI.Get();
  if (!slot) return;
  NativeAdView* view = nativeAdView.Get();
  if (!view) {
    view = &BuildNativeAdView(ui_build::RectOf(*slot));  // registers itself with the direct ad manager
    nativeAdView = *view;
  } else if (DirectAdManager* ads = DirectAdManager::Existing()) {
    ads->RegisterNativeObj(*view);
  }
  slot->SetActive(view->gameObject().activeSelf());
  FitContent();
}

void ShopSkinMenu::BuildItems(int skinCount) {
  engine::RectTransform* content = parentItemUI.Get();
  if (!content || !itemUITemplate) return;
  const std::span<const InfoItem> skins = SkinCatalog();
  for (int skin = 0; skin < skinCount; ++skin) {
    engine::GameObject& copy = ObjectPool::Spawn(*itemUITemplate, content);
    copy.transform().SetLocalScale(glm::vec3(1.0f));
    auto* item = copy.GetComponent<ItemUI>();
    if (!item) continue;
    item->Init(skin, skins[static_cast<std::size_t>(skin)].price);
    itemUIs.emplace_back(*item);
  }
  if (nativeTemplateUI) {
    engine::GameObject& slot = ObjectPool::Spawn(*nativeTemplateUI, content);
    slot.transform().SetLocalScale(glm::vec3(1.0f));
    slot.transform().SetSiblingIndex(kNativeItemPlace);
    // Takes no cell of the grid until a native ad has loaded into it.
    slot.SetActive(false);
    itemNativeUI = slot;
  }
  FitContent();
}

// The grid places the items; the content is made as tall as its rows so the list scrolls to the last.
void ShopSkinMenu::FitContent() {
  engine::RectTransform* content = parentItemUI.Get();
  if (!content) return;
  int shown = 0;
  for (int i = 0; i < content->childCount(); ++i)
    if (content->GetChild(i).gameObject().activeSelf()) ++shown;
  const int rows = (shown + kColumns - 1) / kColumns;
  const float height =
      rows * kCellSize.y + (rows > 0 ? (rows - 1) * kCellSpacing.y : 0.0f) + 2.0f * kListPadding;
  content->SetSizeDelta({content->sizeDelta().x, height});
}

}  // namespace dm
