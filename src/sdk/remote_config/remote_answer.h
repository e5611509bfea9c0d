#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sdk {

/// Deepest nesting an answer may have: the game's values are flat or a level list of small objects, and
/// copying or printing a value recurses once per level.
inline constexpr int kMaxRemoteAnswerDepth = 8;

/// Reads an answer body: a JSON object nested at most kMaxRemoteAnswerDepth deep. Only the members named in
/// `keptKeys` are kept (every member when it is empty). None, without throwing, for anything else.
[[nodiscard]] std::optional<nlohmann::json> ParseRemoteAnswer(std::string_view body,
                                                              std::span<const std::string> keptKeys);

}  // namespace sdk
