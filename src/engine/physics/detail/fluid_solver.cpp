#include "engine/physics/detail/fluid_solver.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

constexpr std::size_t kMinCells = 4096;
constexpr std::size_t kCellsPerParticle = 16;
// Cells across one reach: smaller cells bring fewer candidates out of reach into the pair search.
constexpr int kCellsPerReach = 2;
constexpr std::uint32_t kCandidateChunk = 64;  // neighbour candidates tested before the hits are taken  // a
                                               // grid larger than this over its particles is coarsened
constexpr float kTinyDistance = 1e-6f;
constexpr std::size_t kPairsPerParticle = 12;  // a squeezed crowd; settled liquid has about seven
constexpr float kViscousDensity = 0.25f;
constexpr float kDitherSine = 0.05f;       // about 3 degrees
constexpr float kDitherCosine = 0.99875f;  // share of rest density from which a particle is in the liquid

// Density a particle sees inside a settled body of liquid: a triangular lattice one diameter apart.
float LatticeDensity(float spacing, float smoothing, float nearShare) {
  float sum = 0.0f;
  const int reach = static_cast<int>(std::ceil(smoothing / spacing)) + 1;
  const float rowHeight = spacing * 0.8660254f;
  for (int row = -reach; row <= reach; ++row) {
    const float shift = (row & 1) != 0 ? spacing * 0.5f : 0.0f;
    for (int column = -reach; column <= reach; ++column) {
      const glm::vec2 at(static_cast<float>(column) * spacing + shift, static_cast<float>(row) * rowHeight);
      const float distance = glm::length(at);
      if (distance < kTinyDistance || distance >= smoothing) continue;
      const float w = 1.0f - distance / smoothing;
      sum += w * w + nearShare * w * w * w * w;
    }
  }
  return sum;
}

std::size_t CellLimit(std::size_t particles) {
  return std::max(kMinCells, particles * kCellsPerParticle);
}

}  // namespace

void FluidSolver::Reserve(std::size_t count) {
  const auto room = [count](auto& list) { list.reserve(std::max(list.capacity(), count)); };
  room(position);
  room(previous);
  room(velocity);
  room(pendingImpulse);
  room(radius);
  room(mass);
  room(gravityScale);
  room(drag);
  room(layer);
  room(frozenAxes);
  room(enabled);
  room(touches);
  room(owners);
  room(colliders);
  room(colliderKey);
  room(cachedScale);
  room(cachedParent);
  room(cellOfParticle);
  room(sorted);
  room(sortedPosition);
  room(sortedLayer);
  room(sortedFrozen);
  room(stepOrder);
  room(orderedPosition);
  room(orderedVelocity);
  room(orderedRadius);
  room(density);
  room(displacement);
  const std::size_t cells = CellLimit(count);
  cellStart.reserve(std::max(cellStart.capacity(), cells + 1));
  cellCursor.reserve(std::max(cellCursor.capacity(), cells));
  pairs.reserve(std::max(pairs.capacity(), count * kPairsPerParticle));
}

std::size_t FluidSolver::Add(const FluidParticleDef& def) {
  const std::size_t slot = owners.size();
  position.push_back(def.position);
  previous.push_back(def.position);
  velocity.push_back(def.velocity);
  pendingImpulse.emplace_back(0.0f);
  radius.push_back(def.radius);
  mass.push_back(def.mass);
  gravityScale.push_back(def.gravityScale);
  drag.push_back(def.drag);
  layer.push_back(static_cast<std::uint8_t>(def.layer));
  frozenAxes.push_back(def.frozenAxes);
  enabled.push_back(def.enabled ? 1 : 0);
  touches.emplace_back();
  owners.push_back(def.owner);
  colliders.push_back(def.collider);
  colliderKey.push_back(def.colliderKey);
  cachedScale.emplace_back(0.0f);
  cachedParent.push_back(nullptr);
  cellOfParticle.push_back(0);
  gridValid = false;
  return slot;
}

Rigidbody2D* FluidSolver::Remove(std::size_t slot) {
  assert(slot < owners.size() && "fluid slot out of range");
  const std::size_t last = owners.size() - 1;
  const auto moveLast = [slot, last](auto& list) {
    list[slot] = list[last];
    list.pop_back();
  };
  moveLast(position);
  moveLast(previous);
  moveLast(velocity);
  moveLast(pendingImpulse);
  moveLast(radius);
  moveLast(mass);
  moveLast(gravityScale);
  moveLast(drag);
  moveLast(layer);
  moveLast(frozenAxes);
  moveLast(enabled);
  moveLast(touches);
  moveLast(owners);
  moveLast(colliders);
  moveLast(colliderKey);
  moveLast(cachedScale);
  moveLast(cachedParent);
  moveLast(cellOfParticle);
  gridValid = false;
  return slot < owners.size() ? owners[slot] : nullptr;
}

int FluidSolver::CellOf(float coordinate) const noexcept {
  return static_cast<int>(std::floor(coordinate / cellSize));
}

// Counting sort of the enabled particles into the cells of a grid over their bounding box; every cell
// lists its particles in slot order, so the step visits them in the same order on every run. A grid that
// would be too large (a particle far from the rest) gets larger cells: slower, never wrong, and the
// arrays never outgrow what Reserve made room for.
void FluidSolver::BuildGrid() {
  const std::size_t count = owners.size();
  glm::vec2 lo(std::numeric_limits<float>::max());
  glm::vec2 hi(std::numeric_limits<float>::lowest());
  std::size_t placed = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!enabled[i]) continue;
    lo = glm::min(lo, position[i]);
    hi = glm::max(hi, position[i]);
    ++placed;
  }
  sorted.resize(placed);
  sortedPosition.resize(placed);
  sortedLayer.resize(placed);
  sortedFrozen.resize(placed);
  gridValid = true;
  if (placed == 0) {
    gridWidth = gridHeight = 0;
    return;
  }
  const std::size_t limit = CellLimit(count);
  cellSize = smoothing / static_cast<float>(kCellsPerReach);
  for (;;) {
    gridX0 = CellOf(lo.x);
    gridY0 = CellOf(lo.y);
    gridWidth = CellOf(hi.x) - gridX0 + 1;
    gridHeight = CellOf(hi.y) - gridY0 + 1;
    const auto cells = static_cast<double>(gridWidth) * static_cast<double>(gridHeight);
    if (cells <= static_cast<double>(limit)) break;
    cellSize *= static_cast<float>(std::sqrt(cells / static_cast<double>(limit))) * 1.01f;
  }
  const std::size_t cells = static_cast<std::size_t>(gridWidth) * static_cast<std::size_t>(gridHeight);
  cellStart.assign(cells + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    if (!enabled[i]) continue;
    const auto column = static_cast<std::uint32_t>(CellOf(position[i].x) - gridX0);
    const auto row = static_cast<std::uint32_t>(CellOf(position[i].y) - gridY0);
    const std::uint32_t cell = row * static_cast<std::uint32_t>(gridWidth) + column;
    cellOfParticle[i] = cell;
    ++cellStart[cell + 1];
  }
  for (std::size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
  cellCursor.assign(cellStart.begin(), cellStart.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (!enabled[i]) continue;
    const std::uint32_t at = cellCursor[cellOfParticle[i]]++;
    sorted[at] = static_cast<std::uint32_t>(i);
    sortedPosition[at] = position[i];
    sortedLayer[at] = layer[i];
    sortedFrozen[at] = frozenAxes[i];
  }
}

void FluidSolver::RebuildGridIfStale() {
  if (!gridValid) BuildGrid();
}

// Weight and pushing direction of a pair from the line between them; adds to b's density and returns
// what a's gains. Pairs come grouped by a: its sum is kept in a register, not read back from memory
// after every pair.
inline glm::vec2 FluidSolver::Weigh(Pair& pair, glm::vec2 d, float distance, float inverseReach,
                                    glm::vec2* densities) noexcept {
  const float w = std::max(0.0f, 1.0f - distance * inverseReach);
  pair.w = w;
  const glm::vec2 along = distance > kTinyDistance ? d * (1.0f / distance) : glm::vec2(1.0f, 0.0f);
  const float sine = pair.sine;
  pair.direction = {along.x * kDitherCosine - along.y * sine, along.x * sine + along.y * kDitherCosine};
  const float w2 = w * w;
  const glm::vec2 share(w2, w2 * w);  // density, near density
  densities[pair.b] += share;
  return share;
}

// Share of a pair's push that moves its first particle; negative when neither can move.
float FluidSolver::ShareOf(std::uint8_t frozenAxesA, std::uint8_t frozenAxesB) noexcept {
  const bool frozenA = frozenAxesA == 3;
  const bool frozenB = frozenAxesB == 3;
  if (frozenA && frozenB) return -1.0f;
  return frozenA ? 0.0f : (frozenB ? 1.0f : 0.5f);
}

// Each pair once: a particle meets the later particles of its own cell and the cell to its right (one run
// of the sorted list), and the three cells of the row above (another run).
void FluidSolver::FindPairs(std::span<const std::uint32_t> layerMasks) {
  pairs.clear();
  stepOrder.assign(sorted.begin(), sorted.end());
  orderedPosition.assign(sortedPosition.begin(), sortedPosition.end());
  orderedRadius.resize(sorted.size());
  for (std::size_t k = 0; k < sorted.size(); ++k) orderedRadius[k] = radius[sorted[k]];
  density.assign(sorted.size(), glm::vec2(0.0f));
  displacement.assign(sorted.size(), glm::vec2(0.0f));
  const float reachSquared = smoothing * smoothing;
  const float inverseReach = 1.0f / smoothing;
  glm::vec2 ownDensity(0.0f);
  // The arrays through local pointers: a pair written to memory would otherwise make the compiler read
  // every vector's data pointer again.
  const glm::vec2* const positions = sortedPosition.data();
  const std::uint32_t* const slots = sorted.data();
  const std::uint8_t* const layers = sortedLayer.data();
  const std::uint8_t* const frozen = sortedFrozen.data();
  glm::vec2* const densities = density.data();
  const auto meet = [&](std::uint32_t own, std::uint32_t i, glm::vec2 p, std::uint32_t mask,
                        std::uint32_t from, std::uint32_t to) {
    // Positions are read in grid order, next to each other, and the ones in reach are noted without a
    // branch (about a third are): a mispredicted branch per candidate cost more than the test itself.
    std::array<std::uint32_t, kCandidateChunk> inReach;
    for (std::uint32_t chunk = from; chunk < to; chunk += kCandidateChunk) {
      const std::uint32_t chunkEnd = std::min<std::uint32_t>(to, chunk + kCandidateChunk);
      std::uint32_t found = 0;
      for (std::uint32_t at = chunk; at < chunkEnd; ++at) {
        const glm::vec2 d = positions[at] - p;
        inReach[found] = at;
        found += glm::dot(d, d) < reachSquared ? 1u : 0u;
      }
      for (std::uint32_t k = 0; k < found; ++k) {
        const std::uint32_t at = inReach[k];
        const std::uint32_t j = slots[at];
        if ((mask & (1u << layers[at])) == 0) continue;
        const glm::vec2 d = positions[at] - p;
        // Turned a little, one way or the other by pair: a column of particles exactly one above the
        // other (a stream from a still spout) would otherwise stand like a tower of coins.
        const float sine = ((i + j) & 1u) != 0 ? kDitherSine : -kDitherSine;
        Pair& pair = pairs.emplace_back(Pair{own, at, 0.0f, ShareOf(frozen[own], frozen[at]), {}, sine});
        ownDensity += Weigh(pair, d, std::sqrt(glm::dot(d, d)), inverseReach, densities);
      }
    }
  };
  for (int row = 0; row < gridHeight; ++row) {
    const int rowsAbove = std::min(kCellsPerReach, gridHeight - 1 - row);
    for (int column = 0; column < gridWidth; ++column) {
      const std::uint32_t cellEnd = RowStart(row, column + 1);
      const std::uint32_t sameRowEnd = RowStart(row, std::min(column + 1 + kCellsPerReach, gridWidth));
      const int left = std::max(column - kCellsPerReach, 0);
      const int right = std::min(column + 1 + kCellsPerReach, gridWidth);
      for (std::uint32_t at = RowStart(row, column); at < cellEnd; ++at) {
        const std::uint32_t i = sorted[at];
        const glm::vec2 p = sortedPosition[at];
        const std::uint32_t mask = layerMasks[sortedLayer[at]];
        ownDensity = glm::vec2(0.0f);
        meet(at, i, p, mask, at + 1, sameRowEnd);
        for (int above = 1; above <= rowsAbove; ++above)
          meet(at, i, p, mask, RowStart(row + above, left), RowStart(row + above, right));
        densities[at] += ownDensity;
      }
    }
  }
}

// One pass of density relaxation: each pair pushes its two particles apart (or pulls them together
// below rest density) along the line between them, half each; a frozen particle takes no share.
// Weights, directions and densities of the current positions; FindPairs gives the first pass its own.
void FluidSolver::WeighPairs() {
  std::fill(density.begin(), density.end(), glm::vec2(0.0f));
  const float inverseReach = 1.0f / smoothing;
  const glm::vec2* const positions = orderedPosition.data();
  glm::vec2* const densities = density.data();
  Pair* const pairList = pairs.data();
  ForEachGroup([&](std::uint32_t a, std::size_t from, std::size_t to) {
    const glm::vec2 p = positions[a];
    glm::vec2 own(0.0f);
    for (std::size_t at = from; at < to; ++at) {
      Pair& pair = pairList[at];
      const glm::vec2 d = positions[pair.b] - p;
      own += Weigh(pair, d, std::sqrt(glm::dot(d, d)), inverseReach, densities);
    }
    densities[a] += own;
  });
}

void FluidSolver::Relax() {
  const float inverseReach = 1.0f / smoothing;
  // Per particle, then averaged per pair: the same as averaging densities first, as both are linear.
  const float k = tuning.stiffness * smoothing;
  const float kNear = tuning.nearStiffness * smoothing;
  for (glm::vec2& at : density) at = {0.5f * k * (at.x - restDensity), 0.5f * kNear * at.y};
  const float maxPush = tuning.maxPushPerRadius * maxRadius;
  const float attraction = -tuning.attraction * k;
  const float restW = 1.0f - tuning.restSpacingPerRadius * maxRadius * inverseReach;
  const glm::vec2* const pressureOf = density.data();
  glm::vec2* const displacements = displacement.data();
  const Pair* const pairList = pairs.data();
  ForEachGroup([&](std::uint32_t a, std::size_t from, std::size_t to) {
    const glm::vec2 pressureA = pressureOf[a];
    glm::vec2 shiftA(0.0f);
    for (std::size_t at = from; at < to; ++at) {
      const Pair& pair = pairList[at];
      const float w = pair.w;
      if (w <= 0.0f || pair.shareA < 0.0f) continue;
      const glm::vec2 pressures = pressureA + pressureOf[pair.b];
      const float pressure = std::max(attraction, pressures.x);
      // Neighbours farther apart than they settle do not push: two lone drops never drive each other off.
      // A product, not a branch: settled neighbours sit about that far apart, so a branch would guess wrong.
      const float nearPressure = pressures.y * static_cast<float>(w > restW);
      // Capped, so a crowd (a stream squeezed at the spout) spreads over several steps instead of
      // exploding.
      const float push = std::min(pressure * w + nearPressure * w * w, maxPush);
      const glm::vec2 shift = pair.direction * push;
      shiftA -= shift * pair.shareA;
      displacements[pair.b] += shift * (1.0f - pair.shareA);
    }
    displacements[a] += shiftA;
  });
  // Pressures were kept where the densities were; viscosity reads the densities of the last pass.
  const float toDensity = 2.0f / k;
  const float toNear = 2.0f / kNear;
  for (glm::vec2& at : density) at = {at.x * toDensity + restDensity, at.y * toNear};
  // All pairs push from the same positions; a particle moves at most maxStep per pass, so a crowd
  // spreads over a few steps instead of flinging its middle.
  const float maxStep = tuning.maxStepPerRadius * maxRadius;
  const float maxStepSquared = maxStep * maxStep;
  for (std::size_t i = 0; i < displacement.size(); ++i) {
    const glm::vec2 shift = displacement[i];
    const float lengthSquared = glm::dot(shift, shift);
    orderedPosition[i] +=
        lengthSquared > maxStepSquared ? shift * (maxStep / std::sqrt(lengthSquared)) : shift;
    displacement[i] = glm::vec2(0.0f);
  }
}

void FluidSolver::MoveAndRelax(float dt, glm::vec2 gravity, std::span<const std::uint32_t> layerMasks) {
  const std::size_t count = owners.size();
  float largest = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    if (enabled[i]) largest = std::max(largest, radius[i]);
  }
  if (largest <= 0.0f) {
    gridValid = false;
    pairs.clear();
    stepOrder.clear();
    return;
  }
  if (largest != maxRadius) {
    maxRadius = largest;
    smoothing = tuning.smoothingPerRadius * largest;
    restDensity = LatticeDensity(tuning.restSpacingPerRadius * largest, smoothing,
                                 tuning.nearStiffness / tuning.stiffness);
  }
  for (std::size_t i = 0; i < count; ++i) {
    previous[i] = position[i];
    if (!enabled[i]) continue;
    glm::vec2 v = velocity[i] + gravity * (gravityScale[i] * dt) + pendingImpulse[i] / mass[i];
    pendingImpulse[i] = glm::vec2(0.0f);
    v *= 1.0f / (1.0f + dt * drag[i]);
    if ((frozenAxes[i] & 1u) != 0) v.x = 0.0f;
    if ((frozenAxes[i] & 2u) != 0) v.y = 0.0f;
    velocity[i] = v;
    position[i] += v * dt;
  }
  BuildGrid();
  FindPairs(layerMasks);
  for (int pass = 0; pass < tuning.relaxationPasses; ++pass) {
    if (pass > 0) WeighPairs();
    Relax();
  }
  for (std::size_t k = 0; k < stepOrder.size(); ++k) position[stepOrder[k]] = orderedPosition[k];
}

void FluidSolver::FinishVelocities(float dt) {
  const float inverseDt = 1.0f / dt;
  const float calmSquared = tuning.calmSpeed * tuning.calmSpeed;
  const float calmKeep = 1.0f - tuning.calmDamping;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (!enabled[i]) continue;
    if ((frozenAxes[i] & 1u) != 0) position[i].x = previous[i].x;
    if ((frozenAxes[i] & 2u) != 0) position[i].y = previous[i].y;
    glm::vec2 v = (position[i] - previous[i]) * inverseDt;
    // Slow motion inside the liquid is mostly slosh and solver noise: let it die within a second, while
    // a stream or a splash keeps its speed.
    if (glm::dot(v, v) < calmSquared) v *= calmKeep;
    velocity[i] = v;
  }
  // Weights of the last relaxation pass: the particles have moved a little since, which viscosity
  // does not notice.
  // Only inside the liquid: two lone drops in the air keep their own speeds until they meet.
  const float crowded = kViscousDensity * restDensity;
  orderedVelocity.resize(stepOrder.size());
  for (std::size_t k = 0; k < stepOrder.size(); ++k) orderedVelocity[k] = velocity[stepOrder[k]];
  // A group's later particles all come after its first in grid order, so the first one's velocity stays
  // in a register through its group: the same sums, in the same order, as pair by pair.
  const glm::vec2* const densities = density.data();
  glm::vec2* const velocities = orderedVelocity.data();
  const Pair* const pairList = pairs.data();
  const float viscosity = tuning.viscosity;
  ForEachGroup([&](std::uint32_t a, std::size_t from, std::size_t to) {
    if (densities[a].x < crowded) return;
    glm::vec2 velocityA = velocities[a];
    for (std::size_t at = from; at < to; ++at) {
      const Pair& pair = pairList[at];
      const float w = pair.w;
      if (w <= 0.0f || densities[pair.b].x < crowded) continue;
      // Neighbours share their relative motion: approach and parting alike, so ripples die out.
      const glm::vec2 relative = velocities[pair.b] - velocityA;
      const float share = std::min(0.5f, w * viscosity);
      const glm::vec2 impulse = -relative * (share * 0.5f);
      velocityA -= impulse;
      velocities[pair.b] += impulse;
    }
    velocities[a] = velocityA;
  });
  for (std::size_t k = 0; k < stepOrder.size(); ++k) velocity[stepOrder[k]] = orderedVelocity[k];
}

}  // namespace engine::detail
