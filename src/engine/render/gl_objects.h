#pragma once

#include <utility>

namespace engine::gl {

/// The kinds of GL object we own; each has its own create and delete call.
enum class Kind { Buffer, VertexArray, Texture, Framebuffer, Program, ShaderStage };

/// Deletes one GL object of `kind`; 0 is ignored. Needs the owning context current.
void DeleteName(Kind kind, unsigned int name) noexcept;

/// One GL object name with a single owner: deleted when destroyed, move-only.
template <Kind K>
class Object {
 public:
  Object() = default;
  /// Takes ownership of a name made by the matching GL create call.
  explicit Object(unsigned int adopted) noexcept : name(adopted) {}
  ~Object() { DeleteName(K, name); }
  Object(Object&& other) noexcept : name(std::exchange(other.name, 0u)) {}
  Object& operator=(Object&& other) noexcept {
    if (this != &other) {
      DeleteName(K, name);
      name = std::exchange(other.name, 0u);
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// A fresh object from GL (not for ShaderStage, which needs a stage type: see MakeShaderStage).
  [[nodiscard]] static Object Generate();

  /// The GL name, for binding; 0 when empty.
  [[nodiscard]] unsigned int id() const noexcept { return name; }
  [[nodiscard]] bool IsValid() const noexcept { return name != 0; }

 private:
  unsigned int name = 0;
};

using Buffer = Object<Kind::Buffer>;
using VertexArray = Object<Kind::VertexArray>;
using Texture = Object<Kind::Texture>;
using Framebuffer = Object<Kind::Framebuffer>;
using Program = Object<Kind::Program>;
using ShaderStage = Object<Kind::ShaderStage>;

template <>
Buffer Buffer::Generate();
template <>
VertexArray VertexArray::Generate();
template <>
Texture Texture::Generate();
template <>
Framebuffer Framebuffer::Generate();
template <>
Program Program::Generate();

/// A fresh shader stage object of GL type `stageType` (vertex or fragment).
[[nodiscard]] ShaderStage MakeShaderStage(unsigned int stageType);

/// Logs the pending GL error, if any, as one "[render]" line naming `where`; true when there was none.
bool CheckError(const char* where) noexcept;

}  // namespace engine::gl
