/*
 * Maps each kind of GL object to its own create and delete calls, so the owning Object template
 * can stay generic. Every call here needs a current GL context, except deleting name 0.
 */
#include "engine/render/gl_objects.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine::gl {

void DeleteName(Kind kind, unsigned int name) noexcept {
  // Empty and moved-from objects hold 0, so they return before any GL call.
  if (name == 0) return;
  switch (kind) {
    case Kind::Buffer:
      glDeleteBuffers(1, &name);
      return;
    case Kind::VertexArray:
      glDeleteVertexArrays(1, &name);
      return;
    case Kind::Texture:
      glDeleteTextures(1, &name);
      return;
    case Kind::Framebuffer:
      glDeleteFramebuffers(1, &name);
      return;
    case Kind::Program:
      glDeleteProgram(name);
      return;
    case Kind::ShaderStage:
      glDeleteShader(name);
      return;
  }
}

template <>
Buffer Buffer::Generate() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return Buffer(name);
}

template <>
VertexArray VertexArray::Generate() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return VertexArray(name);
}

template <>
Texture Texture::Generate() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return Texture(name);
}

template <>
Framebuffer Framebuffer::Generate() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return Framebuffer(name);
}

// GL answers 0 when it cannot create a program, and IsValid is then false.
template <>
Program Program::Generate() {
  return Program(glCreateProgram());
}

ShaderStage MakeShaderStage(unsigned int stageType) {
  return ShaderStage(glCreateShader(stageType));
}

bool CheckError(const char* where) noexcept {
  const GLenum error = glGetError();
  if (error == GL_NO_ERROR) return true;
  log::Error("render", "GL error 0x{:04x} after {}", error, where);
  // GL can hold several error flags at once; draining them keeps old errors from being blamed on
  // the next check, though only the first is logged.
  while (glGetError() != GL_NO_ERROR) {
  }
  return false;
}

}  // namespace engine::gl
