#include "fluid/render/blob_look.h"

#include <array>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace dm {
namespace {

constexpr std::string_view kBlobSprite = "Fluid/Blob";
constexpr std::string_view kBlobShader = "blob";
constexpr engine::ShaderProperty kUvRect = engine::Shader::PropertyId("_UvRect");
constexpr std::array<std::string_view, 1> kPointDefines{"BLOB_POINTS"};

std::shared_ptr<engine::Material> PointVariant(engine::RenderSystem& render) {
  std::shared_ptr<engine::Shader> shader = render.shaders().Get(kBlobShader, kPointDefines);
  if (!shader) return nullptr;
  auto points = std::make_shared<engine::Material>(std::move(shader), "blob points");
  points->SetBlendMode(engine::BlendMode::Premultiplied);
  return points;
}

}  // namespace

std::shared_ptr<engine::Material> BlobMaterial(engine::RenderSystem& render) {
  std::shared_ptr<engine::Material> material = render.SharedMaterial(kBlobShader);
  if (!material) return nullptr;
  material->SetBlendMode(engine::BlendMode::Premultiplied);
  // A round blob, the same turned or flipped: each is drawn as one point where the view allows.
  if (!material->pointVariant()) material->SetPointVariant(PointVariant(render));
  // The falloff is computed over the picture's own corners, wherever it sits in its texture.
  if (const auto blob = render.sprites().Get(kBlobSprite)) {
    material->SetColor(kUvRect, glm::vec4(blob->UvMin(), blob->UvMax()));
  }
  return material;
}

void ApplyBlobLook(engine::SpriteRenderer& renderer, engine::RenderSystem& render) {
  renderer.SetSprite(render.sprites().Get(kBlobSprite));
  renderer.SetMaterial(BlobMaterial(render));
}

}  // namespace dm
