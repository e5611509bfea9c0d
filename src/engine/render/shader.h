#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/gl_objects.h"

namespace engine {

/// Integer name of a shader property; make it once with Shader::PropertyId and keep it.
struct ShaderProperty {
  std::uint32_t value = 0;
  friend constexpr auto operator<=>(ShaderProperty, ShaderProperty) = default;
};

/// The GLSL type of a uniform, as far as materials care.
enum class UniformType : unsigned char { Float, Vec2, Vec3, Vec4, Int, Mat4, Sampler2D, Other };

/// One active uniform of a linked program; arrays are listed once under their bare name.
struct ShaderUniform {
  ShaderProperty id;
  int location = -1;
  UniformType type = UniformType::Other;
  int arraySize = 1;  ///< element count; 1 for plain uniforms
  std::string name;
};

/// A linked vertex + fragment program (GLSL 330 core, kept to what ports to GLES 3.0) and its uniforms.
/// Vertex inputs: location 0 position (vec3), 1 uv (vec2), 2 colour (vec4), as in SpriteVertex.
class Shader {
  struct PassKey {
    explicit PassKey() = default;
  };

 public:
  /// The property id of `name` (FNV-1a of its bytes); the same name gives the same id in every shader.
  [[nodiscard]] static constexpr ShaderProperty PropertyId(std::string_view name) noexcept {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
      hash ^= static_cast<std::uint8_t>(c);
      hash *= 16777619u;
    }
    return {hash};
  }

  /// Compiles and links two sources; null with one "[render]" line naming the failing file and GL's log.
  [[nodiscard]] static std::shared_ptr<Shader> Compile(std::string name, std::string_view vertexSource,
                                                       std::string_view fragmentSource,
                                                       std::string_view vertexFile = "vertex",
                                                       std::string_view fragmentFile = "fragment");
  /// Loads <folder>/<name>.frag with <name>.vert, or with the shared sprite.vert when the shader has none.
  /// Each entry of `defines` ("NAME" or "NAME VALUE") becomes a `#define` line of both stages.
  [[nodiscard]] static std::shared_ptr<Shader> Load(const std::filesystem::path& folder,
                                                    std::string_view name,
                                                    std::span<const std::string_view> defines = {});
  /// `source` with a `#define` line per entry of `defines` right after its `#version` line (at the top
  /// when it has none), so one file can be built into variants.
  [[nodiscard]] static std::string WithDefines(std::string_view source,
                                               std::span<const std::string_view> defines);

  Shader(PassKey key, std::string name, gl::Program program);
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  [[nodiscard]] const std::string& name() const noexcept { return shaderName; }
  /// The uniform with this property id, or null when the program has none (or the compiler dropped it).
  [[nodiscard]] const ShaderUniform* FindUniform(ShaderProperty id) const noexcept;
  /// Every active uniform, sorted by id.
  [[nodiscard]] std::span<const ShaderUniform> uniforms() const noexcept { return activeUniforms; }
  /// Makes the program current.
  void Use() const noexcept;
  /// The GL program name.
  [[nodiscard]] unsigned int programId() const noexcept { return program.id(); }

 private:
  void ReadUniforms();

  std::string shaderName;
  gl::Program program;
  std::vector<ShaderUniform> activeUniforms;
};

/// Uniforms the sprite pipeline sets on every program it draws with; materials leave them alone.
namespace pipeline_property {
inline constexpr ShaderProperty kViewProjection =
    Shader::PropertyId("_ViewProjection");  ///< mat4 world->clip
inline constexpr ShaderProperty kMainTexture =
    Shader::PropertyId("_MainTex");                                   ///< sampler2D, the batch texture
inline constexpr ShaderProperty kTime = Shader::PropertyId("_Time");  ///< float, game seconds (deterministic)
inline constexpr ShaderProperty kTargetSize = Shader::PropertyId("_TargetSize");  ///< vec2, target pixels
/// float, 1 when the batch blends premultiplied so the vertex colour must be premultiplied too.
inline constexpr ShaderProperty kPremultiplyVertexColor = Shader::PropertyId("_PremultiplyVertexColor");
/// Whether `id` is one of the above.
[[nodiscard]] constexpr bool Contains(ShaderProperty id) noexcept {
  return id == kViewProjection || id == kMainTexture || id == kTime || id == kTargetSize ||
         id == kPremultiplyVertexColor;
}
}  // namespace pipeline_property

/// Shaders by name from one folder, each compiled once; a failed name is remembered and logged once.
class ShaderLibrary {
 public:
  explicit ShaderLibrary(std::filesystem::path folder);

  /// The shader `name` (files <name>.frag and optionally <name>.vert), or null when it does not build.
  [[nodiscard]] std::shared_ptr<Shader> Get(std::string_view name);
  /// The variant of `name` built with `defines` (see Shader::Load), compiled once per distinct list;
  /// an empty list is the plain shader. Looking one up compares texts: keep the result, do not ask per frame.
  [[nodiscard]] std::shared_ptr<Shader> Get(std::string_view name, std::span<const std::string_view> defines);
  [[nodiscard]] const std::filesystem::path& folder() const noexcept { return shaderFolder; }

 private:
  struct Entry {
    std::string name;
    std::vector<std::string> defines;
    std::shared_ptr<Shader> shader;  // null when it failed
  };
  std::filesystem::path shaderFolder;
  std::vector<Entry> entries;
};

}  // namespace engine
