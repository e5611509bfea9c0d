/*
 * Loads a skeleton on its first request and answers later ones from the map.
 */
#include "engine/anim/skeleton_library.h"

#include "engine/anim/skeleton_loader.h"
#include "engine/core/log.h"
#include "engine/render/sprite_registry.h"

namespace engine::anim {

SkeletonLibrary::SkeletonLibrary(std::filesystem::path folder, SpriteRegistry* sprites)
    : skeletonsFolder(std::move(folder)), spriteRegistry(sprites) {}

std::shared_ptr<const SkeletonData> SkeletonLibrary::Get(std::string_view name) {
  if (const auto found = loaded.find(name); found != loaded.end()) return found->second;
  SpriteResolver resolve;
  // Without a registry the resolver stays empty, which the loader takes as a request for null
  // sprites.
  if (spriteRegistry) resolve = [this](std::string_view path) { return spriteRegistry->Get(path); };
  SkeletonLoad load = LoadSkeletonFile(skeletonsFolder / (std::string(name) + ".json"), resolve);
  for (const std::string& problem : load.problems) log::Warn("anim", "{}", problem);
  // A failed load is stored as null too, so the file is not read or its problems logged again.
  return loaded.emplace(std::string(name), std::move(load.data)).first->second;
}

}  // namespace engine::anim
