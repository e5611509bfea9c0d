#pragma once

namespace dm {

/// Names of the game's event-bus events; each constant reads like its text.
struct EventVariables {
  static constexpr const char* LoadLevel = "LoadLevel";
  static constexpr const char* RecycleLevel = "RecycleLevel";
  static constexpr const char* ChangeMusic = "ChangeMusic";
  static constexpr const char* ChangeSkin = "ChangeSkin";
  static constexpr const char* SpendCoin = "SpendCoin";
  static constexpr const char* EndGame = "EndGame";
  static constexpr const char* CoverCup = "CoverCup";
};

}  // namespace dm
