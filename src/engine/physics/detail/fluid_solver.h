#pragma once

// The particle fluid: liquid bodies as arrays, neighbours from a uniform grid, pressure and viscosity
// between them in a fixed number of passes. It knows nothing of Box2D; PhysicsWorld2D couples the two.

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <span>
#include <vector>

#include "engine/physics/detail/pair_kernels.h"

namespace engine {
class Collider2D;
class Rigidbody2D;
class Transform;
}  // namespace engine

namespace engine::detail {

inline constexpr std::size_t kNoFluidSlot = std::numeric_limits<std::size_t>::max();
/// Colliders one particle can touch at once (triggers and solid shapes together).
inline constexpr std::size_t kFluidTouchCapacity = 8;

/// Colliders a particle overlaps now, in the order it first touched them.
struct FluidTouches {
  std::array<Collider2D*, kFluidTouchCapacity> with{};  ///< unused places hold null
  std::uint8_t count = 0;
  std::uint8_t seenMask = 0;  ///< bit i: with[i] was found again in this step

  /// Bit i set where with[i] is `collider`. Every place is looked at, used or not: a particle checks
  /// its touches with each close neighbour every step, and a branch per place guessed wrong too often.
  [[nodiscard]] std::uint8_t PlacesOf(const Collider2D* collider) const noexcept {
    std::uint32_t places = 0;
    for (std::size_t t = 0; t < kFluidTouchCapacity; ++t)
      places |= static_cast<std::uint32_t>(with[t] == collider) << t;
    return static_cast<std::uint8_t>(places);
  }
  /// Keeps the first `kept` places and empties the rest.
  void KeepFirst(std::uint8_t kept) noexcept {
    for (std::uint8_t t = kept; t < count; ++t) with[t] = nullptr;
    count = kept;
  }
};

/// One particle's settings as the owning body holds them.
struct FluidParticleDef {
  Rigidbody2D* owner = nullptr;
  Collider2D* collider = nullptr;
  Transform* transform = nullptr;  ///< the owner's
  std::uint64_t colliderKey = 0;   ///< the collider's packed id
  glm::vec2 position{0.0f};
  glm::vec2 velocity{0.0f};
  float radius = 0.1f;
  float mass = 1.0f;
  float gravityScale = 1.0f;
  float drag = 0.0f;
  int layer = 0;
  std::uint8_t frozenAxes = 0;  ///< bit 0: x, bit 1: y
  bool enabled = true;
  bool neighbourEvents = true;  ///< touches with other particles raise events
};

/// Tunables of the fluid; rest spacing is one particle diameter, so a cup holds as many as rigid circles.
struct FluidTuning {
  float smoothingPerRadius = 4.0f;  ///< interaction reach h in particle radii
  float stiffness = 0.3f;           ///< pressure push per unit of excess density, as a share of h
  float nearStiffness = 0.02f;      ///< push that keeps neighbours apart at any density
  float viscosity = 1.2f;           ///< share of their relative motion close neighbours even out per step
  int relaxationPasses = 2;
  float calmSpeed = 1.0f;             ///< below this speed a particle is calmed...
  float calmDamping = 0.1f;           ///< ...losing this share of its speed per step...
  float calmDensityShare = 0.8f;      ///< ...when its density is at least this share of rest density
  float attraction = 0.0f;            ///< how far below rest density pressure may pull, times stiffness
  float restSpacingPerRadius = 2.0f;  ///< distance between settled neighbours
  float maxPushPerRadius = 0.1f;      ///< largest push one pair gives in one pass, in particle radii
  float maxStepPerRadius = 0.25f;     ///< largest move one relaxation pass gives a particle, in radii
  /// Pairs closer than this times their circles' reach at the last weighing are noted for contacts;
  /// the last pass moves each particle at most maxStepPerRadius, so a pair that touches afterwards was
  /// within this.
  float closeScale = 1.55f;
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
  [[nodiscard]] std::size_t PairCount() const noexcept { return pairTotal; }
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
  /// by `scale`, overlap where the relaxation left them (before the collisions that follow it), and of
  /// which at least one particle wants events from its touches. `scale` must leave room for the last
  /// pass's moves below tuning.closeScale.
  template <class Visit>
  void ForEachPairWithin(float scale, const Visit& visit) const;
  /// Calls `visit(slot)` for every enabled particle whose circle overlaps the box [lo, hi], in grid order,
  /// until a visit returns false (a full result buffer); sees nothing unless the grid is fresh
  /// (RebuildGridIfStale).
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
  std::vector<std::uint8_t> neighbourEvents;  ///< 1: touches with other particles raise events
  std::vector<FluidTouches> touches;
  std::vector<Rigidbody2D*> owners;
  std::vector<Collider2D*> colliders;
  std::vector<Transform*> transforms;  ///< the owners', read every step without going through them
  std::vector<glm::vec2> synced;       ///< the transform's position when last pushed or pulled
  std::vector<std::uint64_t>
      colliderKey;                     ///< the collider's packed id: which of two touching keeps the touch
  std::vector<glm::vec3> cachedScale;  ///< local scale the radius was taken at
  std::vector<const void*> cachedParent;

  FluidTuning tuning;

 private:
  void BuildGrid();
  void FindPairs(std::span<const std::uint32_t> layerMasks);
  /// Weights, directions and densities of the current positions; the last weighing of a step also
  /// notes the pairs close enough to touch.
  void WeighPairs(bool noteClosePairs);
  template <bool kNoteClosePairs>
  void SumDensities();
  void PushWithHeldParticles(const PushLimits& limits);
  [[nodiscard]] PairIndices Indices() const noexcept { return {pairA.data(), pairB.data(), pairTotal}; }
  void Relax();
  /// Calls `visit(a, from, to)` for each particle a (grid order) and its pairs [from, to).
  template <class Visit>
  void ForEachGroup(const Visit& visit) const {
    const std::uint32_t* const starts = groupStart.data();
    const std::size_t groups = stepOrder.size();
    for (std::size_t a = 0; a < groups; ++a) visit(static_cast<std::uint32_t>(a), starts[a], starts[a + 1]);
  }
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
  std::vector<std::uint32_t> sorted;          // slots in grid order
  std::vector<glm::vec2> sortedPosition;      // their positions at the build, in grid order
  std::vector<std::uint8_t> sortedLayer;      // and their layers, read for every candidate neighbour
  std::vector<std::uint32_t> cellOfParticle;  // grid cell at the last build

  // Pairs, each once, grouped by their first particle: the pairs of a (grid order) are
  // [groupStart[a], groupStart[a + 1]), its partners pairB, all later than a in grid order. The passes
  // over them read and write arrays kept in grid order, so neighbours sit next to each other in memory.
  std::vector<std::uint32_t> groupStart;
  std::vector<std::uint32_t> pairA;  // the first particle again, for the passes that go pair by pair
  std::vector<std::uint32_t> pairB;
  std::vector<float> pairW;              // 1 - distance / reach, at the last weighing
  std::vector<glm::vec2> pairDirection;  // from a to b, turned a little, at the last weighing
  std::vector<glm::vec2> pairPush;       // what the pass moves b by, and a by the other way
  std::size_t pairTotal = 0;
  // Pairs (first particle, pair index) that were within closeScale of touching at the last weighing.
  std::vector<std::uint32_t> closeA;
  std::vector<std::uint32_t> closePair;
  std::size_t closeTotal = 0;

  // Grid order of the last step, and the particles' state copied into it for the passes over pairs.
  std::vector<std::uint32_t> stepOrder;
  std::vector<glm::vec2> orderedPosition;
  std::vector<glm::vec2> orderedVelocity;
  std::vector<float> orderedRadius;
  std::vector<float> orderedMobility;       // 0 for a particle held on both axes, else 1
  std::vector<float> orderedTurn;           // +1 or -1 by the slot's parity: the sign of a pair's small turn
  std::vector<std::uint8_t> orderedEvents;  // neighbourEvents in grid order
  bool anyNeighbourEvents = false;          // some particle of the step wants events from its touches
  std::vector<glm::vec2> density;           // density and near density of each particle, in grid order
  std::vector<glm::vec2> displacement;
  float restDensity = 1.0f;
  float smoothing = 0.4f;
  bool gridValid = false;
  bool anyHeld = false;  // some particle is held on both axes: the pushes are shared out unevenly
};

template <class Visit>
void FluidSolver::ForEachPairWithin(float scale, const Visit& visit) const {
  assert(scale + tuning.maxStepPerRadius < tuning.closeScale && "pairs this far apart are not noted");
  const float scaleSquared = scale * scale;
  // Local pointers: the visits write memory the compiler cannot tell apart from these vectors.
  const glm::vec2* const positions = orderedPosition.data();
  const float* const radii = orderedRadius.data();
  const std::uint32_t* const slots = stepOrder.data();
  const std::uint32_t* const partners = pairB.data();
  for (std::size_t k = 0; k < closeTotal; ++k) {
    const std::uint32_t a = closeA[k];
    const std::uint32_t b = partners[closePair[k]];
    const glm::vec2 d = positions[b] - positions[a];
    const float reach = radii[a] + radii[b];
    const float distanceSquared = glm::dot(d, d);
    if (distanceSquared < reach * reach * scaleSquared) visit(slots[a], slots[b], distanceSquared);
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
      // The grid's copy of the positions lies in scan order: most candidates are turned away without
      // reaching the particle's own arrays.
      const glm::vec2 p = sortedPosition[at];
      if (p.x + maxRadius < lo.x || p.x - maxRadius > hi.x || p.y + maxRadius < lo.y ||
          p.y - maxRadius > hi.y)
        continue;
      const std::uint32_t slot = sorted[at];
      const float r = radius[slot];
      if (p.x + r < lo.x || p.x - r > hi.x || p.y + r < lo.y || p.y - r > hi.y) continue;
      if (!visit(static_cast<std::size_t>(slot))) return;
    }
  }
}

inline std::uint32_t FluidSolver::RowStart(int row, int column) const noexcept {
  return cellStart[static_cast<std::size_t>(row) * static_cast<std::size_t>(gridWidth) +
                   static_cast<std::size_t>(column)];
}

}  // namespace engine::detail
