/*
 * Checks the split of a polygon outline into convex pieces, given as lists of indices into the
 * outline. Helpers build outlines and measure single pieces; the main test combines shape, size
 * and area checks, because none of them alone would show that a split is right. The remaining
 * tests cover a smaller corner limit and outlines that enclose no net area, for which the result
 * must be empty.
 */
#include "engine/physics/polygon_decomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {
using engine::ConvexPiece;
using engine::DecomposePolygon;

std::vector<glm::vec2> RegularPolygon(int corners, float radius) {
  std::vector<glm::vec2> points;
  for (int i = 0; i < corners; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
    points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return points;
}

// Corners alternate between radius 2 and 0.8, so every second one is a notch: five tips give ten
// corners 36 degrees apart, five of them reflex.
std::vector<glm::vec2> Star(int tips) {
  std::vector<glm::vec2> points;
  for (int i = 0; i < tips * 2; ++i) {
    const float angle = 3.14159265f * static_cast<float>(i) / static_cast<float>(tips);
    const float reach = i % 2 == 0 ? 2.0f : 0.8f;
    points.emplace_back(reach * std::cos(angle), reach * std::sin(angle));
  }
  return points;
}

// The area keeps its sign, so a piece wound clockwise would lower the sum instead of adding to it.
float PieceArea(const std::vector<glm::vec2>& points, const ConvexPiece& piece) {
  std::vector<glm::vec2> corners;
  for (const int index : piece) corners.push_back(points[static_cast<std::size_t>(index)]);
  return engine::SignedDoubleArea(corners) * 0.5f;
}

bool IsConvexCounterClockwise(const std::vector<glm::vec2>& points, const ConvexPiece& piece) {
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const glm::vec2 a = points[static_cast<std::size_t>(piece[i])];
    const glm::vec2 b = points[static_cast<std::size_t>(piece[(i + 1) % piece.size()])];
    const glm::vec2 c = points[static_cast<std::size_t>(piece[(i + 2) % piece.size()])];
    // The cross product of three neighbouring corners is negative at a right turn. The small
    // tolerance lets corners on a straight line pass, as the collinear run needs.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-5f) return false;
  }
  return true;
}

struct ShapeCase {
  const char* name;
  std::vector<glm::vec2> points;
  std::size_t maxPieces;  // what a good split needs at most
};

TEST(PolygonDecomposition, PiecesAreConvexSmallAndCoverTheShapeExactly) {
  // The bounds follow from the shapes: a dodecagon has more than the 8 corners one piece may hold,
  // so it takes two, and a star can be cut into five tips and the pentagon between them. The
  // clockwise square must still give a counterclockwise piece.
  const ShapeCase cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
      {"octagon", RegularPolygon(8, 1.0f), 1},
      {"dodecagon", RegularPolygon(12, 1.0f), 2},
      {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 2},
      {"cup", {{-3, -1}, {3, -1}, {3, 3}, {2, 3}, {2, 0}, {-2, 0}, {-2, 3}, {-3, 3}}, 3},
      {"star", Star(5), 6},
      {"collinear run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}}, 1},
  };
  for (const ShapeCase& shape : cases) {
    SCOPED_TRACE(shape.name);
    const std::vector<ConvexPiece> pieces = DecomposePolygon(shape.points, 8);
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), shape.maxPieces);
    float covered = 0.0f;
    for (const ConvexPiece& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      EXPECT_TRUE(IsConvexCounterClockwise(shape.points, piece));
      EXPECT_EQ(std::set<int>(piece.begin(), piece.end()).size(), piece.size()) << "no corner twice";
      covered += PieceArea(shape.points, piece);
    }
    // The outline may run either way round, hence the absolute value; the pieces have already been
    // checked to run counterclockwise.
    const float area = std::abs(engine::SignedDoubleArea(shape.points)) * 0.5f;
    EXPECT_NEAR(covered, area, area * 1e-5f) << "pieces neither overlap nor leave gaps";
  }
}

TEST(PolygonDecomposition, SmallerPieceLimitIsRespected) {
  const std::vector<glm::vec2> circle = RegularPolygon(16, 1.0f);
  for (const ConvexPiece& piece : DecomposePolygon(circle, 4)) EXPECT_LE(piece.size(), 4u);
}

// Too few corners, corners on one line and an outline that doubles back all have zero area. For
// the bow tie the terms of the signed sum are 0, -4, 4 and 0.
TEST(PolygonDecomposition, ShapesWithoutAreaGiveNoPieces) {
  const std::vector<std::vector<glm::vec2>> bad = {
      {},
      {{0, 0}, {1, 1}},
      {{0, 0}, {1, 1}, {2, 2}},
      {{0, 0}, {1, 0}, {1, 0}, {0, 0}},
      {{0, 0}, {2, 2}, {2, 0}, {0, 2}},  // a bow tie: the two halves cancel
  };
  for (const auto& points : bad)
    EXPECT_TRUE(DecomposePolygon(points, 8).empty()) << points.size() << " points";
}

}  // namespace
