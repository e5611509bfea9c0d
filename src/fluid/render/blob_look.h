#pragma once

#include <memory>

namespace engine {
class Material;
class RenderSystem;
class SpriteRenderer;
}  // namespace engine

namespace dm {

/// Gives a liquid particle's sprite renderer the blob picture ("Fluid/Blob") and the one material every
/// particle shares, which draws the blob's falloff without reading the picture and blends it premultiplied.
/// All particles thus still batch into one draw.
void ApplyBlobLook(engine::SpriteRenderer& renderer, engine::RenderSystem& render);

/// That shared material, set up for the blob picture; null when its shader does not build.
[[nodiscard]] std::shared_ptr<engine::Material> BlobMaterial(engine::RenderSystem& render);

}  // namespace dm
