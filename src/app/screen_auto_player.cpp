#include "app/screen_auto_player.h"

#include <limits>
#include <string>

#include "app/ad_overlay_passer.h"
#include "core/progress/user_config.h"
#include "engine/input/input.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "level/ingame_manager.h"
#include "ui/screens/bubble_btn_ui.h"
#include "ui/screens/ingame_menu.h"

namespace dm::app {
namespace {

constexpr double kSettleAfterPour = 1.2;
constexpr double kSettleAfterTopping = 1.8;
constexpr int kShareSteps = 20;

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

ScreenAutoPlayer::Presses ScreenAutoPlayer::ReadScreen(const IngameMenu& screen) const {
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
  const std::vector<float> shares = MixShares(colours, target);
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

engine::Routine ScreenAutoPlayer::Play() {
  co_await engine::Until([this] {
    const IngameMenu* screen = menu.Get();
    return screen && screen->gameObject().activeInHierarchy() && !screen->bubbleBtns.empty();
  });
  co_await engine::NextFrame();  // one layout pass puts the buttons in place
  const IngameMenu* screen = menu.Get();
  if (!screen) co_return;
  const Presses plan = ReadScreen(*screen);
  for (const Presses::Pour& pour : plan.pours) co_await Hold(pour.at, pour.seconds);
  co_await engine::Wait(kSettleAfterPour);
  for (const glm::vec2 tap : plan.toppingTaps) {
    co_await Hold(tap, 0.0);
    co_await engine::Wait(kSettleAfterTopping);
  }
  const int scoredBefore = reporter ? reporter->drinksScored : 0;
  if (plan.ok) co_await Hold(*plan.ok, 0.0);
  co_await engine::Until([this, scoredBefore] { return !reporter || reporter->drinksScored > scoredBefore; });
  if (onFinished) onFinished();
}

}  // namespace dm::app
