/*
 * Checks how the notice panel opens, closes and waits for the network, by stepping frames and
 * reading the backdrop's alpha, the dialog's scale and the active flags. The panel is built from
 * its registered template, given its text and kind, and then shown. Reachability is overridden, so
 * a test decides when the device is online. A plain notice disappears once its dialog has shrunk,
 * while a connection notice closed offline stays active as a small indicator until a periodic
 * check finds the network.
 */
#include "ui/screens/notice_panel.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/net/reachability.h"
#include "engine/resources/resources.h"
#include "engine/scene/world.h"
#include "support/world_fixture.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/notice_panel_template.h"

namespace {
using dm::NoticePanel;
using engine::NetworkReachability;
using testing_support::kFrame;

class NoticePanelTest : public testing_support::WorldTest {
 protected:
  void SetUp() override { SetOnline(true); }
  // The override sits in the shared default Reachability object, so it is cleared here; otherwise
  // a later test would inherit this test's network state.
  void TearDown() override {
    WorldTest::TearDown();
    engine::Reachability::Default().SetOverride(std::nullopt);
  }

  static void SetOnline(bool online) {
    engine::Reachability::Default().SetOverride(online ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                       : NetworkReachability::NotReachable);
  }

  /// The game scene's panel, made from its template as the screen manager makes it.
  NoticePanel& FromTemplate() {
    dm::RegisterNoticeMenuTemplate(world->resources());
    const engine::Template* menu = world->resources().Load("UI/NoticeMenu");
    EXPECT_TRUE(menu);
    engine::GameObject& root = world->resources().Instantiate(*menu, &canvas.transform());
    NoticePanel* panel = root.GetComponent<NoticePanel>();
    EXPECT_TRUE(panel);
    return *panel;
  }

  // Text and kind are set before Show, because Show itself puts the text up: the plain notice test
  // reads it before a frame has run.
  void ShowNotice(NoticePanel& panel, const char* text, bool connection) {
    panel.content = text;
    panel.checkInternet = connection;
    panel.Show();
  }

  [[nodiscard]] static float BackdropAlpha(const NoticePanel& panel) { return panel.bg->color().a; }
  [[nodiscard]] static float DialogScale(const NoticePanel& panel) { return panel.popup->localScale().x; }

  // This initialiser runs while the fixture is constructed, ahead of SetUp, so it relies on the
  // base fixture having created the world by then.
  engine::GameObject& canvas = world->CreateUiObject("Canvas");
};

TEST_F(NoticePanelTest, TemplateRootIsAUiObjectCarryingThePanel) {
  NoticePanel& panel = FromTemplate();
  EXPECT_TRUE(dynamic_cast<engine::RectTransform*>(&panel.transform()));
  EXPECT_FALSE(panel.gameObject().activeSelf()) << "a screen starts hidden until shown";
  EXPECT_TRUE(panel.canCache);
  EXPECT_TRUE(panel.popup && panel.bg && panel.contentTxt && panel.noInternetObj && panel.vfxNoInternet);
}

TEST_F(NoticePanelTest, PlainNoticeOpensWithItsTextAndClosesAway) {
  NoticePanel& panel = FromTemplate();
  ShowNotice(panel, "Not enough coin", false);
  EXPECT_EQ(panel.contentTxt->text(), "Not enough coin");
  EXPECT_FALSE(panel.noInternetObj->activeSelf());
  // No frame has run since Show, so these are the starting values of both tweens: a clear backdrop
  // and a dialog of zero size.
  EXPECT_FLOAT_EQ(BackdropAlpha(panel), 0.0f);
  EXPECT_FLOAT_EQ(DialogScale(panel), 0.0f);
  RunFrames(16);  // 0.25 s and the frame the tweens start on
  EXPECT_NEAR(BackdropAlpha(panel), 0.85f, 1e-4f);
  // This makes 32 frames in all, enough for a dialog that takes 0.5 s, or 30 frames, plus the
  // frame the tweens start on.
  RunFrames(16);
  EXPECT_NEAR(DialogScale(panel), 1.0f, 1e-4f);

  panel.Hide();
  RunFrames(7);  // 0.1 s
  EXPECT_NEAR(BackdropAlpha(panel), 0.0f, 1e-4f);
  EXPECT_TRUE(panel.gameObject().activeSelf()) << "the dialog is still shrinking";
  // Sixteen frames after Hide cover the 0.25 s shrink, 15 frames, and the starting frame; the
  // panel is deactivated only when that ends.
  RunFrames(9);
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_FALSE(panel.IsWatching());
}

TEST_F(NoticePanelTest, ConnectionNoticeClosedOfflineShrinksToTheIndicatorAndGoesWhenTheNetworkReturns) {
  SetOnline(false);
  NoticePanel& panel = FromTemplate();
  ShowNotice(panel, "Internet Connection Error", true);
  EXPECT_TRUE(panel.noInternetObj->activeSelf());
  EXPECT_FALSE(panel.vfxNoInternet->activeSelf());
  // Forty frames outlast the 0.5 s opening, so Hide starts from a fully open dialog.
  RunFrames(40);
  panel.Hide();
  RunFrames(16);
  EXPECT_NEAR(DialogScale(panel), 0.0f, 1e-4f);
  EXPECT_TRUE(panel.vfxNoInternet->activeSelf());
  EXPECT_NEAR(BackdropAlpha(panel), 0.85f, 1e-4f) << "the backdrop stays dimmed";
  // Five seconds at 60 frames a second spans several connection checks, so staying active is not
  // just the first check still being due.
  RunFrames(300);
  EXPECT_TRUE(panel.gameObject().activeSelf()) << "offline, it keeps watching";
  EXPECT_TRUE(panel.IsWatching());

  SetOnline(true);
  // The 120 frames are a cap that stops a panel that stays open from hanging the test; the bound
  // below is the real limit.
  const int frames = RunUntil([&] { return !panel.gameObject().activeSelf(); }, 120);
  EXPECT_LE(frames * kFrame, NoticePanel::kCheckInterval + kFrame) << "within about a second";
  EXPECT_FALSE(panel.gameObject().activeSelf());
}

TEST_F(NoticePanelTest, ConnectionNoticeClosedWhenAlreadyOnlineGoesAtOnce) {
  SetOnline(false);
  NoticePanel& panel = FromTemplate();
  ShowNotice(panel, "Internet Connection Error", true);
  RunFrames(40);
  SetOnline(true);
  panel.Hide();
  // No frame runs between Hide and this check, so the panel has to deactivate inside Hide, without
  // a shrink or a wait for the next check.
  EXPECT_FALSE(panel.gameObject().activeSelf());
}

TEST_F(NoticePanelTest, PanelWithoutThePictureShowsItsTextInBothKinds) {
  for (const bool connection : {false, true}) {
    SCOPED_TRACE(connection ? "connection notice" : "plain notice");
    NoticePanel& panel = FromTemplate();
    // The picture is removed before Show, so both kinds of notice must cope with an empty
    // reference and still set the text.
    world->DestroyImmediate(*panel.noInternetObj);
    ShowNotice(panel, "We are updating more levels. Please wait", connection);
    RunFrames(1);
    EXPECT_EQ(panel.contentTxt->text(), "We are updating more levels. Please wait");
    EXPECT_TRUE(panel.gameObject().activeSelf());
  }
}

// Shown again while the last close is still shrinking: the old close must not take the new notice away.
TEST_F(NoticePanelTest, ShowDuringACloseStaysOpen) {
  NoticePanel& panel = FromTemplate();
  ShowNotice(panel, "Not enough coin", false);
  RunFrames(40);
  panel.Hide();
  // Five frames is about a third of the way through the 15-frame shrink, so the old close is still
  // pending when Show is called again.
  RunFrames(5);
  ShowNotice(panel, "Not enough coin", false);
  // Sixty frames pass the point where the old close would have ended as well as the end of the new
  // opening.
  RunFrames(60);
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_NEAR(DialogScale(panel), 1.0f, 1e-4f);
}

TEST_F(NoticePanelTest, TheDialogButtonClosesTheTemplatePanel) {
  NoticePanel& panel = FromTemplate();
  ShowNotice(panel, "Not enough coin", false);
  RunFrames(40);
  // The button is looked up under the popup, so the press goes through the template's own wiring
  // and not through a direct call to Hide.
  dm::AnimatedButton* button = panel.popup->gameObject().GetComponentInChildren<dm::AnimatedButton>();
  ASSERT_TRUE(button);
  button->Press();
  RunFrames(20);
  EXPECT_FALSE(panel.gameObject().activeSelf());
}

}  // namespace
