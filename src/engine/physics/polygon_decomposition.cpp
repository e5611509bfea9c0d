/*
 * Cuts a polygon into convex pieces without copying or moving its points: the work is done on
 * lists of indices. DecomposePolygon puts the indices in counter-clockwise order and returns them
 * whole if they are already convex and few enough. Otherwise Triangulate clips ears and
 * MergePieces joins the triangles again. A Ring carries the points and one tolerance through the
 * steps, so they agree on what counts as flat.
 */
#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Twice the signed area of the triangle, positive for a left turn at b: (0, 0), (1, 0), (1, 1)
// gives 1.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) noexcept {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

struct Ring {
  std::span<const glm::vec2> points;
  float tolerance;  // cross products below this count as collinear, scaled to the polygon's size

  [[nodiscard]] glm::vec2 At(int index) const { return points[static_cast<std::size_t>(index)]; }
  [[nodiscard]] float Turn(int a, int b, int c) const { return Cross(At(a), At(b), At(c)); }
};

// Expects a, b, c counter-clockwise; IsEar makes sure of that with its turn test before calling.
bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float tolerance) {
  // A point on an edge blocks the ear too: clipping there would make the remaining ring touch itself.
  return Cross(a, b, p) >= -tolerance && Cross(b, c, p) >= -tolerance && Cross(c, a, p) >= -tolerance;
}

bool IsEar(const Ring& ring, const std::vector<int>& remaining, std::size_t at) {
  const std::size_t count = remaining.size();
  const int prev = remaining[(at + count - 1) % count];
  const int self = remaining[at];
  const int next = remaining[(at + 1) % count];
  if (ring.Turn(prev, self, next) <= ring.tolerance) return false;
  for (const int other : remaining) {
    if (other == prev || other == self || other == next) continue;
    const glm::vec2 p = ring.At(other);
    // A path may visit one position twice under different indices. Such a twin lies on the
    // triangle's border and would block the ear although nothing is inside.
    if (p == ring.At(prev) || p == ring.At(self) || p == ring.At(next)) continue;
    if (InsideTriangle(p, ring.At(prev), ring.At(self), ring.At(next), ring.tolerance)) return false;
  }
  return true;
}

// Ear clipping on a counter-clockwise ring; collinear corners are dropped on the way.
bool Triangulate(const Ring& ring, std::vector<int> remaining, std::vector<ConvexPiece>& triangles) {
  // Each pass removes one index or returns false, so the loop ends. The list is a by-value copy
  // that is used up here.
  while (remaining.size() > 3) {
    bool clipped = false;
    for (std::size_t at = 0; at < remaining.size(); ++at) {
      if (!IsEar(ring, remaining, at)) continue;
      const std::size_t count = remaining.size();
      triangles.push_back({remaining[(at + count - 1) % count], remaining[at], remaining[(at + 1) % count]});
      remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
      clipped = true;
      break;
    }
    if (clipped) continue;
    // No ear: drop a flat corner if there is one, otherwise the path crosses itself.
    const std::size_t count = remaining.size();
    bool dropped = false;
    for (std::size_t at = 0; at < count && !dropped; ++at) {
      const float turn =
          ring.Turn(remaining[(at + count - 1) % count], remaining[at], remaining[(at + 1) % count]);
      if (std::abs(turn) <= ring.tolerance) {
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
        dropped = true;
      }
    }
    if (!dropped) return false;
  }
  // A flat remainder adds no triangle but is not a failure.
  if (remaining.size() == 3 && ring.Turn(remaining[0], remaining[1], remaining[2]) > ring.tolerance) {
    triangles.push_back(remaining);
  }
  return true;
}

// Collinear corners pass; only a right turn beyond the tolerance makes the piece concave.
bool IsConvex(const Ring& ring, const ConvexPiece& piece) {
  const std::size_t count = piece.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (ring.Turn(piece[i], piece[(i + 1) % count], piece[(i + 2) % count]) < -ring.tolerance) return false;
  }
  return true;
}

// Joins a and b across their shared edge when both walk it in opposite directions; empty when they don't.
ConvexPiece JoinAcrossEdge(const ConvexPiece& a, const ConvexPiece& b) {
  // Counter-clockwise neighbours walk their shared edge in opposite directions. For a = {0, 1, 2}
  // and b = {0, 2, 3} the edge is 2 to 0 in a: the copy of a starts after it with 0, 1, 2, then b
  // adds its remaining corner 3, giving {0, 1, 2, 3}.
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int from = a[i];
    const int to = a[(i + 1) % a.size()];
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (b[j] != to || b[(j + 1) % b.size()] != from) continue;
      ConvexPiece joined;
      for (std::size_t k = 0; k < a.size(); ++k) joined.push_back(a[(i + 1 + k) % a.size()]);
      for (std::size_t k = 2; k < b.size(); ++k) joined.push_back(b[(j + k) % b.size()]);
      return joined;
    }
  }
  return {};
}

// Greedy merge of neighbouring pieces, so a concave outline costs a few fixtures rather than many triangles.
void MergePieces(const Ring& ring, std::vector<ConvexPiece>& pieces, int maxVertices) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        // The two corners of the shared edge are counted in both pieces, so two triangles join
        // into 3 + 3 - 2 = 4 corners.
        if (static_cast<int>(pieces[i].size() + pieces[j].size()) - 2 > maxVertices) continue;
        ConvexPiece joined = JoinAcrossEdge(pieces[i], pieces[j]);
        if (joined.empty() || !IsConvex(ring, joined)) continue;
        pieces[i] = std::move(joined);
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
        // Ends both loops and starts the search over, because piece i has grown and the erase has
        // shifted later indices. Each merge leaves one piece fewer, so this finishes.
        merged = true;
      }
    }
  }
}

}  // namespace

// Shoelace sum over the edges, including the closing one; the unit square walked counter-clockwise
// gives 2.
float SignedDoubleArea(std::span<const glm::vec2> points) noexcept {
  float area = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const glm::vec2 a = points[i];
    const glm::vec2 b = points[(i + 1) % points.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area;
}

std::vector<ConvexPiece> DecomposePolygon(std::span<const glm::vec2> points, int maxVertices) {
  if (points.size() < 3 || maxVertices < 3) return {};
  glm::vec2 low = points[0];
  glm::vec2 high = points[0];
  for (const glm::vec2 p : points) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const float extent = std::max(high.x - low.x, high.y - low.y);
  // Cross products grow with the square of the size, so the tolerance does too: an extent of 10
  // gives 1e-4.
  const Ring ring{points, 1e-6f * extent * extent};
  const float area = SignedDoubleArea(points);
  // Less-or-equal also rejects points that all coincide, where both sides are 0.
  if (std::abs(area) <= ring.tolerance) return {};

  std::vector<int> order(points.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Only the indices are reversed, so the pieces still refer to the caller's points.
  if (area < 0.0f) std::reverse(order.begin(), order.end());
  if (static_cast<int>(order.size()) <= maxVertices && IsConvex(ring, order)) return {order};

  std::vector<ConvexPiece> pieces;
  // On failure the triangles clipped so far are thrown away, so callers never get part of a shape.
  if (!Triangulate(ring, std::move(order), pieces)) return {};
  MergePieces(ring, pieces, maxVertices);
  return pieces;
}

}  // namespace engine
