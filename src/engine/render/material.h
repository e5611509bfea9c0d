#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/shader.h"
#include "engine/render/sprite_vertex.h"
#include "engine/render/texture_2d.h"

namespace engine {

/// A shader with its parameter values: floats, colours, float and colour arrays, textures.
/// Set by name while building; on hot paths keep a `Shader::PropertyId` and set by id.
/// Parameters the material does not set read as zero in the shader.
class Material {
 public:
  /// A material over `shader`; null draws with the pipeline's sprite shader.
  explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});

  /// Texture property the pipeline binds to unit 0 with the batch's texture.
  static constexpr ShaderProperty kMainTexture = pipeline_property::kMainTexture;

  void SetFloat(ShaderProperty id, float value);
  void SetColor(ShaderProperty id, const glm::vec4& value);
  /// Entries beyond the shader's array length are dropped; missing ones read as zero.
  void SetFloatArray(ShaderProperty id, std::span<const float> values);
  /// See SetFloatArray.
  void SetColorArray(ShaderProperty id, std::span<const glm::vec4> values);
  /// A texture (or a render texture's colour texture); null unbinds it.
  void SetTexture(ShaderProperty id, std::shared_ptr<const Texture2D> texture);

  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyId(name), value); }
  void SetColor(std::string_view name, const glm::vec4& value) { SetColor(Shader::PropertyId(name), value); }
  void SetFloatArray(std::string_view name, std::span<const float> values) {
    SetFloatArray(Shader::PropertyId(name), values);
  }
  void SetColorArray(std::string_view name, std::span<const glm::vec4> values) {
    SetColorArray(Shader::PropertyId(name), values);
  }
  void SetTexture(std::string_view name, std::shared_ptr<const Texture2D> texture) {
    SetTexture(Shader::PropertyId(name), std::move(texture));
  }

  /// The value last set, or zero / empty / null when the property was never set as that kind.
  [[nodiscard]] float GetFloat(ShaderProperty id) const noexcept;
  [[nodiscard]] glm::vec4 GetColor(ShaderProperty id) const noexcept;                        ///< see GetFloat
  [[nodiscard]] std::span<const float> GetFloatArray(ShaderProperty id) const noexcept;      ///< see GetFloat
  [[nodiscard]] std::span<const glm::vec4> GetColorArray(ShaderProperty id) const noexcept;  ///< see GetFloat
  [[nodiscard]] const Texture2D* GetTexture(ShaderProperty id) const noexcept;               ///< see GetFloat
  /// Whether the shader reads this property.
  [[nodiscard]] bool HasProperty(ShaderProperty id) const noexcept;
  /// The "_MainTex" texture, drawn by mesh renderers.
  [[nodiscard]] const Texture2D* mainTexture() const noexcept { return GetTexture(kMainTexture); }

  [[nodiscard]] const std::shared_ptr<const Shader>& shader() const noexcept { return materialShader; }
  /// Draws with `shader` from now on (a variant of the same look, say), keeping every value set; arrays are
  /// padded to the new shader's lengths. Null draws with the pipeline's sprite shader.
  void SetShader(std::shared_ptr<const Shader> shader);
  /// Takes every value `source` holds, textures included; its shader, name and blend mode stay its own.
  /// Allocates only for properties this material has never held.
  void CopyValuesFrom(const Material& source);
  /// Goes up with every value set, so a copy can tell that it is out of date.
  [[nodiscard]] std::uint64_t revision() const noexcept { return valueRevision; }
  [[nodiscard]] const std::string& name() const noexcept { return materialName; }
  [[nodiscard]] BlendMode blendMode() const noexcept { return blend; }
  void SetBlendMode(BlendMode mode) noexcept { blend = mode; }
  /// The material that draws this one's square quads as one point each, where the batch may (see
  /// SpriteBatch::Begin): its shader sets gl_PointSize from aUv.x (the point's size in pixels) and reads
  /// gl_PointCoord for the quad's uv, so it suits pictures that look the same turned or flipped (a round
  /// blob). Quads that are not squares in the view, or big ones, stay quads. Null: always quads.
  [[nodiscard]] const std::shared_ptr<const Material>& pointVariant() const noexcept { return pointMaterial; }
  void SetPointVariant(std::shared_ptr<const Material> variant) noexcept {
    pointMaterial = std::move(variant);
  }

  /// Uploads every uniform of the (current) program but the pipeline's own: set values, zero for the rest;
  /// textures from unit 1.
  void Apply() const noexcept;

 private:
  enum class Kind : unsigned char { Float, Color, FloatArray, ColorArray, Texture };
  struct Parameter {
    ShaderProperty id;
    Kind kind = Kind::Float;
    std::size_t setCount = 0;       // entries the caller gave (arrays), for reading back
    std::vector<float> floats;      // Float and FloatArray, padded to the shader's length
    std::vector<glm::vec4> colors;  // Color and ColorArray, padded likewise
    std::shared_ptr<const Texture2D> texture;
  };

  [[nodiscard]] static bool Accepts(Kind kind, UniformType type) noexcept;
  Parameter& Slot(ShaderProperty id, Kind kind);
  [[nodiscard]] const Parameter* Find(ShaderProperty id, Kind kind) const noexcept;
  [[nodiscard]] std::size_t ShaderLength(ShaderProperty id) const noexcept;

  std::shared_ptr<const Shader> materialShader;
  std::string materialName;
  BlendMode blend = BlendMode::Alpha;
  std::shared_ptr<const Material> pointMaterial;
  std::vector<Parameter> parameters;  // sorted by id
  std::uint64_t valueRevision = 0;
};

}  // namespace engine
