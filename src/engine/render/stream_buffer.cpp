#include "engine/render/stream_buffer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

namespace engine {

StreamBuffer::StreamBuffer(unsigned int bufferTarget, std::size_t initialBytes)
    : target(bufferTarget),
      capacity(initialBytes),
      persistent(epoxy_gl_version() >= 44 || epoxy_has_gl_extension("GL_ARB_buffer_storage")) {}

StreamBuffer::~StreamBuffer() {
  Unmap();
}

void StreamBuffer::Unmap() noexcept {
  if (!mapped) return;
  glBindBuffer(target, buffer.id());
  glUnmapBuffer(target);
  mapped = nullptr;
}

// A fresh buffer object: draws already issued keep reading the old storage, which the driver frees once
// they are done, so starting over at offset 0 needs no wait.
void StreamBuffer::MakeStorage(std::size_t bytes) {
  Unmap();
  buffer = gl::Buffer::Generate();
  capacity = bytes;
  head = 0;
  ++storagesMade;
  glBindBuffer(target, buffer.id());
  if (persistent) {
    constexpr GLbitfield kFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glBufferStorage(target, static_cast<GLsizeiptr>(capacity), nullptr, kFlags);
    mapped = glMapBufferRange(target, 0, static_cast<GLsizeiptr>(capacity), kFlags);
    if (!mapped) persistent = false;  // the driver refused: stream with glBufferSubData instead
  }
  if (!persistent) {
    buffer = gl::Buffer::Generate();
    glBindBuffer(target, buffer.id());
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  }
}

std::size_t StreamBuffer::Write(const void* data, std::size_t bytes, std::size_t alignment) {
  std::size_t offset = (head + alignment - 1) / alignment * alignment;
  if (!buffer.IsValid() || offset + bytes > capacity) {
    MakeStorage(std::max(capacity, bytes * 2));
    offset = 0;
  } else {
    glBindBuffer(target, buffer.id());
  }
  if (mapped) {
    std::memcpy(static_cast<char*>(mapped) + offset, data, bytes);
  } else {
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
  }
  head = offset + bytes;
  return offset;
}

}  // namespace engine
