#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class World;
class Component;
class GameObject;

/// Runs routines and delayed calls at their points of the frame, in the order they were started.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& world);
  ~RoutineScheduler();

  /// Starts `routine` for `owner`, running it to its first wait before returning.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  [[nodiscard]] bool IsRunning(RoutineHandle handle) const noexcept;
  /// Calls `action` after `delay` seconds of game time, then every `repeat` seconds when repeat > 0.
  RoutineHandle Invoke(Component& owner, std::function<void()> action, double delay, double repeat = 0.0);
  void CancelInvokes(const Component& owner);
  [[nodiscard]] bool IsInvoking(const Component& owner) const noexcept;

  /// Ends every routine (not delayed call) of the components of `object`: it was deactivated.
  void StopRoutinesOf(const GameObject& object);
  /// Ends every routine of `owner`, and its delayed calls too when asked (it is being destroyed).
  void StopRoutinesOf(const Component& owner, bool alsoInvokes = true);
  [[nodiscard]] std::size_t RunningCount() const noexcept;
  void Clear();

  // Frame-loop points.
  void ResumeFrame();
  void ResumeAfterFixedStep();
  void ResumeEndOfFrame();

  // Used by Routine's awaiter.
  bool StartChild(Routine::Handle parent, Routine::Handle child);

 private:
  struct Entry;
  Entry* Find(std::uint64_t id) const noexcept;
  void Arm(Entry& entry);
  void Resume(Entry& entry);
  void Finish(Entry& entry);
  void Kill(Entry& entry);
  [[nodiscard]] bool IsDue(const Entry& entry, WaitKind point) const;
  void RunPoint(WaitKind point);
  void Sweep();

  World& world;
  std::vector<std::unique_ptr<Entry>> entries;
  std::uint64_t nextId = 1;
  std::uint64_t pass = 0;
  int walking = 0;
  std::int64_t physicsSteps = 0;  // physics steps done; FixedStep waits count against it
  bool inEndOfFrame = false;
};

}  // namespace engine
