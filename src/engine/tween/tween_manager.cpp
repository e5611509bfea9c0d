/*
 * Owns the tweens in a list sorted by id and moves them on with each Advance. Ending a tween only
 * marks it dead; the outermost Advance erases the marked ones after its loop, so callbacks can
 * create or kill tweens while the list is walked. Step turns elapsed time into eased progress, and
 * Finish is the shared ending for tweens that run out and for kills that ask for completion.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/world.h"

namespace engine {

TweenManager::TweenManager(World& owner) : world(owner) {}

TweenManager::~TweenManager() = default;

Tween& TweenManager::Create(Object& target, double duration, Tween::Begin begin, Tween::Apply apply) {
  auto tween = std::make_unique<Tween>();
  tween->id = nextId++;
  tween->target = target;
  tween->duration = std::max(duration, 0.0);
  tween->begin = std::move(begin);
  tween->apply = std::move(apply);
  // Advance skips the tween while this frame lasts, so it does not consume time from before it
  // existed.
  tween->createdFrame = world.time().frameCount;
  // The tween has its own allocation, so this reference outlives growth of the list.
  Tween& created = *tween;
  tweens.push_back(std::move(tween));
  return created;
}

// The binary search relies on ids rising in list order. A dead tween is still found until it is
// erased, so callers test dead themselves.
Tween* TweenManager::Find(std::uint64_t id) const noexcept {
  const auto at =
      std::lower_bound(tweens.begin(), tweens.end(), id,
                       [](const auto& tween, std::uint64_t wanted) { return tween->id < wanted; });
  return at != tweens.end() && (*at)->id == id ? at->get() : nullptr;
}

float TweenManager::FinalProgress(const Tween& tween) noexcept {
  // An even number of Yoyo cycles ends on a backward one, so two loops finish at the start value.
  if (tween.loopType == LoopType::Yoyo && tween.loops > 0 && tween.loops % 2 == 0) return 0.0f;
  return 1.0f;
}

void TweenManager::Finish(Tween& tween) {
  // Completing a tween during its delay must still read the start value before apply writes.
  if (!tween.begun) {
    tween.begun = true;
    if (tween.begin) tween.begin();
  }
  if (tween.apply) tween.apply(Evaluate(tween.ease, FinalProgress(tween)));
  tween.dead = true;
  // Taken out first, so it runs once even if the action kills or completes this tween again.
  const OwnedCallback<> action = std::exchange(tween.onComplete, {});
  action();
}

int TweenManager::Kill(const Object& target, bool complete) {
  int killed = 0;
  // Indexes and rereads the size because Finish runs callbacks that may append and move the list's
  // storage; tweens they add are visited too.
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    Tween& tween = *tweens[i];
    if (tween.dead || tween.target.Id() != target.Id()) continue;
    ++killed;
    // Without a living target there is nothing to write to, so the tween just ends.
    if (complete && tween.target) {
      Finish(tween);
    } else {
      tween.dead = true;
    }
  }
  return killed;
}

void TweenManager::Kill(TweenHandle handle, bool complete) {
  Tween* tween = Find(handle.id);
  if (!tween || tween->dead) return;
  if (complete && tween->target) {
    Finish(*tween);
  } else {
    tween->dead = true;
  }
}

bool TweenManager::IsAlive(TweenHandle handle) const noexcept {
  const Tween* tween = Find(handle.id);
  return tween && !tween->dead;
}

int TweenManager::CountOn(const Object& target) const noexcept {
  return static_cast<int>(std::count_if(tweens.begin(), tweens.end(), [&](const auto& tween) {
    return !tween->dead && tween->target.Id() == target.Id();
  }));
}

std::size_t TweenManager::AliveCount() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(tweens.begin(), tweens.end(), [](const auto& tween) { return !tween->dead; }));
}

void TweenManager::Clear() {
  // Destroys tweens at once instead of marking them, so it belongs outside Advance, whose loop
  // holds a count and references.
  tweens.clear();
}

void TweenManager::OnTargetDestroyed(ObjectId target) {
  for (auto& tween : tweens) {
    if (tween->target.Id() == target) tween->dead = true;
  }
}

void TweenManager::Step(Tween& tween, double dt) {
  tween.elapsed += dt;
  const double active = tween.elapsed - tween.delay;
  if (active + kTimeEpsilon < 0.0) return;
  if (!tween.begun) {
    tween.begun = true;
    if (tween.begin) tween.begin();
  }
  const double cycle = tween.duration;
  // A zero duration finishes on the first active step, even with endless loops, and never reaches
  // the divisions below. Three loops of 0.5 seconds finish at 1.5.
  if (cycle <= 0.0 || (tween.loops > 0 && active + kTimeEpsilon >= cycle * tween.loops)) {
    Finish(tween);
    return;
  }
  const double cycleIndex = std::floor(active / cycle);
  float progress = static_cast<float>((active - cycleIndex * cycle) / cycle);
  // With a duration of 2 and 3.5 active seconds the cycle index is 1 and progress 0.75, which Yoyo
  // turns into 0.25.
  if (tween.loopType == LoopType::Yoyo && static_cast<std::int64_t>(cycleIndex) % 2 == 1) {
    progress = 1.0f - progress;
  }
  if (tween.apply) tween.apply(Evaluate(tween.ease, progress));
}

void TweenManager::Advance() {
  const Time& clock = world.time();
  // Counts nested calls, since erasing in an inner one would shift entries under the outer loop.
  ++walking;
  // Fixed before the loop, so tweens appended by callbacks wait for a later call.
  const std::size_t count = tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    Tween& tween = *tweens[i];
    if (tween.dead || tween.createdFrame == clock.frameCount) continue;
    if (!tween.target) {
      tween.dead = true;
      continue;
    }
    Step(tween, tween.unscaled ? clock.unscaledDeltaTime : clock.deltaTime);
  }
  --walking;
  // Erasing keeps the order of the remaining tweens, which Find needs.
  if (walking == 0) std::erase_if(tweens, [](const auto& tween) { return tween->dead; });
}

}  // namespace engine
