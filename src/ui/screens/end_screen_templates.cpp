/*
 * Registers builders for the win, lose, match result, rating and hint screens and for a single bar
 * of the hint. A screen's builder adds its component to the root, makes the pictures, labels and
 * buttons, and stores references to the parts the component works with later. The screens end
 * inactive and stay hidden until shown; the hint bar is left active. Children built later lie over
 * earlier ones, so a backdrop is built first.
 */
#include "ui/screens/end_screen_templates.h"

#include <string>
#include <type_traits>

#include "core/services/object_pool.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "ui/controls/animated_button.h"
#include "ui/screens/hint_menu.h"
#include "ui/screens/lose_menu.h"
#include "ui/screens/rate_panel.h"
#include "ui/screens/result_menu.h"
#include "ui/screens/screen_paths.h"
#include "ui/screens/ui_build.h"
#include "ui/screens/win_menu.h"

namespace dm {
namespace {
using namespace ui_build;
using engine::GameObject;
using engine::RectTransform;

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kTop{0.5f, 1.0f};
constexpr glm::vec2 kBarSize{365.0f, 56.0f};
constexpr glm::vec4 kMint{0.62f, 0.886f, 0.784f, 1.0f};
constexpr glm::vec4 kPeach{1.0f, 0.776f, 0.647f, 1.0f};
constexpr int kPooledHintBars = 6;

void FillParent(GameObject& root) {
  RectOf(root).SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
}

// The callers pass an alpha of 0, so the shade starts clear; they store it as `bg`, through which
// the screen can change it.
engine::ui::Image& Backdrop(engine::World& world, GameObject& root, glm::vec4 colour) {
  engine::ui::Image& shade =
      Stretched(world, "Bg", root.transform()).gameObject().AddComponent<engine::ui::Image>();
  shade.SetSprite("UI/White");
  shade.SetColor(colour);
  return shade;
}

// A button showing `sprite` with a caption or a glyph; `press` runs on `owner` when tapped.
template <class Owner>
RectTransform& Button(engine::World& world, const char* name, engine::Transform& parent, glm::vec2 anchor,
                      glm::vec2 position, glm::vec2 size, const char* sprite, Owner& owner,
                      void (Owner::*press)(), glm::vec4 tint = glm::vec4(1.0f)) {
  // An oblong button passes true as the last argument, as the panels do, and a square one false:
  // 420 by 160 gives true, 160 by 160 false.
  engine::ui::Image& face = Picture(world, name, parent, anchor, position, size, sprite, size.x != size.y);
  face.SetColor(tint);
  // The listener below copies `press` but refers to `owner`, so the screen has to outlive the
  // button. Here both belong to the same root.
  auto& button = face.gameObject().AddComponent<AnimatedButton>();
  button.tf = face.transform();
  (void)button.onClick().AddListener(owner, [&owner, press] { (owner.*press)(); });
  return RectOf(face.gameObject());
}

// The icon takes no taps, or it would cover part of the button face under it.
void Glyph(engine::World& world, engine::Transform& parent, const char* icon,
           glm::vec2 position = {0.0f, 6.0f}, glm::vec2 size = {120.0f, 120.0f}) {
  Picture(world, "Icon", parent, kCentre, position, size, icon).raycastTarget = false;
}

// The parts of a match bar that a caller may want to keep. The pointers own nothing; the objects
// belong to the scene, and screens store references to them.
struct MatchBar {
  engine::RectTransform* fillRect = nullptr;
  engine::ui::Image* fill = nullptr;
  engine::ui::Text* label = nullptr;
};

// The match bar: a back, a fill growing from the left and the percentage beside it.
MatchBar AddMatchBar(engine::World& world, engine::Transform& parent, glm::vec2 position) {
  // The back is 16 larger than the bar both ways, 381 by 72, which leaves a rim of 8 around a full
  // fill of 365 by 56.
  engine::ui::Image& back = Picture(world, "MatchBar", parent, kCentre, position, kBarSize + glm::vec2(16.0f),
                                    "UI/ProgressBarBack", true);
  back.raycastTarget = false;
  engine::ui::Image& fill = Picture(world, "Fill", back.transform(), {0.0f, 0.5f}, {8.0f, 0.0f},
                                    {0.0f, kBarSize.y}, "UI/White");  // white, so the tint shows as it is
  fill.raycastTarget = false;
  // With the pivot on the left edge, a change of width grows the fill to the right only; with a
  // centred pivot it would also grow to the left, out of the back.
  RectOf(fill.gameObject()).SetPivot({0.0f, 0.5f});
  // Centred 110 past the back's right edge and 190 wide, the label begins 15 units beyond the bar.
  RectTransform& text =
      Element(world, "MatchText", back.transform(), {1.0f, 0.5f}, {110.0f, 0.0f}, {190, 90});
  return {&RectOf(fill.gameObject()), &fill, &Label(world, text, "0%", 60.0f, kPlum)};
}

// One picture per theme (cat, monster, girl); entry i stands for theme i + 1.
std::vector<engine::Ref<GameObject>> AddCharacters(engine::World& world, engine::Transform& parent,
                                                   glm::vec2 position, float size) {
  std::vector<engine::Ref<GameObject>> pictures;
  for (int theme = 0; theme < 3; ++theme) {
    // Names count from 1 and sprites from 0: entry 0 is "Character1" with "Icons/Character/0". The
    // pictures share one spot, so they overlap until the screen hides those it does not want.
    engine::ui::Image& face = Picture(world, "Character" + std::to_string(theme + 1), parent, kTop, position,
                                      {size, size}, "Icons/Character/" + std::to_string(theme));
    face.raycastTarget = false;
    pictures.emplace_back(face.gameObject());
  }
  return pictures;
}

// The cup-shop button, at the right edge in the row of the screen's buttons (`height` from the bottom).
RectTransform& ShopSlide(engine::World& world, GameObject& root, auto& screen, float height) {
  // Starts out of sight: its right side is 500 past the screen's right edge and it is 160 wide, so
  // its left side is still 340 outside. The returned rect lets the screen move it in.
  // `decltype(screen)` is a reference type and a member pointer needs the class itself, hence
  // remove_reference_t.
  RectTransform& skin =
      Button(world, "Skin", root.transform(), {1.0f, 0.0f}, {500.0f, height}, {160.0f, 160.0f},
             "UI/ButtonRound", screen, &std::remove_reference_t<decltype(screen)>::PressedSkinBtn, kPeach);
  skin.SetPivot({1.0f, 0.5f});
  Glyph(world, skin, "Icons/Shop");
  return skin;
}

// Stacks the win screen around the centre: the card spans y 390 to -430, the ad button begins 30
// below it at -460, and the row with Next and Retry begins at -660.
void RegisterWin(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathWinMenu), [](GameObject& root) {
    engine::World& world = root.world();
    FillParent(root);
    auto& screen = root.AddComponent<WinMenu>();
    screen.bg = Backdrop(world, root, {1.0f, 0.98f, 0.93f, 0.0f});
    engine::ui::Image& card =
        Picture(world, "Content", root.transform(), kCentre, {0.0f, -20.0f}, {900, 820}, "UI/Panel", true);
    screen.content = RectOf(card.gameObject());
    RectTransform& title = Element(world, "Title", card.transform(), kTop, {0.0f, -80.0f}, {800, 130});
    screen.levelTxt = Label(world, title, "Level", 96.0f, kPlum);
    screen.characters = AddCharacters(world, card.transform(), {0.0f, -260.0f}, 240.0f);
    const MatchBar bar = AddMatchBar(world, card.transform(), {-60.0f, -60.0f});
    screen.matchRect = *bar.fillRect;
    // The colour is set once here because this screen keeps only the fill's rect; the lose and
    // result screens also get the image, as matchImg.
    bar.fill->SetColor({0.43f, 0.82f, 0.5f, 1.0f});
    screen.matchTxt = *bar.label;
    RectTransform& coins = Element(world, "Coins", card.transform(), kCentre, {0.0f, -180.0f}, {400, 120});
    Picture(world, "Coin", coins, kCentre, {-90.0f, 0.0f}, {110, 110}, "Icons/Coin").raycastTarget = false;
    RectTransform& coinText = Element(world, "CoinText", coins, kCentre, {70.0f, 0.0f}, {220, 110});
    screen.coinTxt = Label(world, coinText, "+0", 76.0f, kPlum);
    engine::ui::Image& reward = Picture(world, "SkinReward", card.transform(), kCentre, {0.0f, -310.0f},
                                        {620, 150}, "UI/Panel", true);
    reward.raycastTarget = false;
    screen.rewardObj = reward.gameObject();
    RectTransform& rewardTitle =
        Element(world, "Heading", reward.transform(), kTop, {0.0f, -36.0f}, {660, 60});
    Label(world, rewardTitle, "New cup", 44.0f, kPlum);
    engine::ui::Image& track = Picture(world, "Track", reward.transform(), kCentre, {-60.0f, -22.0f},
                                       {500, 44}, "UI/ProgressBarBack", true);
    track.raycastTarget = false;
    engine::ui::Image& progress = Picture(world, "Fill", track.transform(), {0.0f, 0.5f}, {0.0f, 0.0f},
                                          {0, 44}, "UI/ProgressBarFill", true);
    progress.raycastTarget = false;
    progress.SetColor({1.0f, 0.5f, 0.63f, 1.0f});
    RectOf(progress.gameObject()).SetPivot({0.0f, 0.5f});
    screen.progressRect = RectOf(progress.gameObject());
    RectTransform& percent =
        Element(world, "Percent", reward.transform(), {1.0f, 0.5f}, {-70.0f, -22.0f}, {120, 60});
    screen.progressTxt = Label(world, percent, "0%", 40.0f, kPlum);
    RectTransform& ads = Button(world, "AdsBonus", root.transform(), kCentre, {0.0f, -540.0f}, {520, 160},
                                "UI/ButtonPeach", screen, &WinMenu::PressedCoinBonusAdsBtn);
    Glyph(world, ads, "Icons/Ads", {-170.0f, 6.0f}, {100, 100});
    Glyph(world, ads, "Icons/Coin", {-60.0f, 6.0f}, {80, 80});
    RectTransform& adsText = Element(world, "Text", ads, kCentre, {90.0f, 6.0f}, {240, 120});
    screen.coinRewardTxt = Label(world, adsText, "+0", 66.0f, kWhite);
    // Button has just added this component, so the lookup finds it.
    screen.adsBtn = *ads.gameObject().GetComponent<AnimatedButton>();
    RectTransform& next = Button(world, "Next", root.transform(), kCentre, {90.0f, -740.0f}, {420, 160},
                                 "UI/ButtonGreen", screen, &WinMenu::PressedNextBtn);
    RectTransform& nextText = Element(world, "Text", next, kCentre, {0.0f, 6.0f}, {400, 130});
    Title(world, nextText, "Next", 72.0f);
    screen.nextBtn = next;
    RectTransform& retry = Button(world, "Retry", root.transform(), kCentre, {-250.0f, -740.0f}, {160, 160},
                                  "UI/ButtonRound", screen, &WinMenu::PressedRetryBtn, kMint);
    Glyph(world, retry, "Icons/Replay");
    // ShopSlide measures from the bottom, while the Next row is placed from the centre: on a
    // canvas 1920 high, y = -740 is 960 - 740 = 220 up. The lose screen's row at -520 gives its
    // 440 the same way.
    screen.skinRect = ShopSlide(world, root, screen, 220.0f);
    root.SetActive(false);
  });
}

void RegisterLose(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathLoseMenu), [](GameObject& root) {
    engine::World& world = root.world();
    FillParent(root);
    auto& screen = root.AddComponent<LoseMenu>();
    screen.bg = Backdrop(world, root, {1.0f, 0.98f, 0.93f, 0.0f});
    engine::ui::Image& card =
        Picture(world, "Content", root.transform(), kCentre, {0.0f, 0.0f}, {900, 760}, "UI/Panel", true);
    screen.content = card.transform();
    RectTransform& title = Element(world, "Title", card.transform(), kTop, {0.0f, -80.0f}, {800, 130});
    screen.levelTxt = Label(world, title, "Level", 96.0f, kPlum);
    RectTransform& note = Element(world, "Note", card.transform(), kTop, {0.0f, -180.0f}, {800, 80});
    Label(world, note, "Not quite what they ordered", 48.0f, kPlum);
    // The character is placed from the card's top and the bar from its centre. With the card 760
    // high, the picture reaches from 140 down to -100 and the bar's back starts at -144, so they
    // do not touch.
    screen.characters = AddCharacters(world, card.transform(), {0.0f, -360.0f}, 240.0f);
    const MatchBar bar = AddMatchBar(world, card.transform(), {-60.0f, -180.0f});
    screen.matchRect = *bar.fillRect;
    screen.matchImg = *bar.fill;
    screen.matchTxt = *bar.label;
    RectTransform& skip = Button(world, "Skip", root.transform(), kCentre, {90.0f, -520.0f}, {420, 160},
                                 "UI/ButtonPeach", screen, &LoseMenu::PressedSkipBtn);
    Glyph(world, skip, "Icons/Ads", {-140.0f, 6.0f}, {90, 90});
    RectTransform& skipText = Element(world, "Text", skip, kCentre, {40.0f, 6.0f}, {300, 130});
    Title(world, skipText, "Skip", 72.0f);
    // On this screen nextBtn is the Skip button; it has the size and x position that Next has on
    // the win screen.
    screen.nextBtn = skip;
    RectTransform& replay = Button(world, "Replay", root.transform(), kCentre, {-250.0f, -520.0f}, {160, 160},
                                   "UI/ButtonRound", screen, &LoseMenu::PressedReplayBtn, kMint);
    Glyph(world, replay, "Icons/Replay");
    screen.replayBtn = replay;
    screen.skinRect = ShopSlide(world, root, screen, 440.0f);
    root.SetActive(false);
  });
}

// A card alone, with no backdrop and no button, so the scene stays in view around it and there is
// nothing to press.
void RegisterResult(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathResultMenu), [](GameObject& root) {
    engine::World& world = root.world();
    FillParent(root);
    auto& screen = root.AddComponent<ResultMenu>();
    // Low on the screen, under the customer at the door and clear of the wallet.
    engine::ui::Image& card =
        Picture(world, "Content", root.transform(), kCentre, {0.0f, -560.0f}, {800, 260}, "UI/Panel", true);
    card.raycastTarget = false;
    screen.content = card.transform();
    RectTransform& title = Element(world, "Title", card.transform(), kTop, {0.0f, -62.0f}, {640, 90});
    Label(world, title, "Match", 56.0f, kPlum);
    const MatchBar bar = AddMatchBar(world, card.transform(), {-80.0f, -40.0f});
    screen.matchRect = *bar.fillRect;
    screen.matchImg = *bar.fill;
    screen.matchTxt = *bar.label;
    root.SetActive(false);
  });
}

void RegisterRate(engine::Resources& resources) {
  resources.RegisterUi(std::string(screen_paths::pathRateMenu), [](GameObject& root) {
    engine::World& world = root.world();
    FillParent(root);
    auto& screen = root.AddComponent<RatePanel>();
    screen.bg = Backdrop(world, root, {0.0f, 0.0f, 0.0f, 0.0f});
    engine::ui::Image& card =
        Picture(world, "Popup", root.transform(), kCentre, {0.0f, 80.0f}, {900, 720}, "UI/Panel", true);
    screen.popup = card.transform();
    // Centred on the card's top edge, so half of its height of 150 stands above the card.
    RectTransform& header = Element(world, "Header", card.transform(), kTop, {0.0f, 0.0f}, {720, 150});
    Picture(world, "Face", header, kCentre, {0.0f, 0.0f}, {720, 150}, "UI/PanelHeader", true).raycastTarget =
        false;
    Label(world, header, "Enjoying the game?", 48.0f, kWhite);
    RectTransform& ask = Element(world, "Ask", card.transform(), kTop, {0.0f, -200.0f}, {800, 90});
    Label(world, ask, "Tap a star to rate us", 50.0f, kPlum);
    for (int index = 1; index <= 5; ++index) {
      // The stars stand at x -320, -160, 0, 160 and 320; at 140 wide they leave gaps of 20.
      const glm::vec2 at{(static_cast<float>(index) - 3.0f) * 160.0f, 10.0f};
      engine::ui::Image& empty = Picture(world, "Star" + std::to_string(index), card.transform(), kCentre, at,
                                         {140, 140}, "Icons/StarEmpty");
      // The listener captures `index` by value, since the loop variable is gone by the time of a
      // tap. PressedStarBtn therefore receives 1 to 5, while the matching entries of `stars` are 0
      // to 4.
      auto& button = empty.gameObject().AddComponent<AnimatedButton>();
      button.tf = empty.transform();
      (void)button.onClick().AddListener(screen, [&screen, index] { screen.PressedStarBtn(index); });
      // The lit star lies exactly over the empty one and takes no taps, so the empty star stays
      // the button whether lit or not.
      engine::ui::Image& lit =
          Picture(world, "Lit", empty.transform(), kCentre, {0.0f, 0.0f}, {140, 140}, "Icons/Star");
      lit.raycastTarget = false;
      lit.gameObject().SetActive(false);
      screen.stars.emplace_back(lit.gameObject());
    }
    RectTransform& rate = Button(world, "Rate", card.transform(), {0.5f, 0.0f}, {0.0f, 140.0f}, {420, 160},
                                 "UI/ButtonGreen", screen, &RatePanel::PressedRateBtn);
    RectTransform& rateText = Element(world, "Text", rate, kCentre, {0.0f, 6.0f}, {400, 130});
    Title(world, rateText, "Rate", 72.0f);
    RectTransform& close = Button(world, "Close", card.transform(), {1.0f, 1.0f}, {-30.0f, -30.0f},
                                  {140, 140}, "Icons/Close", screen, &RatePanel::Hide);
    (void)close;
    root.SetActive(false);
  });
}

void RegisterHintChild(engine::Resources& resources) {
  resources.RegisterUi(std::string(kHintChildTemplatePath), [](GameObject& root) {
    engine::World& world = root.world();
    // A fixed size instead of filling the parent, because the hint screen's row lays these bars
    // side by side.
    RectOf(root).SetSizeDelta({150.0f, 330.0f});
    auto& child = root.AddComponent<HintChildUI>();
    engine::ui::Image& glass = Picture(world, "Glass", root.transform(), {0.5f, 0.0f}, {0.0f, 195.0f},
                                       {120, 250}, "UI/ProgressBarBack", true);
    glass.raycastTarget = false;
    // The water starts with no height and is held by its lower edge, 6 above the bottom of the
    // glass, so a greater height raises the surface. At 238 it would leave the same 6 free at the
    // top of the 250 high glass.
    engine::ui::Image& water =
        Picture(world, "Water", glass.transform(), {0.5f, 0.0f}, {0.0f, 6.0f}, {100, 0}, "UI/White");
    water.raycastTarget = false;
    RectOf(water.gameObject()).SetPivot({0.5f, 0.0f});
    child.rect = RectOf(water.gameObject());
    child.waterImg = water;
    // The label takes the lowest 64 units of the bar and the glass begins at 70, so they do not
    // overlap.
    RectTransform& text = Element(world, "Percent", root.transform(), {0.5f, 0.0f}, {0.0f, 32.0f}, {200, 64});
    child.percentTxt = Label(world, text, "", 46.0f, kPlum);
  });
}

void RegisterHint(engine::Resources& resources) {
  // The callback keeps `resources` by reference to load the bar template while building, so that
  // object has to live as long as the registration.
  resources.RegisterUi(std::string(screen_paths::pathHintMenu), [&resources](GameObject& root) {
    engine::World& world = root.world();
    FillParent(root);
    auto& screen = root.AddComponent<HintMenu>();
    screen.bg = Backdrop(world, root, {0.0f, 0.0f, 0.0f, 0.0f});
    engine::ui::Image& card =
        Picture(world, "Popup", root.transform(), kCentre, {0.0f, 80.0f}, {900, 700}, "UI/Panel", true);
    screen.popup = card.transform();
    RectTransform& header = Element(world, "Header", card.transform(), kTop, {0.0f, 0.0f}, {560, 150});
    Picture(world, "Face", header, kCentre, {0.0f, 0.0f}, {560, 150}, "UI/PanelHeader", true).raycastTarget =
        false;
    Label(world, header, "The recipe", 60.0f, kWhite);
    RectTransform& bars = Element(world, "Bars", card.transform(), kCentre, {0.0f, -40.0f}, {820, 340});
    auto& row = bars.gameObject().AddComponent<engine::ui::HorizontalLayoutGroup>();
    row.spacing = 20.0f;
    row.childAlignment = engine::ui::Alignment::MiddleCenter;
    // Without expansion the bars stay together in the middle: three of 150 with gaps of 20 take
    // 490 of the 820.
    row.childForceExpandWidth = false;
    screen.content = bars;
    screen.hintTemplate = resources.Load(kHintChildTemplatePath);
    // Bars are made ahead only if the template was found; otherwise hintTemplate stays null and
    // there is no pool.
    if (screen.hintTemplate) ObjectPool::CreatePool(*screen.hintTemplate, kPooledHintBars);
    Button(world, "Close", card.transform(), {1.0f, 1.0f}, {-30.0f, -30.0f}, {140, 140}, "Icons/Close",
           screen, &HintMenu::Hide);
    root.SetActive(false);
  });
}

}  // namespace

// Has to run before any of these screens is loaded by its path. The hint bar goes first, so its
// template is known whenever the hint screen is built.
void RegisterEndScreenTemplates(engine::Resources& resources) {
  RegisterHintChild(resources);
  RegisterWin(resources);
  RegisterLose(resources);
  RegisterResult(resources);
  RegisterRate(resources);
  RegisterHint(resources);
}

}  // namespace dm
