#pragma once

namespace engine {

/// A subsystem plugged into the frame loop (physics, rendering, input); the World does not own it.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  /// Start of the frame, before any fixed step (input events arrive here).
  virtual void BeginFrame() {}
  /// One fixed step of `dt` seconds, after every FixedUpdate of that step.
  virtual void FixedStep(float /*dt*/) {}
  /// After the fixed step: deliver contact and trigger callbacks.
  virtual void AfterFixedStep() {}
  /// Draw the frame, after LateUpdate.
  virtual void Render() {}
};

}  // namespace engine
