#pragma once

#include <optional>
#include <vector>

namespace engine {

/// An axis-aligned rectangle of whole pixels; (x, y) is the top-left corner, rows counted downwards.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Packs rectangles into a fixed area in rows ("shelves"), each as tall as the first rectangle put in it.
/// Suits glyphs: many small boxes of similar heights that are only ever freed all at once.
class ShelfPacker {
 public:
  /// An empty area of `width` x `height` pixels (both positive).
  ShelfPacker(int width, int height);

  /// Finds room for a `width` x `height` box on the fitting shelf that wastes the least height, or opens a
  /// shelf below the last; nullopt when the area is full for this size.
  [[nodiscard]] std::optional<PixelRect> Insert(int width, int height);
  /// Forgets every rectangle placed so far.
  void Clear() noexcept;

  /// Pixels from the top down to the bottom of the lowest shelf.
  [[nodiscard]] int UsedHeight() const noexcept { return nextShelfY; }

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int usedWidth = 0;
  };

  int areaWidth = 0;
  int areaHeight = 0;
  int nextShelfY = 0;
  std::vector<Shelf> shelves;
};

}  // namespace engine
