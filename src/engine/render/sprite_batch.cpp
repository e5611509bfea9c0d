/*
 * Gathers one view's geometry on the CPU and draws it with as few GL calls as its order allows.
 * Begin empties the lists, Add pulls one source's geometry and extends the last batch or opens a
 * new one, and Flush uploads both lists once and walks the batches in order. Batches hold plain
 * pointers to textures and materials, so these must outlive the Flush. The constructor and Flush
 * issue GL commands and need a current context.
 */
#include "engine/render/sprite_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/material.h"

namespace engine {
namespace {

constexpr std::size_t kInitialVertices = 4096;

void SetBlend(BlendMode mode) noexcept {
  switch (mode) {
    case BlendMode::Alpha:
      // Separate factors keep the target's alpha a coverage value: a source alpha of 0.5 over a
      // stored 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA in the alpha slot would give
      // 0.5.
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

// `base` is the byte offset of this upload in the vertex buffer. Putting it in the attribute
// pointers lets the indices count from 0 in every upload. The attribute numbers 0 to 2 must match
// those the constructor enables.
void PointVertexLayout(std::size_t base) noexcept {
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  const auto at = [base](std::size_t field) { return reinterpret_cast<const void*>(base + field); };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, color)));
}

// A point saves setting up two triangles, which is what small blobs cost; a big one costs its pixels, and
// on the software rasteriser those go slower as a point (a 170-pixel blob by a fifth) than as two triangles.
constexpr float kLargestPointWorthIt = 64.0f;

// Pixels across the largest sprite drawn as a point: the driver's largest point, at most the size worth it;
// 1 (no point sprites) when the driver does not say.
float LargestPointSize() noexcept {
  std::array<GLfloat, 2> range{1.0f, 1.0f};
  glGetFloatv(epoxy_is_desktop_gl() ? GL_POINT_SIZE_RANGE : GL_ALIASED_POINT_SIZE_RANGE, range.data());
  if (glGetError() != GL_NO_ERROR) return 1.0f;
  return std::min(range[1], kLargestPointWorthIt);
}

// Divides by w, maps -1..1 to 0..1 and scales to pixels: x = 0.5 after the divide on an 800-pixel
// target gives (0.25 + 0.5) * 800 = 600.
glm::vec2 ToPixels(const glm::mat4& viewProjection, glm::vec2 targetSize, const glm::vec3& world) noexcept {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
  return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * targetSize;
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

  largestPointSize = LargestPointSize();

  vertices.reserve(kInitialVertices);
  // A quad has 4 vertices and 6 indices, so 4096 vertices are 1024 quads and need 6144 indices.
  indices.reserve(kInitialVertices * 3 / 2);
  batches.reserve(64);
}

void SpriteBatch::Begin() noexcept {
  vertices.clear();
  indices.clear();
  batches.clear();
  pointsAllowed = false;
}

void SpriteBatch::Begin(const BatchView& view) noexcept {
  Begin();
  pointView = view;
  // Must follow the plain Begin, which switches points off.
  pointsAllowed = largestPointSize > 1.0f;
}

// One colour on a square in the view, as a sprite is drawn, small enough for the driver's points.
bool SpriteBatch::AsPoint(SpriteVertex& point) const noexcept {
  if (sourceVertices.size() != 4 || sourceIndices.size() != 6) return false;
  const glm::mat4& viewProjection = pointView.viewProjection;
  const glm::vec2 target = pointView.targetSize;
  const glm::vec2 corner0 = ToPixels(viewProjection, target, sourceVertices[0].position);
  const float side = glm::distance(corner0, ToPixels(viewProjection, target, sourceVertices[1].position));
  const float nextSide = glm::distance(ToPixels(viewProjection, target, sourceVertices[1].position),
                                       ToPixels(viewProjection, target, sourceVertices[2].position));
  // Written as !(side >= 1) so that a NaN from the projection is refused too. The two sides may
  // differ by a thousandth: at 40 pixels that is 0.04.
  if (!(side >= 1.0f) || side > largestPointSize || std::abs(side - nextSide) > side * 1e-3f) return false;
  glm::vec3 centre(0.0f);
  for (const SpriteVertex& corner : sourceVertices) {
    if (corner.color != sourceVertices[0].color) return false;
    centre += corner.position * 0.25f;
  }
  // uv.x carries the side in pixels instead of a texture coordinate; Add reads it back for the
  // batch's largest point.
  point = {centre, {side, 0.0f}, sourceVertices[0].color};
  return true;
}

// Runs before the caller adds its indices, since the list's present size becomes firstIndex.
// Looking at the last batch alone keeps the draw order: quads with textures A, A, B, A give three
// batches with firstIndex 0, 12, 18 and counts 12, 6, 6.
void SpriteBatch::Append(const Texture2D* texture, const Material* material, BlendMode blend, bool points,
                         float size) {
  const auto firstIndex = static_cast<std::uint32_t>(indices.size());
  const auto added = static_cast<std::uint32_t>(points ? 1 : sourceIndices.size());
  if (!batches.empty()) {
    Batch& last = batches.back();
    if (last.texture == texture && last.material == material && last.blend == blend &&
        last.points == points) {
      last.indexCount += added;
      last.largestPoint = std::max(last.largestPoint, size);
      return;
    }
  }
  batches.push_back({texture, material, blend, points, size, firstIndex, added});
}

void SpriteBatch::Add(GeometrySource& source) {
  sourceVertices.clear();
  sourceIndices.clear();
  source.AppendGeometry(sourceVertices, sourceIndices);
  // Dropped before Append, so a source with nothing to draw does not split a run of matching
  // neighbours.
  if (sourceIndices.empty()) return;
  assert(std::all_of(sourceIndices.begin(), sourceIndices.end(),
                     [count = sourceVertices.size()](std::uint32_t index) { return index < count; }) &&
         "a geometry source emitted an index past its own vertices");

  const Material* material = source.material();
  const Texture2D* texture = source.texture();
  if (!texture) texture = whiteTexture.get();
  const BlendMode blend = source.blendMode();
  // Taken before the vertices go in: a source index of 2 with 8 vertices already listed becomes
  // 10.
  const auto base = static_cast<std::uint32_t>(vertices.size());

  SpriteVertex point;
  if (pointsAllowed && material && material->pointVariant() && AsPoint(point)) {
    Append(texture, material->pointVariant().get(), blend, true, point.uv.x);
    vertices.push_back(point);
    indices.push_back(base);
    return;
  }
  Append(texture, material, blend, false, 0.0f);
  vertices.insert(vertices.end(), sourceVertices.begin(), sourceVertices.end());
  for (const std::uint32_t index : sourceIndices) indices.push_back(base + index);
}

// Needs the vertex array bound: Write attaches the index buffer to whichever one is bound, and the
// attribute pointers are stored there as well.
std::size_t SpriteBatch::Upload() {
  const std::size_t vertexBase =
      vertexBuffer.Write(vertices.data(), vertices.size() * sizeof(SpriteVertex), sizeof(SpriteVertex));
  PointVertexLayout(vertexBase);  // while the vertex buffer is bound: the layout records it
  return indexBuffer.Write(indices.data(), indices.size() * sizeof(std::uint32_t), sizeof(std::uint32_t));
}

// Uniform values stay with the program, so Flush calls this when the shader changes and not for
// each batch. The sampler gets 0 to match the GL_TEXTURE0 unit that Flush binds to.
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

// A point is dropped whole once its centre leaves the view, though its square still reaches in: the view
// is widened by half the largest point on every side, with the projection shrunk to match, so every point
// that touches the target is drawn and lands on the same pixels; the target's own bounds cut the rest.
void SpriteBatch::DrawPoints(const Shader& shader, const Batch& batch, const BatchView& view,
                             std::size_t byteOffset) const {
  const glm::ivec2 target(view.targetSize);
  // With a largest point of 41 pixels the margin is 21 + 1 = 22, so an 800-pixel width becomes
  // 844. A centre on the right edge, x = 1, shrinks to 800/844 and lands at (800/844 * 0.5 + 0.5)
  // * 844 - 22 = 800, as it would unwidened.
  const int margin = static_cast<int>(std::ceil(batch.largestPoint * 0.5f)) + 1;
  const glm::vec2 widened(target + 2 * margin);
  const glm::mat4 shrink = glm::scale(glm::mat4(1.0f), glm::vec3(view.targetSize / widened, 1.0f));
  const ShaderUniform* viewProjection = shader.FindUniform(pipeline_property::kViewProjection);
  if (viewProjection) {
    glUniformMatrix4fv(viewProjection->location, 1, GL_FALSE, glm::value_ptr(shrink * view.viewProjection));
  }
  if (epoxy_is_desktop_gl()) glEnable(GL_PROGRAM_POINT_SIZE);  // always on in GLES
  glViewport(-margin, -margin, target.x + 2 * margin, target.y + 2 * margin);
  glDrawElements(GL_POINTS, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(byteOffset));
  // The next batch may use the same shader, and Flush would then not call BindShader again, so the
  // viewport and matrix are put back here.
  glViewport(0, 0, target.x, target.y);
  if (viewProjection) {
    glUniformMatrix4fv(viewProjection->location, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  }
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
    // With neither a material shader nor a default one the batch is left out, though its vertices
    // are uploaded and counted.
    if (!shader) continue;
    if (shader != boundShader) {
      BindShader(*shader, view);
      boundShader = shader;
      // Makes the next material apply again after a program switch, even if it was the last one
      // applied.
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
    // firstIndex counts from the start of this upload: with indexBase 4096 and firstIndex 12 the
    // draw starts at byte 4096 + 48 = 4144.
    const std::size_t byteOffset = indexBase + std::size_t{batch.firstIndex} * sizeof(std::uint32_t);
    ++stats.drawCalls;
    if (batch.points) {
      DrawPoints(*shader, batch, view, byteOffset);
      stats.points += batch.indexCount;
      continue;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(byteOffset));
    stats.triangles += batch.indexCount / 3;
  }
  stats.vertices += vertices.size();
  glBindVertexArray(0);
}

}  // namespace engine
