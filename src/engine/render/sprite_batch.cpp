#include "engine/render/sprite_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/material.h"

namespace engine {
namespace {

constexpr std::size_t kInitialVertices = 4096;

void SetBlend(BlendMode mode) noexcept {
  switch (mode) {
    case BlendMode::Alpha:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
    case BlendMode::Premultiplied:
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      return;
    case BlendMode::Additive:
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
      return;
  }
}

void SetFloatIfPresent(const Shader& shader, ShaderProperty id, float value) noexcept {
  if (const ShaderUniform* uniform = shader.FindUniform(id)) glUniform1f(uniform->location, value);
}

// Room for several frames of a busy scene before a buffer needs new storage.
constexpr std::size_t kVertexStreamBytes = std::size_t{4} << 20;
constexpr std::size_t kIndexStreamBytes = std::size_t{2} << 20;

void PointVertexLayout(std::size_t base) noexcept {
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, color)));
}

}  // namespace

SpriteBatch::SpriteBatch(std::shared_ptr<const Shader> spriteShader)
    : defaultShader(std::move(spriteShader)),
      vertexArray(gl::VertexArray::Generate()),
      vertexBuffer(GL_ARRAY_BUFFER, kVertexStreamBytes),
      indexBuffer(GL_ELEMENT_ARRAY_BUFFER, kIndexStreamBytes) {
  constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
  whiteTexture = Texture2D::Create(1, 1, kWhite, TextureOrigin::Top, "white");

  glBindVertexArray(vertexArray.id());
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glBindVertexArray(0);

  vertices.reserve(kInitialVertices);
  indices.reserve(kInitialVertices * 3 / 2);
  batches.reserve(64);
}

void SpriteBatch::Begin() noexcept {
  vertices.clear();
  indices.clear();
  batches.clear();
}

void SpriteBatch::Add(GeometrySource& source) {
  sourceVertices.clear();
  sourceIndices.clear();
  source.AppendGeometry(sourceVertices, sourceIndices);
  if (sourceIndices.empty()) return;
  assert(std::all_of(sourceIndices.begin(), sourceIndices.end(),
                     [count = sourceVertices.size()](std::uint32_t index) { return index < count; }) &&
         "a geometry source emitted an index past its own vertices");

  const Material* material = source.material();
  const Texture2D* texture = source.texture();
  if (!texture) texture = whiteTexture.get();
  const BlendMode blend = source.blendMode();
  const auto firstIndex = static_cast<std::uint32_t>(indices.size());
  const auto base = static_cast<std::uint32_t>(vertices.size());

  vertices.insert(vertices.end(), sourceVertices.begin(), sourceVertices.end());
  for (const std::uint32_t index : sourceIndices) indices.push_back(base + index);

  const auto added = static_cast<std::uint32_t>(sourceIndices.size());
  if (!batches.empty()) {
    Batch& last = batches.back();
    if (last.texture == texture && last.material == material && last.blend == blend) {
      last.indexCount += added;
      return;
    }
  }
  batches.push_back({texture, material, blend, firstIndex, added});
}

std::size_t SpriteBatch::Upload() {
  const std::size_t vertexBase =
      vertexBuffer.Write(vertices.data(), vertices.size() * sizeof(SpriteVertex), sizeof(SpriteVertex));
  PointVertexLayout(vertexBase);  // while the vertex buffer is bound: the layout records it
  return indexBuffer.Write(indices.data(), indices.size() * sizeof(std::uint32_t), sizeof(std::uint32_t));
}

void SpriteBatch::BindShader(const Shader& shader, const BatchView& view) const noexcept {
  shader.Use();
  if (const ShaderUniform* uniform = shader.FindUniform(pipeline_property::kViewProjection)) {
    glUniformMatrix4fv(uniform->location, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  }
  if (const ShaderUniform* uniform = shader.FindUniform(pipeline_property::kTargetSize)) {
    glUniform2f(uniform->location, view.targetSize.x, view.targetSize.y);
  }
  if (const ShaderUniform* uniform = shader.FindUniform(pipeline_property::kMainTexture)) {
    glUniform1i(uniform->location, 0);
  }
  SetFloatIfPresent(shader, pipeline_property::kTime, view.time);
}

void SpriteBatch::Flush(const BatchView& view, RenderStats& stats) {
  if (batches.empty()) return;
  glBindVertexArray(vertexArray.id());
  const std::size_t indexBase = Upload();

  const Shader* boundShader = nullptr;
  const Material* appliedMaterial = nullptr;
  for (const Batch& batch : batches) {
    const Shader* shader =
        batch.material && batch.material->shader() ? batch.material->shader().get() : defaultShader.get();
    if (!shader) continue;
    if (shader != boundShader) {
      BindShader(*shader, view);
      boundShader = shader;
      appliedMaterial = nullptr;
    }
    if (batch.material && batch.material != appliedMaterial) {
      batch.material->Apply();
      appliedMaterial = batch.material;
    }
    SetBlend(batch.blend);
    SetFloatIfPresent(*shader, pipeline_property::kPremultiplyVertexColor,
                      batch.blend == BlendMode::Premultiplied ? 1.0f : 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch.texture->id());
    const std::size_t byteOffset = indexBase + std::size_t{batch.firstIndex} * sizeof(std::uint32_t);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(byteOffset));
    ++stats.drawCalls;
    stats.triangles += batch.indexCount / 3;
  }
  stats.vertices += vertices.size();
  glBindVertexArray(0);
}

}  // namespace engine
