#pragma once

#include <cstddef>

#include "engine/render/gl_objects.h"

namespace engine {

/// A GPU buffer that the sprite batch streams into at ever-later offsets, so one upload never overwrites
/// what an earlier draw of the frame still reads and the driver need not copy or allocate for it. Mapped
/// once for good where the driver offers persistent buffers; elsewhere written with glBufferSubData. Its
/// storage is replaced only when a write does not fit in what is left (grown when a write exceeds it).
class StreamBuffer {
 public:
  /// `target`: GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER; `initialBytes`: the first storage size. The
  /// storage is made at the first Write, so an element buffer binds only to the vertex array bound then.
  StreamBuffer(unsigned int target, std::size_t initialBytes);
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  ~StreamBuffer();

  /// Binds the buffer (an element buffer to the bound vertex array), copies `bytes` of `data` in and returns
  /// the byte offset they start at (a multiple of `alignment`).
  [[nodiscard]] std::size_t Write(const void* data, std::size_t bytes, std::size_t alignment);
  /// How many times the storage was made, the first time included.
  [[nodiscard]] int storageCount() const noexcept { return storagesMade; }

 private:
  void MakeStorage(std::size_t bytes);
  void Unmap() noexcept;

  unsigned int target;
  gl::Buffer buffer;
  std::size_t capacity = 0;
  std::size_t head = 0;  // first free byte
  void* mapped = nullptr;
  bool persistent = false;
  int storagesMade = 0;
};

}  // namespace engine
