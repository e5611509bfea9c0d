/*
 * Tracks what is inside the cup through trigger reports and turns it into a percentage. Entering
 * particles and toppings go into two lists, and leaving takes them out until Resize freezes the
 * contents for the end of the drink. Match then judges the liquid by its colour distance and
 * particle count, and the toppings by their ids. ResetAll empties the lists and lifts the freeze
 * for the next drink.
 */
#include "drink/fluid_holder.h"

#include <algorithm>
#include <cmath>

#include "core/level/ingame_manager.h"
#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink/topping.h"
#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/scene/game_object.h"
#include "fluid/metaball_particle_class.h"

namespace dm {
namespace {

constexpr std::string_view kLogModule = "drink";

// Tutorial hints raised by the liquid in the cup.
constexpr int kPourTutorialLevel = 1;
constexpr std::size_t kPourTutorialParticles = 90;
constexpr glm::vec2 kPourTutorialPointer{446.0f, -198.0f};
constexpr int kMixTutorialLevel = 3;
constexpr int kMixTutorialFirstColour = 1;
constexpr int kMixTutorialSecondColour = 2;
constexpr int kMixTutorialParticles = 15;
constexpr glm::vec2 kMixTutorialPointer{138.0f, -608.0f};
constexpr std::size_t kReservedParticles = 400;
constexpr std::size_t kReservedToppings = 32;

// The id of a layer when all its toppings agree on average on a whole id, else 0.
float LayerId(const std::vector<engine::Ref<Topping>>& toppings, eTypeTopping layer) {
  // Ids 2 and 2 sum to 4 over 2 toppings and give 2; ids 1 and 2 sum to 3, which leaves a
  // remainder, and give 0. An empty layer gives 0 too, which also avoids dividing by zero.
  int sum = 0;
  int count = 0;
  for (const auto& listed : toppings) {
    const Topping* topping = listed.Get();
    if (!topping || topping->eTypeTopping != layer) continue;
    sum += topping->ID;
    ++count;
  }
  if (count == 0 || sum % count != 0) return 0.0f;
  return static_cast<float>(sum / count);
}

// 100 when the measured layer is the target's, falling by 1 / ratio per id of difference.
float LayerMatch(float measured, float target, float ratio) {
  // With a ratio of 0.01 one id of difference costs 1 / 0.01 = 100 points, so whole ids either
  // match fully or score 0.
  return std::clamp(100.0f - std::abs(measured - target) / ratio, 0.0f, 100.0f);
}

template <class T>
void EraseFirst(std::vector<engine::Ref<T>>& list, const T& item) {
  // Removes one entry at most and keeps the order of the rest; an item that is not listed changes
  // nothing.
  const auto found =
      std::find_if(list.begin(), list.end(), [&item](const auto& ref) { return ref.Get() == &item; });
  if (found != list.end()) list.erase(found);
}

}  // namespace

void FluidHolder::Awake() {
  // Both lists may still grow past this room; it is no limit.
  waterBalls.reserve(kReservedParticles);
  toppings.reserve(kReservedToppings);
}

void FluidHolder::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& entering = other.gameObject();
  if (MetaballParticleClass* particle = entering.GetComponent<MetaballParticleClass>()) {
    waterBalls.emplace_back(*particle);
    CheckTutorial();
  }
  if (Topping* topping = entering.GetComponent<Topping>()) toppings.emplace_back(*topping);
}

void FluidHolder::OnTriggerExit2D(engine::Collider2D& other) {
  // Frozen contents stop being simulated, which reads as leaving; they stay counted until the reset.
  if (frozen) return;
  engine::GameObject& leaving = other.gameObject();
  if (const MetaballParticleClass* particle = leaving.GetComponent<MetaballParticleClass>()) {
    EraseFirst(waterBalls, *particle);
  }
  if (const Topping* topping = leaving.GetComponent<Topping>()) EraseFirst(toppings, *topping);
}

void FluidHolder::CheckTutorial() {
  const IngameManager* manager = ingame.Get();
  InLevelScreen* screen = manager ? manager->ingameMenu.Get() : nullptr;
  if (!screen) return;
  const int level = UserConfig::Instance().CurLevel();
  if (level == kPourTutorialLevel) {
    // This runs on every particle that enters, so the same state is set again for each one from
    // the 90th on.
    if (waterBalls.size() >= kPourTutorialParticles) screen->SetStateTutorial(1, kPourTutorialPointer);
  } else if (level == kMixTutorialLevel && screen->StateTut() == 0) {
    // The hint needs at least 15 particles of the first colour and none of the second; one
    // particle of the second is enough to hold it back.
    int firstColour = 0;
    bool secondColour = false;
    for (const auto& listed : waterBalls) {
      const MetaballParticleClass* particle = listed.Get();
      if (!particle) continue;
      firstColour += particle->ID == kMixTutorialFirstColour ? 1 : 0;
      secondColour = secondColour || particle->ID == kMixTutorialSecondColour;
    }
    if (firstColour >= kMixTutorialParticles && !secondColour)
      screen->SetStateTutorial(1, kMixTutorialPointer);
  }
}

Score FluidHolder::CalculateScore() const {
  // Match uses just the two topping values of this score and judges the liquid by colour instead.
  // Ten particles of id 1 and ten of id 2 would give a mean of 1.5 here.
  float idSum = 0.0f;
  int counted = 0;
  for (const auto& listed : waterBalls) {
    if (const MetaballParticleClass* particle = listed.Get()) {
      idSum += static_cast<float>(particle->ID);
      ++counted;
    }
  }
  // An empty cup has no mean colour; 0 stands in, as nothing decides on it.
  const float water = counted > 0 ? idSum / static_cast<float>(counted) : 0.0f;
  return {water, LayerId(toppings, eTypeTopping::Top), LayerId(toppings, eTypeTopping::Bottom)};
}

float FluidHolder::Match(const Score& target) const {
  const Score score = CalculateScore();
  // Without the level's manager there is no target to compare with: the colour counts as matched.
  const IngameManager* manager = IngameManager::Existing();
  const float distance =
      manager ? IngameManager::GetColorDistance(manager->targetColor, manager->currentColor) : 0.0f;
  // A distance of 47 costs 47 / 2.35 = 20 points, leaving 80 for the liquid.
  const float distancePenalty = distance / kDistanceDivisor;
  // The count is the list's size. Below kMinParticles the colour no longer matters and the flat
  // score applies.
  const float water = waterBalls.size() >= kMinParticles ? 100.0f - distancePenalty : kShortWaterScore;
  engine::log::Info(kLogModule, "{} va {}", distance, distancePenalty);
  const float top = LayerMatch(score.scoreToppingTop, target.scoreToppingTop, ratioWater);
  const float bottom = LayerMatch(score.scoreToppingBottom, target.scoreToppingBottom, ratioWater);
  float result = water;
  // A wrong layer costs a flat 25 points however far off its id is: a liquid score of 80 becomes
  // 55 with one wrong layer and 30 with two. A short pour with two wrong layers reaches 30 - 50 =
  // -20, which the return raises to 0.
  if (bottom < 100.0f) result -= kLayerPenalty;
  if (top < 100.0f) result -= kLayerPenalty;
  engine::log::Info(kLogModule, "{}", result);
  return result > 0.0f ? result : 0.0f;
}

void FluidHolder::Resize(float /*ratio*/, float /*duration*/) {
  // Set before any body is switched off, because the exit reports this causes would otherwise
  // erase entries from the lists walked below.
  frozen = true;
  engine::Transform* cupTF = nullptr;
  const IngameManager* manager = IngameManager::Existing();
  // Without a cup the contents keep their parents but still stop being simulated.
  if (Cup* cup = manager ? manager->cup.Get() : nullptr) cupTF = &cup->transform();
  auto freeze = [cupTF](engine::GameObject& object, engine::Rigidbody2D* body) {
    if (cupTF) object.transform().SetParent(cupTF, true);
    if (body) body->SetSimulated(false);
  };
  for (const auto& listed : waterBalls) {
    if (MetaballParticleClass* particle = listed.Get()) freeze(particle->gameObject(), particle->rb());
  }
  for (const auto& listed : toppings) {
    if (Topping* topping = listed.Get()) {
      freeze(topping->gameObject(), topping->gameObject().GetComponent<engine::Rigidbody2D>());
    }
  }
}

void FluidHolder::ResetAll() {
  waterBalls.clear();
  toppings.clear();
  frozen = false;
}

}  // namespace dm
