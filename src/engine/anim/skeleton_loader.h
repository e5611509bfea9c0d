#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/skeleton_data.h"

namespace engine::anim {

/// Finds the sprite for an attachment path at load time; may return null (drawing off, unknown path).
using SpriteResolver = std::function<std::shared_ptr<const Sprite>(std::string_view path)>;

/// What a load gave: the skeleton (null when its bones or slots are unusable) and one line per problem.
/// An animation with a bad key or an unknown bone or slot is left out; the rest of the file still loads.
struct SkeletonLoad {
  std::shared_ptr<const SkeletonData> data;
  std::vector<std::string> problems;
};

/// Reads a skeleton from JSON text; `source` names it in the problems.
///
///   {"name": "Door",
///    "bones": [{"name": "root"}, {"name": "leaf", "parent": "root", "x": -1.9, "y": 0, "rotation": 0,
///               "scaleX": 1, "scaleY": 1}],
///    "slots": [{"name": "leaf", "bone": "leaf", "attachment": "Door/Leaf", "color": [1, 1, 1, 1]}],
///    "animations": {"Open": {"duration": 0.5,
///       "bones": {"leaf": {"rotate": [{"time": 0, "angle": 0, "ease": "OutBack"}],
///                          "translate": [{"time": 0, "x": 0, "y": 0}], "scale": [{"time": 0, "x": 1, "y":
///                          1}]}},
///       "slots": {"leaf": {"color": [{"time": 0, "color": [1, 1, 1, 1]}],
///                          "attachment": [{"time": 0, "name": "Door/LeafOpen"}]}}}}}
///
/// Slots draw in list order, back to front. A key's "ease" (an easing name, or "Stepped") shapes the
/// curve to the next key; keys must come in time order. An attachment name of null hides the slot.
[[nodiscard]] SkeletonLoad ParseSkeleton(std::string_view json, std::string_view source,
                                         const SpriteResolver& sprites);

/// Reads the skeleton file `path`; a missing or unreadable file is one problem and no data.
[[nodiscard]] SkeletonLoad LoadSkeletonFile(const std::filesystem::path& path, const SpriteResolver& sprites);

}  // namespace engine::anim
