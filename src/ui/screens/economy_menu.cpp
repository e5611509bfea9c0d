#include "ui/screens/economy_menu.h"

#include <cstdlib>
#include <string>

#include "core/progress/user_config.h"
#include "core/services/object_pool.h"
#include "core/services/sound_service.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/tween/tweens.h"
#include "ui/screens/popup_motion.h"

namespace dm {
namespace {
constexpr float kSpreadX = 100.75f;  // how far around the origin the coins pop up
constexpr float kSpreadY = 110.0f;
constexpr double kPopSeconds = 0.2;
constexpr double kPopStagger = 0.05;
constexpr double kFlyDelay = 0.15;
constexpr double kFlySeconds = 0.25;
constexpr int kCountSteps = 10;  // amounts of ten and more count in ten steps, smaller ones coin by coin
}  // namespace

void EconomyMenu::Awake() {
  if (!registered) registered = *this;
}

void EconomyMenu::Start() {
  SetCoinTxt(UserConfig::Instance().Coin());
}

void EconomyMenu::Show() {
  if (engine::GameObject* panel = graphic.Get()) panel->SetActive(true);
}

void EconomyMenu::Hide() {
  if (engine::GameObject* panel = graphic.Get()) panel->SetActive(false);
}

void EconomyMenu::SetCoinTxt(int coin) {
  if (engine::ui::Text* label = coinText.Get()) label->SetText(std::to_string(coin));
}

void EconomyMenu::AddGold(int coinAdd, engine::Transform* tfOrigin, engine::OwnedCallback<> callback) {
  if (!tfOrigin || !coinUITemplate) {
    // No origin to fly from: book now. A wallet that cannot count books silently.
    if (!StartRoutine(EffectCoinMoneyPanel(coinAdd))) Book(coinAdd);
    return;
  }
  const glm::vec3 origin = tfOrigin->position();
  for (int i = 0; i < kFlyingCoins; ++i) FlyCoin(i, glm::vec2(origin), coinAdd, callback);
}

void EconomyMenu::FlyCoin(int index, glm::vec2 origin, int coinAdd, const engine::OwnedCallback<>& callback) {
  engine::GameObject& coin = ObjectPool::Spawn(*coinUITemplate, &transform());
  engine::Random& random = world().random();
  const float x = random.Range(origin.x - kSpreadX, origin.x + kSpreadX);
  const float y = random.Range(origin.y - kSpreadY, origin.y + kSpreadY);
  coin.transform().SetPosition({x, y, transform().position().z});
  // Reduced motion: the coins stand where they were earned and go as they would have landed, so the
  // booking and the callback keep their times.
  const bool still = popup_motion::ReducedMotion(world());
  coin.transform().SetLocalScale(glm::vec3(still ? 1.0f : 0.0f));
  coin.SetName(std::to_string(index + 1));
  const engine::Ref<engine::GameObject> coinRef(coin);
  engine::tween::Scale(coin.transform(), 1.0f, kPopSeconds)
      .SetEase(still ? engine::Ease::Linear : engine::Ease::OutBack)
      .SetDelay(index * kPopStagger)
      .OnComplete(*this, [this, coinRef, index, coinAdd, callback, still] {
        engine::GameObject* flying = coinRef.Get();
        engine::Transform* icon = coinImg.Get();
        if (!flying) return;
        const glm::vec3 target = icon && !still ? icon->position() : flying->transform().position();
        engine::tween::Move(flying->transform(), target, kFlySeconds)
            .SetDelay(kFlyDelay)
            .OnComplete(*this, [this, coinRef, index, coinAdd, callback] {
              if (engine::GameObject* landed = coinRef.Get()) LandCoin(*landed, index, coinAdd, callback);
            });
      });
}

void EconomyMenu::LandCoin(engine::GameObject& coin, int index, int coinAdd,
                           const engine::OwnedCallback<>& callback) {
  Sounds().PlaySound(SoundId::Coin);
  ObjectPool::Recycle(coin);
  if (index == 0 && !StartRoutine(EffectCoinMoneyPanel(coinAdd))) Book(coinAdd);
  if (index == kFlyingCoins - 1) callback();
}

// The wallet is UI (screen pixels) and the burst lives in the world: it goes where the icon is on screen.
void EconomyMenu::PlayCoinVfx() {
  engine::ParticleEffect* burst = coin_vfx.Get();
  if (!burst) return;
  const engine::Transform* icon = coinImg.Get();
  const engine::Camera* camera = engine::Camera::Main();
  if (icon && camera) {
    const glm::vec3 screen = icon->position();
    const glm::vec3 world =
        camera->ScreenToWorldPoint({screen.x, screen.y, -camera->transform().position().z});
    burst->transform().SetPosition({world.x, world.y, -1.0f});  // in front of the shop
  }
  burst->Play();
}

int EconomyMenu::Book(int coinAdd) {
  UserConfig& progress = UserConfig::Instance();
  if (coinAdd > 0) progress.SetTotalEarn(progress.TotalEarn() + coinAdd);
  if (coinAdd < 0) progress.SetTotalSpend(progress.TotalSpend() - coinAdd);
  const int before = progress.Coin();
  if (coinAdd != 0) progress.SetCoin(before + coinAdd);
  return before;
}

engine::Routine EconomyMenu::EffectCoinMoneyPanel(int coinAdd) {
  const int amount = std::abs(coinAdd);
  if (coinAdd >= 1) PlayCoinVfx();
  int shown = Book(coinAdd);
  if (amount == 0) co_return;
  ++runningCounters;
  const int steps = amount > 9 ? kCountSteps : amount;
  const int step = amount > 9 ? coinAdd / kCountSteps : (coinAdd > 0 ? 1 : -1);
  for (int i = 1; i <= steps; ++i) {
    co_await engine::Wait(kCountStep);
    shown += (amount > 9 && i == steps) ? coinAdd - (kCountSteps - 1) * step : step;
    SetCoinTxt(shown);
  }
  // Each run counts from the total it read; the last one to finish shows what is stored, so a short
  // booking that ends before a longer one cannot leave the counter below the sum.
  if (--runningCounters == 0) SetCoinTxt(UserConfig::Instance().Coin());
}

}  // namespace dm
