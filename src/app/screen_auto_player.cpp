#include "app/screen_auto_player.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "app/ad_overlay_passer.h"
#include "core/progress/user_config.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "level/ingame_manager.h"
#include "monetisation/torvane_bridge.h"
#include "ui/meta/try_skin_menu.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/daily_bonus_menu.h"
#include "ui/screens/ingame_menu.h"
#include "ui/screens/lose_menu.h"
#include "ui/screens/notice_panel.h"
#include "ui/screens/rate_panel.h"
#include "ui/screens/ui_manager.h"
#include "ui/screens/win_menu.h"

namespace dm::app {
namespace {

constexpr double kSettleAfterPour = 1.2;
constexpr double kSettleAfterTopping = 1.8;
constexpr int kShareSteps = 20;
constexpr double kEndScreenSettle = 1.5;  // the end screen's buttons pop in
constexpr double kPopupOpenSeconds = 0.6;
constexpr const char* kNoMoreLevels = "We are updating more levels. Please wait";

template <class Screen>
bool IsOpen(const engine::Ref<Screen>& screen) {
  const Screen* shown = screen.Get();
  return shown && shown->gameObject().activeInHierarchy();
}

// Squared distance of the mix of `colours` by `shares` from `target`.
float MixError(const std::vector<glm::vec4>& colours, const std::vector<float>& shares,
               const glm::vec4& target) {
  glm::vec3 mix(0.0f);
  for (std::size_t i = 0; i < colours.size(); ++i) mix += glm::vec3(colours[i]) * shares[i];
  const glm::vec3 gap = mix - glm::vec3(target);
  return glm::dot(gap, gap);
}

// Every split of kShareSteps steps over the colours after `index`, keeping the best in `best`.
void SearchShares(const std::vector<glm::vec4>& colours, const glm::vec4& target, std::size_t index,
                  int stepsLeft, std::vector<float>& shares, std::vector<float>& best, float& bestError) {
  if (index + 1 == colours.size()) {
    shares[index] = static_cast<float>(stepsLeft) / kShareSteps;
    if (const float error = MixError(colours, shares, target); error < bestError) {
      bestError = error;
      best = shares;
    }
    return;
  }
  for (int steps = 0; steps <= stepsLeft; ++steps) {
    shares[index] = static_cast<float>(steps) / kShareSteps;
    SearchShares(colours, target, index + 1, stepsLeft - steps, shares, best, bestError);
  }
}

// The target's topping of one kind as its picture names it: "Icons/ToppingTarget/Top/2" -> "Top/2".
std::string TargetTopping(const engine::ui::Image* icon) {
  if (!icon || !icon->gameObject().activeSelf()) return {};
  constexpr std::string_view kPrefix = "Icons/ToppingTarget/";
  const std::string& path = icon->spritePath();
  return path.starts_with(kPrefix) ? path.substr(kPrefix.size()) : std::string();
}

std::string ButtonTopping(const BubbleBtnUI& button) {
  constexpr std::string_view kPrefix = "Icons/ToppingBtn/";
  const engine::ui::Image* icon = button.iconImg.Get();
  if (!icon || !icon->spritePath().starts_with(kPrefix)) return {};
  return icon->spritePath().substr(kPrefix.size());
}

}  // namespace

void LevelResultReporter::Start() {
  if (IngameManager* run = IngameManager::Existing()) {
    run->onDrinkScored = {*this, [this](float result) {
                            ++drinksScored;
                            if (onResult) onResult(UserConfig::Instance().CurLevel(), result);
                          }};
  }
}

std::vector<float> ScreenAutoPlayer::MixShares(const std::vector<glm::vec4>& colours,
                                               const glm::vec4& target) {
  if (colours.empty()) return {};
  std::vector<float> shares(colours.size(), 0.0f);
  std::vector<float> best = shares;
  float bestError = std::numeric_limits<float>::max();
  SearchShares(colours, target, 0, kShareSteps, shares, best, bestError);
  return best;
}

void ScreenAutoPlayer::Start() {
  if (!gameObject().GetComponent<AdOverlayPasser>()) gameObject().AddComponent<AdOverlayPasser>();
  StartRoutine(Play());
}

glm::vec2 ScreenAutoPlayer::ScreenPointOf(const engine::Component& part) const {
  const auto& element = static_cast<const engine::RectTransform&>(part.transform());
  const glm::vec3 centre = element.TransformPoint(glm::vec3(element.rect().center(), 0.0f));
  const engine::Input* input = world().services().Find<engine::Input>();
  const float height = input ? input->screenSize().y : 0.0f;
  return {centre.x, height - centre.y};
}

engine::Routine ScreenAutoPlayer::Hold(glm::vec2 at, double seconds) {
  engine::Input* input = world().services().Find<engine::Input>();
  if (!input) co_return;
  input->InjectPointer(at, engine::PointerAction::Down);
  if (seconds > 0.0) {
    co_await engine::Wait(seconds);
  } else {
    co_await engine::NextFrame();
  }
  if ((input = world().services().Find<engine::Input>()) == nullptr) co_return;
  input->InjectPointer(at, engine::PointerAction::Up);
  co_await engine::NextFrame();
  co_await engine::NextFrame();
}

ScreenAutoPlayer::Presses ScreenAutoPlayer::ReadScreen(const IngameMenu& screen, bool wrong) const {
  Presses plan;
  std::vector<glm::vec2> colourPoints;
  std::vector<glm::vec4> colours;
  std::vector<std::pair<std::string, glm::vec2>> toppings;
  for (const auto& object : screen.bubbleBtns) {
    const BubbleBtnUI* button = object ? object->GetComponent<BubbleBtnUI>() : nullptr;
    if (!button) continue;
    if (button->isTopping) {
      toppings.emplace_back(ButtonTopping(*button), ScreenPointOf(*button));
    } else {
      colourPoints.push_back(ScreenPointOf(*button));
      colours.push_back(button->waterImg ? button->waterImg->color() : button->color);
    }
  }
  const glm::vec4 target = screen.waterImg ? screen.waterImg->color() : glm::vec4(1.0f);
  std::vector<float> shares = MixShares(colours, target);
  if (wrong && !shares.empty()) {
    // The first colour alone, for the whole pour, and no topping.
    std::fill(shares.begin(), shares.end(), 0.0f);
    shares.front() = 1.0f;
    toppings.clear();
  }
  for (std::size_t i = 0; i < colourPoints.size(); ++i) {
    if (shares[i] > 0.0f)
      plan.pours.push_back({colourPoints[i], static_cast<double>(kPourSeconds * shares[i])});
  }
  // Sinking toppings first: dropped onto a floating one, they would glance off it and out of the cup.
  for (const std::string& wanted :
       {TargetTopping(screen.toppingBottom.Get()), TargetTopping(screen.toppingTop.Get())}) {
    for (const auto& [shown, point] : toppings) {
      if (wanted.empty() || shown != wanted) continue;
      plan.toppingTaps.push_back(point);
      break;
    }
  }
  if (const engine::Transform* ok = screen.transform().Find("Play/OK")) plan.ok = ScreenPointOf(*ok);
  return plan;
}

engine::Routine ScreenAutoPlayer::PlayLevel(bool wrong) {
  co_await engine::Until([this] {
    const IngameMenu* screen = menu.Get();
    return screen && screen->gameObject().activeInHierarchy() && !screen->bubbleBtns.empty();
  });
  co_await engine::NextFrame();  // one layout pass puts the buttons in place
  co_await ClosePopups();        // an offer the in-level screen opened over itself
  co_await NoFullScreenAd();
  const IngameMenu* screen = menu.Get();
  if (!screen) co_return;
  const Presses plan = ReadScreen(*screen, wrong);
  for (const Presses::Pour& pour : plan.pours) co_await Hold(pour.at, pour.seconds);
  co_await engine::Wait(kSettleAfterPour);
  for (const glm::vec2 tap : plan.toppingTaps) {
    co_await Hold(tap, 0.0);
    co_await engine::Wait(kSettleAfterTopping);
  }
  const int scoredBefore = reporter ? reporter->drinksScored : 0;
  if (plan.ok) co_await Hold(*plan.ok, 0.0);
  co_await engine::Until([this, scoredBefore] { return !reporter || reporter->drinksScored > scoredBefore; });
}

engine::Routine ScreenAutoPlayer::Tap(const engine::Component& root, std::string_view path) {
  co_await NoFullScreenAd();
  const engine::Transform* part = root.transform().Find(path);
  if (!part || !part->gameObject().activeInHierarchy()) {
    engine::log::Warn("autoplay", "no {} to press on {}", path, root.gameObject().Name());
    co_return;
  }
  co_await Hold(ScreenPointOf(*part), 0.0);
}

// A press made while a full-screen ad is up lands on the ad; the ad passer closes it first.
engine::Routine ScreenAutoPlayer::NoFullScreenAd() {
  co_await engine::Until([] {
    const TorvaneBridge* bridge = TorvaneBridge::instance();
    return !bridge || !bridge->resumeFromAds;
  });
  co_await engine::NextFrame();
}

engine::Routine ScreenAutoPlayer::ClosePopups() {
  UIManager* manager = screens.Get();
  if (!manager) co_return;
  if (IsOpen(manager->rateMenu)) {
    co_await Tap(*manager->rateMenu.Get(), "Popup/Close");
    co_await engine::Wait(0.5);
  }
  // The offers that open over the screen being played, and the button that declines each.
  struct Offer {
    engine::Ref<engine::Component> screen;
    const char* declinePath;
    double waitSeconds;  // until the button is there to press
  };
  std::vector<Offer> offers;
  // The try-skin offer's decline button grows in last; the daily bonus is claimed, as a player would.
  if (engine::Component* offer = manager->trySkinMenu.Get())
    offers.push_back({*offer, "NoThanks", TrySkinMenu::kSkipDelay + TrySkinMenu::kGrowSeconds});
  if (engine::Component* offer = manager->dailyBonusMenu.Get())
    offers.push_back({*offer, "Frame/Popup/Claim", kPopupOpenSeconds});
  for (const Offer& offer : offers) {
    if (!offer.screen || !offer.screen->gameObject().activeInHierarchy()) continue;
    co_await engine::Wait(offer.waitSeconds);
    if (!offer.screen || !offer.screen->gameObject().activeInHierarchy()) continue;
    co_await Tap(*offer.screen.Get(), offer.declinePath);
    // A claimed bonus stays up a moment; the level is played once it has gone (or after 3 s).
    for (int frame = 0; frame < 180 && offer.screen && offer.screen->gameObject().activeInHierarchy();
         ++frame)
      co_await engine::NextFrame();
    co_await engine::Wait(0.25);
  }
}

bool ScreenAutoPlayer::NoMoreLevels() const {
  const UIManager* manager = screens.Get();
  const NoticePanel* notice = manager ? manager->noticeMenu.Get() : nullptr;
  return notice && notice->gameObject().activeInHierarchy() && notice->content == kNoMoreLevels;
}

engine::Routine ScreenAutoPlayer::Play() {
  int lossesHere = 0;
  bool playRight = !wrongDrinks;
  bool skipRefused = false;  // no rewarded ad comes: skipping cannot pass a level
  while (!NoMoreLevels()) {
    co_await PlayLevel(!playRight);
    co_await engine::Until([this] {
      const UIManager* manager = screens.Get();
      return !manager || IsOpen(manager->winMenu) || IsOpen(manager->loseMenu);
    });
    UIManager* manager = screens.Get();
    if (!manager) co_return;
    co_await engine::Wait(kEndScreenSettle);
    if (IsOpen(manager->winMenu)) {
      co_await ClosePopups();
      if ((manager = screens.Get()) == nullptr) co_return;
      lossesHere = 0;
      playRight = !wrongDrinks;
      co_await Tap(*manager->winMenu.Get(), "Next");
      co_await engine::NextFrame();
      continue;
    }
    ++lossesHere;
    if (lossesHere == 1) {
      // Once a skip has been refused, the replay is played right: a second loss could not be skipped.
      if (skipRefused) playRight = true;
      co_await Tap(*manager->loseMenu.Get(), "Replay");
      continue;
    }
    co_await Tap(*manager->loseMenu.Get(), "Skip");
    co_await engine::Wait(kSkipPatience);
    co_await NoFullScreenAd();  // the rewarded ad is watched to its end; its reward skips the level
    co_await engine::Wait(kSkipPatience);
    if ((manager = screens.Get()) == nullptr) co_return;
    if (NoMoreLevels()) break;
    if (IsOpen(manager->loseMenu)) {
      // No rewarded ad was watched: the level stays, so it is played again, right this time.
      engine::log::Info("autoplay", "the skip gave no reward; replaying the level right to go on");
      std::printf("autoplay: skip refused, replaying level %d\n", UserConfig::Instance().CurLevel());
      std::fflush(stdout);
      skipRefused = true;
      playRight = true;
      co_await Tap(*manager->loseMenu.Get(), "Replay");
      continue;
    }
    lossesHere = 0;
    playRight = !wrongDrinks;
  }
  std::printf("autoplay: %s\n", kNoMoreLevels);
  std::fflush(stdout);
  if (onFinished) onFinished();
}

}  // namespace dm::app
