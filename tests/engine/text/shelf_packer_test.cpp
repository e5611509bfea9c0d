/*
 * Checks that boxes inserted into a fixed area are laid in rows without overlap, that an insert
 * which cannot fit returns an empty result, and that Clear() makes the whole area usable again.
 */
#include "engine/text/shelf_packer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace engine {
namespace {

// Strict comparisons let boxes share an edge.
bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(ShelfPacker, GlyphSizedBoxesNeverOverlapAndStayInsideUntilFull) {
  ShelfPacker packer(256, 256);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> width(2, 40);
  std::uniform_int_distribution<int> height(8, 48);
  std::vector<PixelRect> placed;
  int refusals = 0;
  for (int attempt = 0; attempt < 400; ++attempt) {
    const auto rect = packer.Insert(width(random), height(random));
    if (!rect) {
      ++refusals;
      // A refusal does not end the run, since a smaller box may still fit afterwards.
      continue;
    }
    ASSERT_GE(rect->x, 0);
    ASSERT_GE(rect->y, 0);
    ASSERT_LE(rect->x + rect->width, 256);
    ASSERT_LE(rect->y + rect->height, 256);
    for (const PixelRect& other : placed) ASSERT_FALSE(Overlap(*rect, other)) << "box " << placed.size();
    placed.push_back(*rect);
  }
  // At an average of 21 by 28, 400 boxes need about 235,000 units of area, against 65,536
  // available.
  EXPECT_GT(refusals, 0) << "400 boxes of this size cannot all fit; the packer must say so";
  int usedArea = 0;
  for (const PixelRect& rect : placed) usedArea += rect.width * rect.height;
  EXPECT_GT(usedArea, 256 * 256 / 2) << "shelves should fill most of the area before refusing";
}

TEST(ShelfPacker, ShortBoxesReuseAShelfTallBoxesOpenANewOne) {
  // The first box sets a shelf 20 high; 16 fits on it at x 30, while 24 does not and starts a
  // shelf at y 20. The 5 high box then goes below, at 20 + 24 = 44, ending at 49.
  ShelfPacker packer(100, 100);
  const auto first = packer.Insert(30, 20);
  const auto shorter = packer.Insert(30, 16);
  const auto taller = packer.Insert(30, 24);
  ASSERT_TRUE(first && shorter && taller);
  EXPECT_EQ(*first, (PixelRect{0, 0, 30, 20}));
  EXPECT_EQ(*shorter, (PixelRect{30, 0, 30, 16}));
  EXPECT_EQ(*taller, (PixelRect{0, 20, 30, 24}));
  const auto tiny = packer.Insert(10, 5);
  ASSERT_TRUE(tiny);
  EXPECT_EQ(tiny->y, 44) << "a box under half a shelf's height gets its own shelf while there is room";
  EXPECT_EQ(packer.UsedHeight(), 49);
}

TEST(ShelfPacker, RefusesWhatCannotFitAndClearMakesRoomAgain) {
  ShelfPacker packer(64, 32);
  EXPECT_FALSE(packer.Insert(65, 10));
  EXPECT_FALSE(packer.Insert(10, 33));
  ASSERT_TRUE(packer.Insert(64, 32));
  EXPECT_FALSE(packer.Insert(1, 1));
  packer.Clear();
  EXPECT_EQ(packer.UsedHeight(), 0);
  EXPECT_EQ(packer.Insert(64, 32), (PixelRect{0, 0, 64, 32}));
}

}  // namespace
}  // namespace engine
