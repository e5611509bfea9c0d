/*
 * Drives the skin shop through its item buttons and checks coins, ownership, the worn skin, the
 * log and the controls on show. Open sets the balance and has the UI manager show the shop; Item
 * then reaches a row by skin id, and StateOf reduces its active objects to one state. The
 * remaining tests cover the change-skin event, the layout and pop-in of the list, and what closing
 * the shop brings back.
 */
#include "ui/meta/shop_skin_menu.h"

#include <gtest/gtest.h>

#include "core/services/event_variables.h"
#include "engine/events/event_bus.h"
#include "engine/ui/text.h"
#include "skin_screens_fixture.h"
#include "ui/meta/item_ui.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/win_menu.h"

namespace {

using dm::ItemUI;
using dm::ShopSkinMenu;

enum class State { BuyWithCoins, BuyByAd, Use, InUse };

// Reads the state from the active flags of the three controls, and for a buy button from its ad
// badge. The expectations inside don't stop the test, so a row showing two controls is reported
// and still gets a state, with in-use winning over use and use over buy.
State StateOf(const ItemUI& item) {
  const bool buy = item.buyCoinObj->activeSelf();
  const bool use = item.useObj->activeSelf();
  const bool used = item.usedObj->activeSelf();
  EXPECT_EQ(int(buy) + int(use) + int(used), 1) << "skin " << item.id << " shows exactly one control";
  if (used) return State::InUse;
  if (use) return State::Use;
  const bool byAd = item.adsObj->activeSelf();
  EXPECT_NE(byAd, item.priceTxt->gameObject().activeSelf())
      << "skin " << item.id << ": the ad badge or the price";
  return byAd ? State::BuyByAd : State::BuyWithCoins;
}

class ShopTest : public skin_test::SkinScreensTest {
 protected:
  // The balance is set before the shop opens, because the can-buy badges are checked against it
  // straight afterwards. The one frame lets the newly built rows settle before a test reads them.
  ShopSkinMenu& Open(int coins, int prevState = 0) {
    Progress().SetCoin(coins);
    manager->ShowShopSkinMenu(prevState);
    RunFrames(1);
    return *manager->shopSkinMenu;
  }
  // The skin id is also the index in itemUIs. The shop must have been opened before, and an id
  // past the end throws instead of reading beyond the list.
  ItemUI& Item(int id) { return *manager->shopSkinMenu->itemUIs.at(static_cast<std::size_t>(id)); }
  // False as well when no notice panel exists yet, so it can be asked before any notice has been
  // raised.
  [[nodiscard]] bool NoticeShows(const char* text) const {
    const dm::NoticePanel* notice = manager->noticeMenu.Get();
    return notice && notice->gameObject().activeSelf() && notice->contentTxt->text() == text;
  }
};

TEST_F(ShopTest, BuyingASkinPaysThroughTheWalletLogsItAndPutsItOn) {
  // 120 lies between the two coin prices, 100 and 300, so one row is affordable and the other is
  // not.
  ShopSkinMenu& shop = Open(120);
  ASSERT_EQ(shop.itemUIs.size(), 4u);
  EXPECT_EQ(StateOf(Item(0)), State::InUse);
  EXPECT_EQ(StateOf(Item(1)), State::BuyWithCoins);
  EXPECT_EQ(Item(1).priceTxt->text(), "100");
  EXPECT_EQ(StateOf(Item(2)), State::BuyByAd);
  EXPECT_TRUE(Item(1).noticeObj->activeSelf()) << "120 coins buy the skin priced 100";
  EXPECT_FALSE(Item(3).noticeObj->activeSelf()) << "but not the one priced 300";
  EXPECT_TRUE(wallet->graphic->activeSelf());

  Item(1).PressedBuyBtn();
  EXPECT_EQ(Progress().Coin(), 20);
  // The save is read apart from the progress object, to show that the payment was stored and not
  // just held in memory.
  EXPECT_EQ(StoredInt("coin"), 20);
  EXPECT_TRUE(logged.Has("buy_skin_1"));
  EXPECT_TRUE(Progress().HasSkin(1));
  EXPECT_EQ(StoredInt("skinUsing"), 1);
  EXPECT_EQ(StateOf(Item(1)), State::InUse);
  EXPECT_EQ(StateOf(Item(0)), State::Use) << "the skin worn before offers its use button again";
  EXPECT_FALSE(Item(1).noticeObj->activeSelf()) << "an owned skin has no can-buy badge";
  // The balance drops on the press itself; the wallet's label is read half a second later, at 60
  // frames a second.
  RunFrames(30);
  EXPECT_EQ(wallet->coinText->text(), "20");

  Item(0).PressedUseBtn();
  EXPECT_EQ(Progress().SkinUsing(), 0);
  EXPECT_EQ(StateOf(Item(0)), State::InUse);
  EXPECT_EQ(StateOf(Item(1)), State::Use);
  EXPECT_EQ(Progress().Coin(), 20) << "using an owned skin is free";
}

TEST_F(ShopTest, TooFewCoinsShowTheNoticeAndChangeNothing) {
  // One coin short of the price of skin 1, the closest balance that must still be refused.
  Open(99);
  EXPECT_FALSE(Item(1).noticeObj->activeSelf());
  Item(1).PressedBuyBtn();
  RunFrames(40);
  EXPECT_TRUE(NoticeShows("Not enough coin"));
  EXPECT_EQ(Progress().Coin(), 99);
  EXPECT_FALSE(Progress().HasSkin(1));
  EXPECT_EQ(Progress().SkinUsing(), 0);
  EXPECT_FALSE(logged.HasPrefix("buy_skin_"));
  EXPECT_EQ(StateOf(Item(1)), State::BuyWithCoins);
}

// The ad skin is had only through the rewarded ad's completion step; the press itself, pressing again,
// reopening the shop and coins to spare grant nothing.
TEST_F(ShopTest, AnAdSkinIsGrantedOnlyByTheRewardStep) {
  ShopSkinMenu& shop = Open(5000);
  // Skin 2 has price 0, so a mistaken purchase would leave the 5000 coins as they are. Ownership
  // and the log are therefore checked too, not the balance alone.
  Item(2).PressedBuyBtn();
  Item(2).PressedBuyBtn();
  RunFrames(60);
  shop.Hide();
  manager->ShowShopSkinMenu(0);
  RunFrames(60);
  EXPECT_FALSE(Progress().HasSkin(2));
  EXPECT_EQ(Progress().Coin(), 5000);
  EXPECT_EQ(StateOf(Item(2)), State::BuyByAd);
  EXPECT_FALSE(logged.HasPrefix("buy_skin_")) << "an ad skin is not a purchase";

  Item(2).Buy();  // what the rewarded ad's completion runs
  EXPECT_TRUE(Progress().HasSkin(2));
  EXPECT_EQ(Progress().SkinUsing(), 2);
  EXPECT_EQ(Progress().Coin(), 5000);
  EXPECT_EQ(StateOf(Item(2)), State::InUse);
  EXPECT_EQ(StateOf(Item(0)), State::Use);
}

TEST_F(ShopTest, OnlyACupSkinChangeMovesTheInUseMark) {
  Open(0);
  Progress().UnlockSkin(3);
  engine::EventBus& bus = world->events();
  // The first value is the kind of skin, 0 for cups, and the second the skin's id. Emit sends the
  // list set before it, so SetList has to come first.
  bus.SetList(dm::EventVariables::ChangeSkin, {engine::EventValue(1), engine::EventValue(3)});
  bus.Emit(dm::EventVariables::ChangeSkin);
  EXPECT_EQ(StateOf(Item(0)), State::InUse) << "a change of another kind of skin is ignored";
  bus.SetList(dm::EventVariables::ChangeSkin, {engine::EventValue(0), engine::EventValue(3)});
  bus.Emit(dm::EventVariables::ChangeSkin);
  EXPECT_EQ(StateOf(Item(0)), State::Use);
}

TEST_F(ShopTest, TheListHoldsTheNativeSlotSecondAndPopsItemsInOneAfterAnother) {
  ShopSkinMenu& shop = Open(0);
  const engine::Transform& content = *shop.parentItemUI;
  // Four skins and the ad slot. The slot sits at index 1, so skin 0 is child 0 and skin 1 moves to
  // child 2.
  ASSERT_EQ(content.childCount(), 5);
  const engine::GameObject& slot = content.GetChild(1).gameObject();
  EXPECT_EQ(slot.Name(), "NativeAdSlot");
  EXPECT_EQ(&slot, shop.itemNativeUI.Get());
  EXPECT_FALSE(slot.activeSelf()) << "hidden until a native ad fills it";
  EXPECT_EQ(content.GetChild(0).gameObject().GetComponent<ItemUI>(), &Item(0));
  EXPECT_EQ(content.GetChild(2).gameObject().GetComponent<ItemUI>(), &Item(1));
  EXPECT_EQ(shop.scrollRect->offsetMin(), ShopSkinMenu::kListBottom) << "no MREC: room for the banner";
  EXPECT_FALSE(shop.isShowingMRECs);

  // Reopened: item 3 starts growing 0.3 s after the opening and is full size 0.25 s later.
  shop.Hide();
  manager->ShowShopSkinMenu(0);
  // 17 frames are about 0.28 s, just short of item 3's start at 0.3 s, while item 1 is already
  // past half size.
  RunFrames(17);
  EXPECT_EQ(Item(3).transform().localScale().x, 0.0f);
  EXPECT_GT(Item(1).transform().localScale().x, 0.5f);
  // 37 frames in all are about 0.62 s, past the end of item 3's growth at 0.55 s.
  RunFrames(20);
  EXPECT_NEAR(Item(3).transform().localScale().x, 1.0f, 1e-4f);

  // With the MREC up (the ad network raises this flag when it shows one) the list makes room for it.
  shop.Hide();
  // Raised while the shop is closed, and no frame runs before the checks: the opening call itself
  // has to read the flag and move the list.
  bridge->IsMRECsShowing = true;
  manager->ShowShopSkinMenu(0);
  EXPECT_TRUE(shop.isShowingMRECs);
  EXPECT_EQ(shop.scrollRect->offsetMin(), ShopSkinMenu::kListBottomWithMrec);
  EXPECT_EQ(shop.scrollRect->offsetMax(), glm::vec2(0.0f, -530.0f)) << "only the lower edge moves";
}

TEST_F(ShopTest, ClosingReactivatesTheScreenItCameFromAndPutsTheWalletBack) {
  // Hidden beforehand, so the check after closing tells restoring the wallet's earlier state from
  // simply showing it.
  wallet->Hide();
  ShopSkinMenu& shop = Open(0, ShopSkinMenu::kFromIngame);
  EXPECT_FALSE(ingame->gameObject().activeSelf()) << "the shop hides the in-level screen";
  shop.Hide();
  EXPECT_FALSE(shop.gameObject().activeSelf());
  EXPECT_TRUE(ingame->gameObject().activeSelf());
  EXPECT_FALSE(wallet->graphic->activeSelf()) << "hidden again, as it was before";

  manager->ShowWinMenu();
  dm::WinMenu& win = *manager->winMenu;
  // Switched off by hand, so that finding it active later proves that closing the shop turned it
  // on.
  win.gameObject().SetActive(false);
  wallet->Show();
  manager->ShowShopSkinMenu(ShopSkinMenu::kFromWin);
  EXPECT_EQ(shop.prevState, ShopSkinMenu::kFromWin) << "each call sets it";
  EXPECT_EQ(manager->shopSkinMenu.Get(), &shop) << "built once and reused";
  EXPECT_EQ(shop.transform().parent(), manager->parentUI1.Get());
  shop.Hide();
  EXPECT_TRUE(win.gameObject().activeSelf());
  EXPECT_TRUE(wallet->graphic->activeSelf()) << "the screen under it showed the wallet";
  // Closing with kFromWin wakes the win screen alone; the in-level screen from the first round
  // must stay off.
  EXPECT_FALSE(ingame->gameObject().activeSelf());

  manager->ShowShopSkinMenu(ShopSkinMenu::kFromLose);  // no lose screen yet: nothing to activate
  // The previous closing left the win screen active. It is put away so that a wrong activation by
  // the next closing would be seen.
  win.gameObject().SetActive(false);
  shop.Hide();
  EXPECT_FALSE(win.gameObject().activeSelf());
  EXPECT_FALSE(ingame->gameObject().activeSelf());
}

}  // namespace
