#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace engine {

// clang-format off
/// Easing curves; after Linear they come in families of three (In, Out, InOut) in this order.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

/// Number of Ease values.
inline constexpr std::size_t kEaseCount = static_cast<std::size_t>(Ease::InOutBounce) + 1;

/// Eased progress for t clamped to [0, 1] (NaN counts as 0); exactly 0 at 0 and 1 at 1 for every curve.
[[nodiscard]] float Evaluate(Ease ease, float t) noexcept;

/// The enumerator's name, for example "OutBack".
[[nodiscard]] std::string_view EaseName(Ease ease) noexcept;

/// Parses an enumerator's exact name as written in data files; nullopt for anything else.
[[nodiscard]] std::optional<Ease> EaseFromName(std::string_view name) noexcept;

}  // namespace engine
