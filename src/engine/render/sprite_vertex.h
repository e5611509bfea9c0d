#pragma once

#include <glm/glm.hpp>

namespace engine {

/// One corner of a batched quad or strip: world position, texture coordinate, straight-alpha colour.
/// Every geometry producer (sprites, text, trails, particles) emits these for the one sprite pipeline.
struct SpriteVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 color{1.0f};
};

/// How a batch is blended over what is already drawn.
enum class BlendMode : unsigned char { Alpha, Premultiplied, Additive };

}  // namespace engine
