#include "engine/physics/detail/fluid_solver.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine::detail {
namespace {

constexpr std::uint32_t kMinBuckets = 64;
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
  room(cachedScale);
  room(cachedParent);
  room(cellOfParticle);
  room(sorted);
  room(sortedCell);
  room(sortedPosition);
  room(density);
  room(nearDensity);
  room(displacement);
  std::uint32_t buckets = kMinBuckets;
  while (buckets < count * 2) buckets *= 2;
  bucketStart.reserve(std::max<std::size_t>(bucketStart.capacity(), buckets + 1));
  bucketCursor.reserve(std::max<std::size_t>(bucketCursor.capacity(), buckets));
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
  moveLast(cachedScale);
  moveLast(cachedParent);
  moveLast(cellOfParticle);
  gridValid = false;
  return slot < owners.size() ? owners[slot] : nullptr;
}

int FluidSolver::CellOf(float coordinate) const noexcept {
  return static_cast<int>(std::floor(coordinate / cellSize));
}

std::uint32_t FluidSolver::BucketOf(int cellX, int cellY) const noexcept {
  const auto hash =
      static_cast<std::uint32_t>(cellX) * 73856093u ^ static_cast<std::uint32_t>(cellY) * 19349663u;
  return hash & bucketMask;
}

// Counting sort of the enabled particles into hashed cells; every bucket lists its particles in slot
// order, so the step visits them in the same order on every run. The arrays only grow.
void FluidSolver::BuildGrid() {
  std::uint32_t buckets = kMinBuckets;
  while (buckets < owners.size() * 2) buckets *= 2;
  bucketMask = buckets - 1;
  bucketStart.assign(buckets + 1, 0);
  sorted.resize(owners.size());
  sortedCell.resize(owners.size());
  sortedPosition.resize(owners.size());
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (!enabled[i]) continue;
    const int cx = CellOf(position[i].x);
    const int cy = CellOf(position[i].y);
    cellOfParticle[i] = CellKey(cx, cy);
    ++bucketStart[BucketOf(cx, cy) + 1];
  }
  for (std::uint32_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
  bucketCursor.assign(bucketStart.begin(), bucketStart.end() - 1);
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (!enabled[i]) continue;
    const std::int64_t key = cellOfParticle[i];
    const std::uint32_t bucket =
        BucketOf(static_cast<int>(key >> 32), static_cast<int>(static_cast<std::uint32_t>(key)));
    const std::uint32_t at = bucketCursor[bucket]++;
    sorted[at] = static_cast<std::uint32_t>(i);
    sortedCell[at] = key;
    sortedPosition[at] = position[i];
  }
  gridValid = true;
}

void FluidSolver::RebuildGrid() {
  BuildGrid();
}

// Each pair once: a particle meets the later particles of its own cell and every particle of the four
// cells ahead of it (right, and the row above), so no pair is found twice.
void FluidSolver::FindPairs(std::span<const std::uint32_t> layerMasks) {
  pairs.clear();
  const float reachSquared = smoothing * smoothing;
  constexpr int kAhead[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (!enabled[i]) continue;
    const glm::vec2 p = position[i];
    const std::int64_t own = cellOfParticle[i];
    const int cx = static_cast<int>(own >> 32);
    const int cy = static_cast<int>(static_cast<std::uint32_t>(own));
    const std::uint32_t mask = layerMasks[layer[i]];
    const auto meet = [&](std::uint32_t bucket, std::int64_t cell, std::uint32_t after) {
      // Cells and positions are read in grid order, next to each other; the slot only for a hit.
      for (std::uint32_t at = bucketStart[bucket]; at < bucketStart[bucket + 1]; ++at) {
        if (sortedCell[at] != cell) continue;
        const glm::vec2 d = sortedPosition[at] - p;
        if (glm::dot(d, d) >= reachSquared) continue;
        const std::uint32_t j = sorted[at];
        if (j < after || (mask & (1u << layer[j])) == 0) continue;
        pairs.push_back({static_cast<std::uint32_t>(i), j, 0.0f, {}});
      }
    };
    meet(BucketOf(cx, cy), own, static_cast<std::uint32_t>(i) + 1);
    for (const auto& step : kAhead) {
      meet(BucketOf(cx + step[0], cy + step[1]), CellKey(cx + step[0], cy + step[1]), 0);
    }
  }
}

// One pass of density relaxation: each pair pushes its two particles apart (or pulls them together
// below rest density) along the line between them, half each; a frozen particle takes no share.
void FluidSolver::Relax() {
  std::fill(density.begin(), density.end(), 0.0f);
  std::fill(nearDensity.begin(), nearDensity.end(), 0.0f);
  displacement.resize(owners.size(), glm::vec2(0.0f));
  const float inverseReach = 1.0f / smoothing;
  for (Pair& pair : pairs) {
    const glm::vec2 d = position[pair.b] - position[pair.a];
    const float distance = glm::length(d);
    const float w = std::max(0.0f, 1.0f - distance * inverseReach);
    pair.w = w;
    // Turned a little, one way or the other by pair: a column of particles exactly one above the other
    // (a stream from a still spout) would otherwise stand like a tower of coins instead of spreading.
    const glm::vec2 along = distance > kTinyDistance ? d / distance : glm::vec2(1.0f, 0.0f);
    const float sine = ((pair.a + pair.b) & 1u) != 0 ? kDitherSine : -kDitherSine;
    pair.direction = {along.x * kDitherCosine - along.y * sine, along.x * sine + along.y * kDitherCosine};
    const float w2 = w * w;
    density[pair.a] += w2;
    density[pair.b] += w2;
    nearDensity[pair.a] += w2 * w;
    nearDensity[pair.b] += w2 * w;
  }
  const float k = tuning.stiffness * smoothing;
  const float kNear = tuning.nearStiffness * smoothing;
  const float maxPush = tuning.maxPushPerRadius * maxRadius;
  const float attraction = -tuning.attraction * k;
  const float restW = 1.0f - tuning.restSpacingPerRadius * maxRadius * inverseReach;
  for (const Pair& pair : pairs) {
    const float w = pair.w;
    if (w <= 0.0f) continue;
    const float pressure =
        std::max(attraction, k * (0.5f * (density[pair.a] + density[pair.b]) - restDensity));
    // Neighbours farther apart than they settle do not push: two lone drops never drive each other off.
    const float nearPressure = w > restW ? kNear * 0.5f * (nearDensity[pair.a] + nearDensity[pair.b]) : 0.0f;
    // Capped, so a crowd (a stream squeezed at the spout) spreads over several steps instead of exploding.
    const float push = std::min(pressure * w + nearPressure * w * w, maxPush);
    const bool frozenA = frozenAxes[pair.a] == 3;
    const bool frozenB = frozenAxes[pair.b] == 3;
    if (frozenA && frozenB) continue;
    const float shareA = frozenA ? 0.0f : (frozenB ? 1.0f : 0.5f);
    const glm::vec2 shift = pair.direction * push;
    displacement[pair.a] -= shift * shareA;
    displacement[pair.b] += shift * (1.0f - shareA);
  }
  // All pairs push from the same positions; a particle moves at most maxStep per pass, so a crowd
  // spreads over a few steps instead of flinging its middle.
  const float maxStep = tuning.maxStepPerRadius * maxRadius;
  const float maxStepSquared = maxStep * maxStep;
  for (std::size_t i = 0; i < displacement.size(); ++i) {
    const glm::vec2 shift = displacement[i];
    const float lengthSquared = glm::dot(shift, shift);
    position[i] += lengthSquared > maxStepSquared ? shift * (maxStep / std::sqrt(lengthSquared)) : shift;
    displacement[i] = glm::vec2(0.0f);
  }
}

void FluidSolver::MoveAndRelax(float dt, glm::vec2 gravity, std::span<const std::uint32_t> layerMasks) {
  const std::size_t count = owners.size();
  density.resize(count);
  nearDensity.resize(count);
  float largest = 0.0f;
  for (std::size_t i = 0; i < count; ++i) {
    if (enabled[i]) largest = std::max(largest, radius[i]);
  }
  if (largest <= 0.0f) {
    gridValid = false;
    return;
  }
  if (largest != maxRadius) {
    maxRadius = largest;
    smoothing = tuning.smoothingPerRadius * largest;
    cellSize = smoothing;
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
  for (int pass = 0; pass < tuning.relaxationPasses; ++pass) Relax();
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
  for (const Pair& pair : pairs) {
    const float w = pair.w;
    if (w <= 0.0f || density[pair.a] < crowded || density[pair.b] < crowded) continue;
    // Neighbours share their relative motion: approach and parting alike, so ripples die out.
    const glm::vec2 relative = velocity[pair.b] - velocity[pair.a];
    const float share = std::min(0.5f, w * tuning.viscosity);
    const glm::vec2 impulse = -relative * (share * 0.5f);
    velocity[pair.a] -= impulse;
    velocity[pair.b] += impulse;
  }
}

}  // namespace engine::detail
