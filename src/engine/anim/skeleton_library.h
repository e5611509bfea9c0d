#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/skeleton_data.h"

namespace engine {
class SpriteRegistry;
}

namespace engine::anim {

/// The skeletons shipped in one folder (<folder>/<name>.json), each read once and shared by its players.
/// A world service: the app adds it; scene builders find it with world.services().Find<SkeletonLibrary>().
class SkeletonLibrary {
 public:
  /// `sprites` resolves attachments; null (no drawing) loads the skeletons without pictures.
  SkeletonLibrary(std::filesystem::path folder, SpriteRegistry* sprites);

  /// The skeleton `name`; null when its file is missing or unusable. Each problem is logged once, on the
  /// first request; an animation with bad keys is left out and the rest of the skeleton still plays.
  [[nodiscard]] std::shared_ptr<const SkeletonData> Get(std::string_view name);

 private:
  std::filesystem::path skeletonsFolder;
  SpriteRegistry* spriteRegistry;
  std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> loaded;  // null for failed names
};

}  // namespace engine::anim
