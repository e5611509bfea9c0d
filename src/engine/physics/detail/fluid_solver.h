#pragma once

// The particle fluid: liquid bodies as arrays, neighbours from a uniform grid, pressure and viscosity
// between them in a fixed number of passes. It knows nothing of Box2D; PhysicsWorld2D couples the two.

#include <algorithm>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <span>
#include <vector>

namespace engine {
class Collider2D;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

inline constexpr std::size_t kNoFluidSlot = std::numeric_limits<std::size_t>::max();
/// Colliders one particle can touch at once (triggers and solid shapes together).
inline constexpr std::size_t kFluidTouchCapacity = 8;

/// Colliders a particle overlaps now, in the order it first touched them.
struct FluidTouches {
  std::array<Collider2D*, kFluidTouchCapacity> with{};
  std::uint8_t count = 0;
  std::uint8_t seenMask = 0;  ///< bit i: with[i] was found again in this step
};

/// One particle's settings as the owning body holds them.
struct FluidParticleDef {
  Rigidbody2D* owner = nullptr;
  Collider2D* collider = nullptr;
  std::uint64_t colliderKey = 0;  ///< the collider's packed id
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  float radius = 0.1f;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float drag = 0.0f;
  int layer = 0;
  std::uint8_t frozenAxes = 0;  ///< bit 0: x, bit 1: y
  bool enabled = true;
};

/// Tunables of the fluid; rest spacing is one particle diameter, so a cup holds as many as rigid circles.
struct FluidTuning {
  float smoothingPerRadius = 4.0f;  ///< interaction reach h in particle radii
  float stiffness = 0.3f;           ///< pressure push per unit of excess density, as a share of h
  float nearStiffness = 0.02f;      ///< push that keeps neighbours apart at any density
  float viscosity = 1.2f;           ///< share of their relative motion close neighbours even out per step
  int relaxationPasses = 2;
  float calmSpeed = 1.0f;             ///< below this speed a particle is calmed...
  float calmDamping = 0.1f;           ///< ...losing this share of its speed per step
  float attraction = 0.0f;            ///< how far below rest density pressure may pull, times stiffness
  float restSpacingPerRadius = 2.0f;  ///< distance between settled neighbours
  float maxPushPerRadius = 0.1f;      ///< largest push one pair gives in one pass, in particle radii
  float maxStepPerRadius = 0.25f;     ///< largest move one relaxation pass gives a particle
                                      ///< one pair gives in one pass, in particle radii
};

/// Arrays of particles, a grid over them and the fluid step.
class FluidSolver {
 public:
  /// Adds a particle; returns its slot (slots move when others are removed: see owner()).
  std::size_t Add(const FluidParticleDef& def);
  /// Removes the particle in `slot`; the last particle takes its place. Returns the owner that moved
  /// into `slot`, or null.
  Rigidbody2D* Remove(std::size_t slot);
  [[nodiscard]] std::size_t Count() const noexcept { return owners.size(); }
  /// Neighbour pairs found in the last step.
  [[nodiscard]] std::size_t PairCount() const noexcept { return pairs.size(); }
  /// Room for `count` particles and their neighbour pairs, so that adding up to that many allocates nothing.
  void Reserve(std::size_t count);

  /// Advances every enabled particle by `dt`: gravity, drag, motion, pressure and viscosity. Collisions
  /// with shapes around are the caller's, between MoveAndRelax and FinishVelocities.
  void MoveAndRelax(float dt, glm::vec2 gravity, std::span<const std::uint32_t> layerMasks);
  /// Velocities from the positions reached, then viscosity between neighbours.
  void FinishVelocities(float dt);
  /// The particles moved, or slots changed: the grid no longer matches them.
  void InvalidateGrid() noexcept { gridValid = false; }
  /// Rebuilds the grid on the current positions if they moved since it was built: queries between steps
  /// call it, so a step that nothing queries after builds it only once.
  void RebuildGridIfStale();

  /// Calls `visit(a, b, distanceSquared)` for every pair found in the last step whose two circles, grown
  /// by `scale`, overlap where the relaxation left them (before the collisions that follow it).
  template <class Visit>
  void ForEachPairWithin(float scale, const Visit& visit) const;
  /// Calls `visit(slot)` for every enabled particle whose circle overlaps the box [lo, hi]; sees nothing
  /// unless the grid is fresh (RebuildGridIfStale).
  template <class Visit>
  void ForEachInBox(glm::vec2 lo, glm::vec2 hi, const Visit& visit) const;

  // Per-particle state, indexed by slot.
  std::vector<glm::vec2> position;
  std::vector<glm::vec2> previous;
  std::vector<glm::vec2> velocity;
  std::vector<glm::vec2> pendingImpulse;  ///< impulses and forces x dt since the last step
  std::vector<float> radius;
  std::vector<float> mass;
  std::vector<float> gravityScale;
  std::vector<float> drag;
  std::vector<std::uint8_t> layer;
  std::vector<std::uint8_t> frozenAxes;
  std::vector<std::uint8_t> enabled;
  std::vector<FluidTouches> touches;
  std::vector<Rigidbody2D*> owners;
  std::vector<Collider2D*> colliders;
  std::vector<std::uint64_t>
      colliderKey;                     ///< the collider's packed id: which of two touching keeps the touch
  std::vector<glm::vec3> cachedScale;  ///< local scale the radius was taken at
  std::vector<const void*> cachedParent;

  FluidTuning tuning;

 private:
  // a and b are places in grid order (stepOrder), not slots: the passes over the pairs read and write
  // arrays kept in that order, so neighbours sit next to each other in memory.
  struct Pair {
    std::uint32_t a;
    std::uint32_t b;
    float w;              // 1 - distance / reach, at the last relaxation pass
    float shareA;         // share of the push that moves a; negative when neither moves
    glm::vec2 direction;  // from a to b, at the last relaxation pass
    float sine;           // the turn given to direction, signed by the pair's slots
  };
  void BuildGrid();
  void FindPairs(std::span<const std::uint32_t> layerMasks);
  static glm::vec2 Weigh(Pair& pair, glm::vec2 d, float distance, float inverseReach,
                         glm::vec2* densities) noexcept;
  /// Calls `visit(a, from, to)` for each run pairs[from .. to) that shares its first particle a.
  template <class Visit>
  void ForEachGroup(const Visit& visit) const {
    for (std::size_t from = 0; from < pairs.size();) {
      const std::uint32_t a = pairs[from].a;
      std::size_t to = from + 1;
      while (to < pairs.size() && pairs[to].a == a) ++to;
      visit(a, from, to);
      from = to;
    }
  }
  void WeighPairs();
  void Relax();
  [[nodiscard]] static float ShareOf(std::uint8_t frozenA, std::uint8_t frozenB) noexcept;
  [[nodiscard]] int CellOf(float coordinate) const noexcept;
  // Cells of the grid's rows: row y, columns x0..x1, clamped to the grid; empty when outside it.
  [[nodiscard]] std::uint32_t RowStart(int row, int column) const noexcept;

  // A dense grid over the enabled particles' bounding box, rows bottom to top: cell c holds
  // sorted[cellStart[c] .. cellStart[c + 1]), so a row of neighbouring cells is one run of `sorted`.
  float cellSize = 0.4f;
  float maxRadius = 0.0f;
  int gridX0 = 0;  // cell coordinates of the grid's first column and row
  int gridY0 = 0;
  int gridWidth = 0;
  int gridHeight = 0;
  std::vector<std::uint32_t> cellStart;
  std::vector<std::uint32_t> cellCursor;
  std::vector<std::uint32_t> sorted;      // slots in grid order
  std::vector<glm::vec2> sortedPosition;  // their positions at the build, in grid order
  std::vector<std::uint8_t> sortedLayer;  // and their layers and frozen axes, read for every pair
  std::vector<std::uint8_t> sortedFrozen;
  std::vector<std::uint32_t> cellOfParticle;  // grid cell at the last build
  std::vector<Pair> pairs;
  // Grid order of the last step, and the particles' state copied into it for the passes over pairs.
  std::vector<std::uint32_t> stepOrder;
  std::vector<glm::vec2> orderedPosition;
  std::vector<glm::vec2> orderedVelocity;
  std::vector<float> orderedRadius;
  std::vector<glm::vec2> density;  // density and near density of each particle, in grid order
  std::vector<glm::vec2> displacement;
  float restDensity = 1.0f;
  float smoothing = 0.4f;
  bool gridValid = false;
};

template <class Visit>
void FluidSolver::ForEachPairWithin(float scale, const Visit& visit) const {
  // Most pairs are farther apart: they are sorted out without a branch, in chunks, before the visits.
  constexpr std::size_t kChunk = 64;
  std::array<std::uint32_t, kChunk> close;
  const float scaleSquared = scale * scale;
  // Local pointers: the visits write memory the compiler cannot tell apart from these vectors.
  const Pair* const pairList = pairs.data();
  const std::size_t pairCount = pairs.size();
  const glm::vec2* const positions = orderedPosition.data();
  const float* const radii = orderedRadius.data();
  const std::uint32_t* const slots = stepOrder.data();
  for (std::size_t chunk = 0; chunk < pairCount; chunk += kChunk) {
    const std::size_t chunkEnd = std::min(pairCount, chunk + kChunk);
    std::uint32_t found = 0;
    for (std::size_t at = chunk; at < chunkEnd; ++at) {
      const Pair& pair = pairList[at];
      const glm::vec2 d = positions[pair.b] - positions[pair.a];
      const float reach = radii[pair.a] + radii[pair.b];
      close[found] = static_cast<std::uint32_t>(at);
      found += glm::dot(d, d) < reach * reach * scaleSquared ? 1u : 0u;
    }
    for (std::uint32_t k = 0; k < found; ++k) {
      const Pair& pair = pairList[close[k]];
      const glm::vec2 d = positions[pair.b] - positions[pair.a];
      visit(slots[pair.a], slots[pair.b], glm::dot(d, d));
    }
  }
}

template <class Visit>
void FluidSolver::ForEachInBox(glm::vec2 lo, glm::vec2 hi, const Visit& visit) const {
  if (!gridValid || owners.empty() || gridWidth == 0) return;
  const int x0 = std::max(CellOf(lo.x - maxRadius) - gridX0, 0);
  const int x1 = std::min(CellOf(hi.x + maxRadius) - gridX0, gridWidth - 1);
  const int y0 = std::max(CellOf(lo.y - maxRadius) - gridY0, 0);
  const int y1 = std::min(CellOf(hi.y + maxRadius) - gridY0, gridHeight - 1);
  if (x0 > x1) return;
  for (int row = y0; row <= y1; ++row) {
    const std::uint32_t end = RowStart(row, x1 + 1);
    for (std::uint32_t at = RowStart(row, x0); at < end; ++at) {
      const std::uint32_t slot = sorted[at];
      const glm::vec2 p = position[slot];
      const float r = radius[slot];
      if (p.x + r < lo.x || p.x - r > hi.x || p.y + r < lo.y || p.y - r > hi.y) continue;
      visit(static_cast<std::size_t>(slot));
    }
  }
}

inline std::uint32_t FluidSolver::RowStart(int row, int column) const noexcept {
  return cellStart[static_cast<std::size_t>(row) * static_cast<std::size_t>(gridWidth) +
                   static_cast<std::size_t>(column)];
}

}  // namespace engine::detail
