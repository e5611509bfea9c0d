#pragma once

#include <array>

namespace dm {

/// Every effect clip the game plays by name; the build synthesises one WAV per name.
inline constexpr std::array<const char*, 20> kSoundNames = {
    "Button",  "Coin",     "GetReward",  "RateStar",      "Win",      "Lose",       "FillWater",
    "Shake",   "Drinking", "ToppingTop", "ToppingBottom", "Knocking", "OpenDoor",   "CloseDoor",
    "CatTalk", "Talking",  "Burp",       "Confetti",      "CatCry",   "MonsterRoar"};

}  // namespace dm
