/*
 * Places boxes left to right on horizontal shelves stacked from the top down. A shelf's height is
 * fixed when it is opened and space is only won back by Clear, so Insert just tracks each shelf's
 * used width and the next free row.
 */
#include "engine/text/shelf_packer.h"

#include <cassert>

namespace engine {

ShelfPacker::ShelfPacker(int width, int height) : areaWidth(width), areaHeight(height) {
  assert(width > 0 && height > 0 && "ShelfPacker: the area must have a positive size");
  shelves.reserve(64);
}

std::optional<PixelRect> ShelfPacker::Insert(int width, int height) {
  assert(width >= 0 && height >= 0 && "ShelfPacker::Insert: negative size");
  if (width > areaWidth || height > areaHeight) return std::nullopt;
  Shelf* best = nullptr;
  for (Shelf& shelf : shelves) {
    const bool fits = shelf.height >= height && areaWidth - shelf.usedWidth >= width;
    if (fits && (best == nullptr || shelf.height < best->height)) best = &shelf;
  }
  // A much taller shelf would waste most of its row on this box; a new one keeps rows dense.
  const bool wasteful = best != nullptr && best->height > height * 2 && areaHeight - nextShelfY >= height;
  if (best == nullptr || wasteful) {
    if (areaHeight - nextShelfY < height) return std::nullopt;
    shelves.push_back(Shelf{nextShelfY, height, 0});
    nextShelfY += height;
    best = &shelves.back();
  }
  const PixelRect placed{best->usedWidth, best->y, width, height};
  best->usedWidth += width;
  return placed;
}

void ShelfPacker::Clear() noexcept {
  shelves.clear();
  nextShelfY = 0;
}

}  // namespace engine
