/*
 * Stores shader parameter values by property id and uploads them to the current GL program.
 * Setters go through Slot, which finds or inserts an entry in a vector kept sorted by id; getters
 * go through Find, which also demands the same kind. Apply relies on that sorting to walk the
 * values and the shader's uniforms side by side. Arrays are padded with zeros to the shader's
 * length, while setCount remembers how many entries the caller gave. Changes to values or shader
 * raise the revision, which copies can compare.
 */
#include "engine/render/material.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kFirstMaterialTextureUnit = 1;  // unit 0 carries the batch texture
constexpr int kMaximumTextureUnit = 15;       // GLES 3.0 guarantees 16 fragment units

// Enough zeros for any uniform we clear: 16 mat4 or 64 vec4 or 256 floats.
constexpr std::array<float, 256> kZeros{};

// Writes zeros into one uniform. GL keeps uniform values in the program, so without this a value
// uploaded by another material with the same shader would still be there.
void ClearUniform(const ShaderUniform& uniform) noexcept {
  // Caps the element count so that GL never reads past kZeros: 256 / 4 allows 64 vec4, 256 / 3
  // allows 85 vec3.
  const auto count = [&uniform](int components) {
    return std::min(uniform.arraySize, static_cast<int>(kZeros.size()) / components);
  };
  switch (uniform.type) {
    case UniformType::Float:
      glUniform1fv(uniform.location, count(1), kZeros.data());
      return;
    case UniformType::Vec2:
      glUniform2fv(uniform.location, count(2), kZeros.data());
      return;
    case UniformType::Vec3:
      glUniform3fv(uniform.location, count(3), kZeros.data());
      return;
    case UniformType::Vec4:
      glUniform4fv(uniform.location, count(4), kZeros.data());
      return;
    case UniformType::Mat4:
      glUniformMatrix4fv(uniform.location, count(16), GL_FALSE, kZeros.data());
      return;
    case UniformType::Int:
    // For a sampler the 0 is a texture unit, so an unset sampler reads whatever unit 0 holds.
    case UniformType::Sampler2D:
      glUniform1i(uniform.location, 0);
      return;
    case UniformType::Other:
      return;
  }
}

}  // namespace

// Decides which kinds of value may be uploaded to which uniform type. Slot uses it to warn and
// Apply to choose between uploading and clearing, so a new kind needs a case here and in Apply.
bool Material::Accepts(Kind kind, UniformType type) noexcept {
  switch (kind) {
    case Kind::Float:
    case Kind::FloatArray:
      return type == UniformType::Float || type == UniformType::Int;  // ints take the rounded float
    case Kind::Color:
    case Kind::ColorArray:
      return type == UniformType::Vec4;
    case Kind::Texture:
      return type == UniformType::Sampler2D;
  }
  return false;
}

Material::Material(std::shared_ptr<const Shader> shader, std::string name)
    : materialShader(std::move(shader)), materialName(std::move(name)) {}

// Gives 0 without a shader or when the shader lacks the property; arrays then keep just the
// entries the caller gave.
std::size_t Material::ShaderLength(ShaderProperty id) const noexcept {
  const ShaderUniform* uniform = materialShader ? materialShader->FindUniform(id) : nullptr;
  return uniform ? static_cast<std::size_t>(uniform->arraySize) : 0;
}

// Returns the entry for `id`, inserting it at its sorted place if needed. An insert can move the
// other entries, so the reference must not be kept across another Slot call.
Material::Parameter& Material::Slot(ShaderProperty id, Kind kind) {
  auto at =
      std::lower_bound(parameters.begin(), parameters.end(), id,
                       [](const Parameter& parameter, ShaderProperty key) { return parameter.id < key; });
  if (at != parameters.end() && at->id == id) {
    // A property holds one kind at a time: after SetFloat and then SetColor on the same id,
    // GetFloat gives 0 because Find no longer matches.
    at->kind = kind;
    return *at;
  }
  // First time this property is set: the one moment a wrong kind is worth a line.
  if (const ShaderUniform* uniform = materialShader ? materialShader->FindUniform(id) : nullptr) {
    if (!Accepts(kind, uniform->type)) {
      log::Warn("render", "material '{}': '{}' of shader '{}' has another type than the value set",
                materialName, uniform->name, materialShader->name());
    }
  }
  Parameter parameter;
  parameter.id = id;
  parameter.kind = kind;
  return *parameters.insert(at, std::move(parameter));
}

const Material::Parameter* Material::Find(ShaderProperty id, Kind kind) const noexcept {
  const auto at =
      std::lower_bound(parameters.begin(), parameters.end(), id,
                       [](const Parameter& parameter, ShaderProperty key) { return parameter.id < key; });
  return at != parameters.end() && at->id == id && at->kind == kind ? &*at : nullptr;
}

void Material::SetShader(std::shared_ptr<const Shader> shader) {
  materialShader = std::move(shader);
  for (Parameter& parameter : parameters) {
    if (parameter.kind == Kind::FloatArray) {
      // Given entries are never cut, only the padding changes. With 3 values set, a shader array
      // of 8 makes the length 8, and a later one of 2 makes it 3.
      parameter.floats.resize(std::max(parameter.setCount, ShaderLength(parameter.id)), 0.0f);
    } else if (parameter.kind == Kind::ColorArray) {
      parameter.colors.resize(std::max(parameter.setCount, ShaderLength(parameter.id)), glm::vec4(0.0f));
    }
  }
  ++valueRevision;
}

void Material::CopyValuesFrom(const Material& source) {
  // Copying onto itself would assign vectors from their own ranges, which std::vector does not
  // allow.
  if (&source == this) return;
  for (const Parameter& from : source.parameters) {
    Parameter& to = Slot(from.id, from.kind);
    to.setCount = from.setCount;
    to.texture = from.texture;
    // Only the entries the caller gave travel; the padding follows this material's shader.
    const std::size_t length = std::max(from.setCount, ShaderLength(from.id));
    // setCount describes only the vector in use. For a colour array of 5, `floats` may be empty,
    // and the min keeps the end iterator inside it.
    to.floats.assign(from.floats.begin(), from.floats.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                    from.setCount, from.floats.size())));
    to.colors.assign(from.colors.begin(), from.colors.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                    from.setCount, from.colors.size())));
    if (from.kind == Kind::FloatArray) to.floats.resize(length, 0.0f);
    if (from.kind == Kind::ColorArray) to.colors.resize(length, glm::vec4(0.0f));
  }
  ++valueRevision;
}

void Material::SetFloat(ShaderProperty id, float value) {
  Parameter& slot = Slot(id, Kind::Float);
  slot.floats.assign(1, value);
  slot.setCount = 1;
  ++valueRevision;
}

void Material::SetColor(ShaderProperty id, const glm::vec4& value) {
  Parameter& slot = Slot(id, Kind::Color);
  slot.colors.assign(1, value);
  slot.setCount = 1;
  ++valueRevision;
}

void Material::SetFloatArray(ShaderProperty id, std::span<const float> values) {
  Parameter& slot = Slot(id, Kind::FloatArray);
  slot.floats.assign(values.begin(), values.end());
  // Values beyond the shader's length stay stored, so GetFloatArray returns them all and a later
  // shader with a longer array can use them; Apply limits the upload.
  slot.floats.resize(std::max(values.size(), ShaderLength(id)), 0.0f);
  slot.setCount = values.size();
  ++valueRevision;
}

void Material::SetColorArray(ShaderProperty id, std::span<const glm::vec4> values) {
  Parameter& slot = Slot(id, Kind::ColorArray);
  slot.colors.assign(values.begin(), values.end());
  slot.colors.resize(std::max(values.size(), ShaderLength(id)), glm::vec4(0.0f));
  slot.setCount = values.size();
  ++valueRevision;
}

void Material::SetTexture(ShaderProperty id, std::shared_ptr<const Texture2D> texture) {
  Slot(id, Kind::Texture).texture = std::move(texture);
  ++valueRevision;
}

float Material::GetFloat(ShaderProperty id) const noexcept {
  const Parameter* found = Find(id, Kind::Float);
  // An entry of kind Float holds exactly one value, so front() has something to read.
  return found ? found->floats.front() : 0.0f;
}

glm::vec4 Material::GetColor(ShaderProperty id) const noexcept {
  const Parameter* found = Find(id, Kind::Color);
  return found ? found->colors.front() : glm::vec4(0.0f);
}

std::span<const float> Material::GetFloatArray(ShaderProperty id) const noexcept {
  const Parameter* found = Find(id, Kind::FloatArray);
  // Leaves the padding out. The span points into the material's own storage, so setting the
  // property again or changing the shader can invalidate it.
  return found ? std::span<const float>(found->floats.data(), found->setCount) : std::span<const float>();
}

std::span<const glm::vec4> Material::GetColorArray(ShaderProperty id) const noexcept {
  const Parameter* found = Find(id, Kind::ColorArray);
  return found ? std::span<const glm::vec4>(found->colors.data(), found->setCount)
               : std::span<const glm::vec4>();
}

const Texture2D* Material::GetTexture(ShaderProperty id) const noexcept {
  const Parameter* found = Find(id, Kind::Texture);
  return found ? found->texture.get() : nullptr;
}

// Asks the shader, not the stored values: a property that was set but that the shader lacks gives
// false.
bool Material::HasProperty(ShaderProperty id) const noexcept {
  return ShaderLength(id) > 0;
}

// Needs the shader's program to be current, as glUniform calls act on the program in use.
void Material::Apply() const noexcept {
  if (!materialShader) return;
  int textureUnit = kFirstMaterialTextureUnit;
  // This iterator only moves forward, so the shader's uniforms must come in ascending id order
  // too; otherwise set values would be passed over and cleared.
  auto parameter = parameters.begin();
  for (const ShaderUniform& uniform : materialShader->uniforms()) {
    while (parameter != parameters.end() && parameter->id < uniform.id) ++parameter;
    if (uniform.location < 0 || pipeline_property::Contains(uniform.id)) continue;
    // A value of the wrong kind is treated like one never set.
    if (parameter == parameters.end() || parameter->id != uniform.id ||
        !Accepts(parameter->kind, uniform.type)) {
      ClearUniform(uniform);
      continue;
    }
    const auto length = static_cast<GLsizei>(uniform.arraySize);
    switch (parameter->kind) {
      case Kind::Float:
      case Kind::FloatArray:
        if (uniform.type == UniformType::Int) {
          // lround takes halves away from zero: 2.5 uploads 3 and -2.5 uploads -3.
          glUniform1i(uniform.location, static_cast<GLint>(std::lround(parameter->floats.front())));
        } else {
          // The smaller of both lengths is sent: 10 stored floats for a float[8] upload 8, and GL
          // never reads past the vector.
          glUniform1fv(uniform.location, std::min(length, static_cast<GLsizei>(parameter->floats.size())),
                       parameter->floats.data());
        }
        break;
      case Kind::Color:
      case Kind::ColorArray:
        glUniform4fv(uniform.location, std::min(length, static_cast<GLsizei>(parameter->colors.size())),
                     &parameter->colors.front().x);
        break;
      case Kind::Texture:
        assert(textureUnit <= kMaximumTextureUnit &&
               "a material binds more textures than GLES 3.0 has units");
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + textureUnit));
        // Binding 0 leaves the unit without a texture, yet the unit is still used up, so a null
        // texture does not show the one bound there before.
        glBindTexture(GL_TEXTURE_2D, parameter->texture ? parameter->texture->id() : 0);
        glUniform1i(uniform.location, textureUnit);
        ++textureUnit;
        break;
    }
  }
  // Later texture binds act on the active unit, so unit 0 is made active again for the batch
  // texture.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
