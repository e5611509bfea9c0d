#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dm {

/// Every effect clip the game plays, in the order of kSoundNames.
enum class SoundId : std::uint8_t {
  Button,
  Coin,
  GetReward,
  RateStar,
  Win,
  Lose,
  FillWater,
  Shake,
  Drinking,
  ToppingTop,
  ToppingBottom,
  Knocking,
  OpenDoor,
  CloseDoor,
  CatTalk,
  Talking,
  Burp,
  Confetti,
  CatCry,
  MonsterRoar,
};
inline constexpr std::size_t kSoundCount = 20;

/// The clip name of each SoundId; the build synthesises one WAV per name and reads this list
/// (tools/CMakeLists.txt), so a sound is added here and nowhere else.
inline constexpr std::array<std::string_view, kSoundCount> kSoundNames = {
    "Button",  "Coin",     "GetReward",  "RateStar",      "Win",      "Lose",       "FillWater",
    "Shake",   "Drinking", "ToppingTop", "ToppingBottom", "Knocking", "OpenDoor",   "CloseDoor",
    "CatTalk", "Talking",  "Burp",       "Confetti",      "CatCry",   "MonsterRoar"};

/// The clip name of `id`.
[[nodiscard]] constexpr std::string_view SoundName(SoundId id) noexcept {
  return kSoundNames[static_cast<std::size_t>(id)];
}

/// The id of a clip name given by data; nothing for a name the game does not have.
[[nodiscard]] constexpr std::optional<SoundId> SoundIdNamed(std::string_view name) noexcept {
  for (std::size_t i = 0; i < kSoundCount; ++i) {
    if (kSoundNames[i] == name) return static_cast<SoundId>(i);
  }
  return std::nullopt;
}

static_assert(SoundName(SoundId::MonsterRoar) == "MonsterRoar", "kSoundNames follows the SoundId order");

}  // namespace dm
