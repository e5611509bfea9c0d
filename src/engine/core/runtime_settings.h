#pragma once

namespace engine {

/// Process-wide settings that start-up chooses and the app's frame loop applies: how many frames a
/// second it aims for and whether the display may go to sleep. A World service.
struct RuntimeSettings {
  static constexpr int kNeverSleep = -1;     ///< sleepTimeout: keep the display awake (screen saver off)
  static constexpr int kSystemSetting = -2;  ///< sleepTimeout: the desktop decides

  int targetFrameRate = 60;  ///< frames per second the loop is paced to; <= 0 keeps the last valid one
  int sleepTimeout = kSystemSetting;
};

}  // namespace engine
