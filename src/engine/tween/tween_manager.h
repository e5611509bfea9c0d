#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class World;

/// Advances every tween once per frame, after the frame's routines. A tween starts advancing on the
/// frame after the one that created it, so a 0.25 s tween at 60 fps ends 15 frames later.
class TweenManager {
 public:
  explicit TweenManager(World& world);
  ~TweenManager();

  /// New tween on `target` lasting `duration` seconds; it dies silently with its target.
  Tween& Create(Object& target, double duration, Tween::Begin begin, Tween::Apply apply);
  /// Ends every tween on `target`; with `complete` each jumps to its end and runs its OnComplete.
  int Kill(const Object& target, bool complete = false);
  void Kill(TweenHandle handle, bool complete = false);
  [[nodiscard]] bool IsAlive(TweenHandle handle) const noexcept;
  [[nodiscard]] int CountOn(const Object& target) const noexcept;
  [[nodiscard]] std::size_t AliveCount() const noexcept;
  void Clear();

  // Frame-loop and lifecycle hooks.
  void Advance();
  void OnTargetDestroyed(ObjectId target);

 private:
  void Step(Tween& tween, double dt);
  void Finish(Tween& tween);
  [[nodiscard]] static float FinalProgress(const Tween& tween) noexcept;
  [[nodiscard]] Tween* Find(std::uint64_t id) const noexcept;

  World& world;
  std::vector<std::unique_ptr<Tween>> tweens;
  std::uint64_t nextId = 1;
  int walking = 0;
};

}  // namespace engine
