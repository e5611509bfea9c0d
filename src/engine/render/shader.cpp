/*
 * Turns GLSL files into linked programs whose uniforms can be looked up by property id.
 * ShaderLibrary::Get searches its cache and on a miss calls Shader::Load, which reads the two
 * stage files, adds any defines and hands the texts to Compile. Compile builds both stages, links
 * them and has ReadUniforms fill the sorted table that FindUniform searches. A failure at any step
 * is logged and comes back as null, and the library caches that null too. Compiling, linking and
 * Use need a current GL context.
 */
#include "engine/render/shader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::string_view kSharedVertexStage = "sprite.vert";

// Only a file that cannot be opened gives nullopt; an empty file gives an empty string and goes on
// to the compiler.
[[nodiscard]] std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// GL logs span lines; ours are one line each.
[[nodiscard]] std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) text.pop_back();
  // Only line breaks inside the log are left by now, the trailing ones having been popped, so the
  // message does not end in a space.
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

[[nodiscard]] std::string StageLog(unsigned int stage) {
  GLint length = 0;
  glGetShaderiv(stage, GL_INFO_LOG_LENGTH, &length);
  // GL reports length 0 when there is no log, and otherwise counts the closing NUL. At least one
  // byte is allocated, and OneLine strips the NULs left at the end.
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetShaderInfoLog(stage, length, nullptr, text.data());
  return OneLine(std::move(text));
}

[[nodiscard]] std::string ProgramLog(unsigned int program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  glGetProgramInfoLog(program, length, nullptr, text.data());
  return OneLine(std::move(text));
}

// Returns an empty stage on failure, which the caller detects with IsValid. The log is read before
// the return because the stage object is released with it.
[[nodiscard]] gl::ShaderStage CompileStage(GLenum type, std::string_view source, std::string_view file,
                                           std::string_view shaderName) {
  gl::ShaderStage stage = gl::MakeShaderStage(type);
  const std::array<const GLchar*, 1> sources{source.data()};
  // A string_view need not end in NUL, so the length is passed explicitly.
  const std::array<GLint, 1> lengths{static_cast<GLint>(source.size())};
  glShaderSource(stage.id(), 1, sources.data(), lengths.data());
  glCompileShader(stage.id());
  GLint compiled = GL_FALSE;
  glGetShaderiv(stage.id(), GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    log::Error("render", "shader '{}': {} does not compile: {}", shaderName, file, StageLog(stage.id()));
    return {};
  }
  return stage;
}

// Types without a case here, such as GL_BOOL or GL_INT_VEC2, become Other.
[[nodiscard]] UniformType TypeOf(GLenum glType) noexcept {
  switch (glType) {
    case GL_FLOAT:
      return UniformType::Float;
    case GL_FLOAT_VEC2:
      return UniformType::Vec2;
    case GL_FLOAT_VEC3:
      return UniformType::Vec3;
    case GL_FLOAT_VEC4:
      return UniformType::Vec4;
    case GL_INT:
      return UniformType::Int;
    case GL_FLOAT_MAT4:
      return UniformType::Mat4;
    case GL_SAMPLER_2D:
      return UniformType::Sampler2D;
    default:
      return UniformType::Other;
  }
}

}  // namespace

std::shared_ptr<Shader> Shader::Compile(std::string name, std::string_view vertexSource,
                                        std::string_view fragmentSource, std::string_view vertexFile,
                                        std::string_view fragmentFile) {
  const gl::ShaderStage vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, vertexFile, name);
  const gl::ShaderStage fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, fragmentFile, name);
  // Checked only after both stages have compiled, so errors in both files are logged in one run.
  if (!vertex.IsValid() || !fragment.IsValid()) return nullptr;

  gl::Program program = gl::Program::Generate();
  glAttachShader(program.id(), vertex.id());
  glAttachShader(program.id(), fragment.id());
  // Same slots as the layout qualifiers of our sources, for shaders written without them.
  glBindAttribLocation(program.id(), 0, "aPosition");
  glBindAttribLocation(program.id(), 1, "aUv");
  glBindAttribLocation(program.id(), 2, "aColor");
  // Attribute bindings take effect only at link time, so they have to be made before this call.
  glLinkProgram(program.id());
  // The linked program keeps its own executable; detaching lets GL free the stage objects once
  // their handles go.
  glDetachShader(program.id(), vertex.id());
  glDetachShader(program.id(), fragment.id());
  GLint linked = GL_FALSE;
  glGetProgramiv(program.id(), GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    log::Error("render", "shader '{}': {} + {} do not link: {}", name, vertexFile, fragmentFile,
               ProgramLog(program.id()));
    return nullptr;
  }
  auto shader = std::make_shared<Shader>(PassKey{}, std::move(name), std::move(program));
  shader->ReadUniforms();
  return shader;
}

std::string Shader::WithDefines(std::string_view source, std::span<const std::string_view> defines) {
  std::string lines;
  for (const std::string_view define : defines) {
    lines += "#define ";
    lines += define;
    lines += '\n';
  }
  // GLSL wants #version ahead of all other code, so the defines go after that line. For "#version
  // 330 core" the line break is at index 17 and insertAt becomes 18; without a version line it
  // stays 0.
  std::size_t insertAt = 0;
  if (const std::size_t version = source.find("#version"); version != std::string_view::npos) {
    const std::size_t lineEnd = source.find('\n', version);
    insertAt = lineEnd == std::string_view::npos ? source.size() : lineEnd + 1;
  }
  std::string result(source.substr(0, insertAt));
  // Needed when the version line ends the text without a line break, or the first define would be
  // glued to it.
  if (!result.empty() && result.back() != '\n') result += '\n';
  result += lines;
  result += source.substr(insertAt);
  return result;
}

std::shared_ptr<Shader> Shader::Load(const std::filesystem::path& folder, std::string_view name,
                                     std::span<const std::string_view> defines) {
  const std::string fragmentFile = std::string(name) + ".frag";
  std::string vertexFile = std::string(name) + ".vert";
  if (!std::filesystem::exists(folder / vertexFile)) vertexFile = kSharedVertexStage;
  const std::optional<std::string> fragmentSource = ReadText(folder / fragmentFile);
  const std::optional<std::string> vertexSource = ReadText(folder / vertexFile);
  if (!fragmentSource || !vertexSource) {
    // When both files are unreadable, only the fragment file is named.
    log::Error("render", "shader '{}': cannot read {} in '{}'", name,
               !fragmentSource ? fragmentFile : vertexFile, folder.string());
    return nullptr;
  }
  if (defines.empty())
    return Compile(std::string(name), *vertexSource, *fragmentSource, vertexFile, fragmentFile);
  // The defines become part of the name so that log lines tell variants apart: "glow" with SOFT
  // and "STEPS 4" is called "glow SOFT STEPS 4".
  std::string variantName(name);
  for (const std::string_view define : defines) {
    variantName += ' ';
    variantName += define;
  }
  return Compile(std::move(variantName), WithDefines(*vertexSource, defines),
                 WithDefines(*fragmentSource, defines), vertexFile, fragmentFile);
}

Shader::Shader(PassKey /*key*/, std::string name, gl::Program linked)
    : shaderName(std::move(name)), program(std::move(linked)) {}

void Shader::ReadUniforms() {
  GLint count = 0;
  GLint longestName = 0;
  glGetProgramiv(program.id(), GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program.id(), GL_ACTIVE_UNIFORM_MAX_LENGTH, &longestName);
  std::string nameBuffer(static_cast<std::size_t>(std::max(longestName, 1)), '\0');
  activeUniforms.reserve(static_cast<std::size_t>(count));
  for (GLint index = 0; index < count; ++index) {
    GLsizei nameLength = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program.id(), static_cast<GLuint>(index), longestName, &nameLength, &size, &type,
                       nameBuffer.data());
    std::string uniformName(nameBuffer.data(), static_cast<std::size_t>(nameLength));
    // GL lists an array as "name[0]". Dropping those 3 characters makes its id equal PropertyId of
    // the bare name, while size keeps the element count.
    if (uniformName.ends_with("[0]")) uniformName.resize(uniformName.size() - 3);
    // Braced initialisers run left to right, so the id and location are read from uniformName
    // before the last one moves it away.
    ShaderUniform uniform{PropertyId(uniformName), glGetUniformLocation(program.id(), uniformName.c_str()),
                          TypeOf(type), size, std::move(uniformName)};
    activeUniforms.push_back(std::move(uniform));
  }
  // FindUniform does a binary search, so the table must stay sorted by id.
  std::sort(activeUniforms.begin(), activeUniforms.end(),
            [](const ShaderUniform& a, const ShaderUniform& b) { return a.id < b.id; });
  const auto clash =
      std::adjacent_find(activeUniforms.begin(), activeUniforms.end(),
                         [](const ShaderUniform& a, const ShaderUniform& b) { return a.id == b.id; });
  // Sorting has put equal ids side by side. A clash is only logged: the shader stays usable, but
  // FindUniform returns just the first of the pair.
  if (clash != activeUniforms.end()) {
    log::Error("render", "shader '{}': uniforms '{}' and '{}' share a property id; rename one", shaderName,
               clash->name, std::next(clash)->name);
  }
}

const ShaderUniform* Shader::FindUniform(ShaderProperty id) const noexcept {
  const auto found =
      std::lower_bound(activeUniforms.begin(), activeUniforms.end(), id,
                       [](const ShaderUniform& uniform, ShaderProperty key) { return uniform.id < key; });
  // lower_bound stops at the first id not below the key, which may be a different one: with ids 3,
  // 7 and 9, asking for 5 lands on 7 and gives null.
  return found != activeUniforms.end() && found->id == id ? &*found : nullptr;
}

void Shader::Use() const noexcept {
  glUseProgram(program.id());
}

ShaderLibrary::ShaderLibrary(std::filesystem::path folder) : shaderFolder(std::move(folder)) {}

std::shared_ptr<Shader> ShaderLibrary::Get(std::string_view name) {
  return Get(name, {});
}

// Defines are compared in order, so {A, B} and {B, A} are built as two variants.
std::shared_ptr<Shader> ShaderLibrary::Get(std::string_view name, std::span<const std::string_view> defines) {
  for (const Entry& entry : entries) {
    if (entry.name == name &&
        std::equal(entry.defines.begin(), entry.defines.end(), defines.begin(), defines.end())) {
      return entry.shader;
    }
  }
  // Stored even when Load returns null, so a failed shader is not tried again during the library's
  // lifetime.
  entries.push_back({std::string(name), std::vector<std::string>(defines.begin(), defines.end()),
                     Shader::Load(shaderFolder, name, defines)});
  return entries.back().shader;
}

}  // namespace engine
