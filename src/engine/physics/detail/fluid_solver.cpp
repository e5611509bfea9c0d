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
constexpr int kCellsPerReach = 1;
constexpr std::size_t kPairsPerParticle = 12;  // a squeezed crowd; settled liquid has about seven
// Candidates one particle tests in one run of cells: a pair search writes each candidate before it
// knows whether it is in reach, so the pair list keeps this much room past its last pair.
constexpr std::size_t kCandidateRoom = 256;
constexpr float kViscousDensity = 0.25f;  // share of rest density from which a particle is in the liquid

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
      if (distance < kTinyPairDistance || distance >= smoothing) continue;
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
  room(neighbourEvents);
  room(touches);
  room(owners);
  room(colliders);
  room(transforms);
  room(synced);
  room(colliderKey);
  room(cachedScale);
  room(cachedParent);
  room(cellOfParticle);
  room(sorted);
  sortedPosition.reserve(std::max(sortedPosition.capacity(), count + kRunOverhang));
  room(sortedLayer);
  room(stepOrder);
  room(orderedPosition);
  room(orderedVelocity);
  room(orderedRadius);
  room(orderedMobility);
  room(orderedTurn);
  room(orderedEvents);
  room(density);
  room(displacement);
  groupStart.reserve(std::max(groupStart.capacity(), count + 1));
  const std::size_t cells = CellLimit(count);
  cellStart.reserve(std::max(cellStart.capacity(), cells + 1));
  cellCursor.reserve(std::max(cellCursor.capacity(), cells));
  const std::size_t pairRoom = count * kPairsPerParticle + kCandidateRoom;
  pairA.reserve(std::max(pairA.capacity(), pairRoom));
  pairB.reserve(std::max(pairB.capacity(), pairRoom));
  pairW.reserve(std::max(pairW.capacity(), pairRoom));
  pairDirection.reserve(std::max(pairDirection.capacity(), pairRoom));
  pairPush.reserve(std::max(pairPush.capacity(), pairRoom));
  closeA.reserve(std::max(closeA.capacity(), pairRoom));
  closePair.reserve(std::max(closePair.capacity(), pairRoom));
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
  neighbourEvents.push_back(def.neighbourEvents ? 1 : 0);
  touches.emplace_back();
  owners.push_back(def.owner);
  colliders.push_back(def.collider);
  transforms.push_back(def.transform);
  synced.push_back(def.position);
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
  moveLast(neighbourEvents);
  moveLast(touches);
  moveLast(owners);
  moveLast(colliders);
  moveLast(transforms);
  moveLast(synced);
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
  sortedPosition.resize(placed + kRunOverhang);  // the pair search reads a little past a run
  sortedLayer.resize(placed);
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
  }
}

void FluidSolver::RebuildGridIfStale() {
  if (!gridValid) BuildGrid();
}

// Each pair once: a particle meets the later particles of its own cell and the cells to its right (one
// run of the sorted list), and the cells of the rows above within reach (one run per row). Every
// candidate is written and the list moves on only past those in reach: a mispredicted branch per
// candidate cost more than the test itself.
void FluidSolver::FindPairs(std::span<const std::uint32_t> layerMasks) {
  const std::size_t count = sorted.size();
  stepOrder.assign(sorted.begin(), sorted.end());
  orderedPosition.assign(sortedPosition.begin(), sortedPosition.begin() + static_cast<std::ptrdiff_t>(count));
  orderedRadius.resize(count);
  orderedMobility.resize(count);
  orderedTurn.resize(count);
  orderedEvents.resize(count);
  anyHeld = false;
  std::uint8_t eventsSeen = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t slot = sorted[k];
    orderedRadius[k] = radius[slot];
    const bool held = frozenAxes[slot] == 3;
    anyHeld = anyHeld || held;
    orderedMobility[k] = held ? 0.0f : 1.0f;
    orderedTurn[k] = (slot & 1u) != 0 ? 1.0f : -1.0f;
    orderedEvents[k] = neighbourEvents[slot];
    eventsSeen |= neighbourEvents[slot];
  }
  anyNeighbourEvents = eventsSeen != 0;
  density.resize(count);
  displacement.assign(count, glm::vec2(0.0f));
  groupStart.resize(count + 1);
  if (pairB.size() < kCandidateRoom) {
    pairA.resize(std::max(pairA.capacity(), kCandidateRoom));
    pairB.resize(std::max(pairB.capacity(), kCandidateRoom));
  }
  const float reachSquared = smoothing * smoothing;
  const glm::vec2* const positions = sortedPosition.data();
  const std::uint8_t* const layers = sortedLayer.data();
  std::uint32_t* firsts = pairA.data();
  std::uint32_t* partners = pairB.data();
  std::uint32_t found = 0;
  // Mostly all particles share one layer: then the layer test is left out of the search.
  const std::uint8_t firstLayer = count > 0 ? layers[0] : 0;
  const bool oneLayer = std::all_of(sortedLayer.begin(), sortedLayer.end(),
                                    [firstLayer](std::uint8_t at) { return at == firstLayer; });
  const auto meet = [&](std::uint32_t own, glm::vec2 p, std::uint32_t mask, std::uint32_t from,
                        std::uint32_t to) {
    if (found + (to - from) + kRunOverhang > pairB.size()) {
      const std::size_t room = std::max<std::size_t>(pairB.size() * 2, found + (to - from) + kCandidateRoom);
      pairA.resize(room);
      pairB.resize(room);
      firsts = pairA.data();
      partners = pairB.data();
    }
    if (oneLayer) {
      found = AppendInReach(positions, p, reachSquared, from, to, own, firsts, partners, found);
    } else {
      for (std::uint32_t at = from; at < to; ++at) {
        const glm::vec2 d = positions[at] - p;
        firsts[found] = own;
        partners[found] = at;
        found += static_cast<std::uint32_t>(glm::dot(d, d) < reachSquared) & (mask >> layers[at]);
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
        groupStart[at] = found;
        const glm::vec2 p = positions[at];
        const std::uint32_t mask = layerMasks[layers[at]];
        if (oneLayer && ((mask >> firstLayer) & 1u) == 0) continue;  // the layer does not meet itself
        meet(at, p, mask, at + 1, sameRowEnd);
        for (int above = 1; above <= rowsAbove; ++above)
          meet(at, p, mask, RowStart(row + above, left), RowStart(row + above, right));
      }
    }
  }
  groupStart[count] = found;
  pairTotal = found;
  if (pairW.size() < pairTotal) pairW.resize(pairTotal);
  if (pairDirection.size() < pairTotal) pairDirection.resize(pairTotal);
  if (pairPush.size() < pairTotal) pairPush.resize(pairTotal);
}

// Weight and pushing direction of every pair from the line between them, then each particle's density
// and near density. The first loop goes pair by pair with no sums carried, so it vectorises; the second
// goes by first particle, whose sums stay in registers.
void FluidSolver::WeighPairs(bool noteClosePairs) {
  WeighPairGeometry(Indices(), orderedPosition.data(), orderedTurn.data(), 1.0f / smoothing, pairW.data(),
                    pairDirection.data());
  std::fill(density.begin(), density.end(), glm::vec2(0.0f));
  closeTotal = 0;
  // Close pairs are noted only for touches someone hears of.
  if (noteClosePairs && anyNeighbourEvents) {
    SumDensities<true>();
  } else {
    SumDensities<false>();
  }
}

// Densities from the weights. The last weighing also notes the pairs near enough to touch: every close
// pair lies within the reach (its weight is above zero), so its distance is read back from the weight.
template <bool kNoteClosePairs>
void FluidSolver::SumDensities() {
  if (kNoteClosePairs && closeA.size() < pairTotal) {
    closeA.resize(pairTotal);
    closePair.resize(pairTotal);
  }
  const std::uint32_t* const partners = pairB.data();
  const float* const weights = pairW.data();
  const float* const radii = orderedRadius.data();
  const std::uint8_t* const events = orderedEvents.data();
  glm::vec2* const densities = density.data();
  std::uint32_t* const closeFirst = closeA.data();
  std::uint32_t* const closeIndex = closePair.data();
  const float closeShare = tuning.closeScale / smoothing;
  std::uint32_t close = 0;
  ForEachGroup([&](std::uint32_t a, std::uint32_t from, std::uint32_t to) {
    glm::vec2 own(0.0f);
    const float radiusA = radii[a];
    const std::uint8_t eventsA = events[a];
    for (std::uint32_t k = from; k < to; ++k) {
      const std::uint32_t b = partners[k];
      const float w = weights[k];
      const float w2 = w * w;
      const glm::vec2 share(w2, w2 * w);
      densities[b] += share;
      own += share;
      if constexpr (kNoteClosePairs) {
        closeFirst[close] = a;
        closeIndex[close] = k;
        close += static_cast<std::uint32_t>(1.0f - w < (radiusA + radii[b]) * closeShare) &
                 static_cast<std::uint32_t>(eventsA | events[b]);
      }
    }
    densities[a] += own;
  });
  if constexpr (kNoteClosePairs) closeTotal = close;
}

// Pushes of one pass when some particles are held on both axes: a held particle takes no share and
// leaves all of it to the other; two held particles do not move at all.
void FluidSolver::PushWithHeldParticles(const PushLimits& limits) {
  const glm::vec2* const pressureOf = density.data();
  const float* const mobility = orderedMobility.data();
  const std::uint32_t* const partners = pairB.data();
  const float* const weights = pairW.data();
  const glm::vec2* const directions = pairDirection.data();
  glm::vec2* const displacements = displacement.data();
  ForEachGroup([&](std::uint32_t a, std::uint32_t from, std::uint32_t to) {
    const glm::vec2 pressureA = pressureOf[a];
    const float mobileA = mobility[a];
    glm::vec2 shiftA(0.0f);
    for (std::uint32_t at = from; at < to; ++at) {
      const std::uint32_t b = partners[at];
      const float w = weights[at];
      const glm::vec2 pressures = pressureA + pressureOf[b];
      const glm::vec2 shift = directions[at] * PairPush(pressures, w, limits);
      const float mobileB = mobility[b];
      shiftA -= shift * (mobileA * (1.0f - 0.5f * mobileB));
      displacements[b] += shift * (mobileB * (1.0f - 0.5f * mobileA));
    }
    displacements[a] += shiftA;
  });
}

// One pass of density relaxation: each pair pushes its two particles apart (or pulls them together
// below rest density) along the line between them, half each.
void FluidSolver::Relax() {
  const float inverseReach = 1.0f / smoothing;
  // Per particle, then averaged per pair: the same as averaging densities first, as both are linear.
  const float k = tuning.stiffness * smoothing;
  const float kNear = tuning.nearStiffness * smoothing;
  for (glm::vec2& at : density) at = {0.5f * k * (at.x - restDensity), 0.5f * kNear * at.y};
  const float maxPush = tuning.maxPushPerRadius * maxRadius;
  const float attraction = -tuning.attraction * k;
  const float restW = 1.0f - tuning.restSpacingPerRadius * maxRadius * inverseReach;
  const PushLimits limits{attraction, restW, maxPush};
  if (anyHeld) {
    PushWithHeldParticles(limits);
  } else {
    HalfPushOfPairs(Indices(), density.data(), pairW.data(), pairDirection.data(), limits, pairPush.data());
    const std::uint32_t* const partners = pairB.data();
    const glm::vec2* const halfPushes = pairPush.data();
    glm::vec2* const displacements = displacement.data();
    ForEachGroup([&](std::uint32_t a, std::uint32_t from, std::uint32_t to) {
      glm::vec2 shiftA(0.0f);
      for (std::uint32_t at = from; at < to; ++at) {
        shiftA -= halfPushes[at];
        displacements[partners[at]] += halfPushes[at];
      }
      displacements[a] += shiftA;
    });
  }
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
    pairTotal = 0;
    closeTotal = 0;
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
  const int passes = std::max(1, tuning.relaxationPasses);
  for (int pass = 0; pass < passes; ++pass) {
    WeighPairs(pass == passes - 1);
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
    velocity[i] = (position[i] - previous[i]) * inverseDt;
  }
  // Slow motion inside the liquid is mostly slosh and solver noise: let it die within a second, while a
  // stream or a splash keeps its speed. Not at the surface, where fewer neighbours weigh in: a top heaped
  // above the rim flows off slowly, and calming it there would leave the heap standing.
  const float calmDensity = tuning.calmDensityShare * restDensity;
  orderedVelocity.resize(stepOrder.size());
  for (std::size_t k = 0; k < stepOrder.size(); ++k) {
    glm::vec2 v = velocity[stepOrder[k]];
    if (glm::dot(v, v) < calmSquared && density[k].x >= calmDensity) v *= calmKeep;
    orderedVelocity[k] = v;
  }
  // Weights of the last relaxation pass: the particles have moved a little since, which viscosity
  // does not notice.
  // Only inside the liquid: two lone drops in the air keep their own speeds until they meet.
  const float crowded = kViscousDensity * restDensity;
  const glm::vec2* const densities = density.data();
  glm::vec2* const velocities = orderedVelocity.data();
  const std::uint32_t* const partners = pairB.data();
  const float* const weights = pairW.data();
  const float viscosity = tuning.viscosity;
  // Neighbours share their relative motion: approach and parting alike, so ripples die out. Written as a
  // blend, a particle's new velocity waits on one multiply and one add of its last.
  const auto shareOf = [&](std::uint32_t at, std::uint32_t b) {
    return std::min(0.5f, weights[at] * viscosity) * static_cast<float>(densities[b].x >= crowded) * 0.5f;
  };
  const auto blend = [](glm::vec2& mine, glm::vec2 theirs, float share) {
    const glm::vec2 shared = theirs * (1.0f - share) + mine * share;
    mine = mine * (1.0f - share) + theirs * share;
    return shared;
  };
  // A group's first particle keeps its velocity in a register through the group, and two groups half the
  // liquid apart go through their pairs side by side, so the two chains of waits overlap. A pair of the
  // first group may reach the second group's particle: that one is then updated in its register.
  const auto groups = static_cast<std::uint32_t>(stepOrder.size());
  const std::uint32_t half = (groups + 1) / 2;
  const std::uint32_t* const starts = groupStart.data();
  for (std::uint32_t a = 0; a < half; ++a) {
    const std::uint32_t c = a + half;
    const bool withC = c < groups;
    std::uint32_t atA = starts[a];
    const std::uint32_t endA = densities[a].x >= crowded ? starts[a + 1] : atA;
    std::uint32_t atC = withC ? starts[c] : 0;
    const std::uint32_t endC = withC && densities[c].x >= crowded ? starts[c + 1] : atC;
    glm::vec2 velocityA = velocities[a];
    glm::vec2 velocityC = withC ? velocities[c] : glm::vec2(0.0f);
    const auto stepA = [&](std::uint32_t at) {
      const std::uint32_t b = partners[at];
      if (b == c) {
        velocityC = blend(velocityA, velocityC, shareOf(at, b));
      } else {
        velocities[b] = blend(velocityA, velocities[b], shareOf(at, b));
      }
    };
    const auto stepC = [&](std::uint32_t at) {
      const std::uint32_t b = partners[at];
      velocities[b] = blend(velocityC, velocities[b], shareOf(at, b));
    };
    for (; atA < endA && atC < endC; ++atA, ++atC) {
      stepA(atA);
      stepC(atC);
    }
    for (; atA < endA; ++atA) stepA(atA);
    for (; atC < endC; ++atC) stepC(atC);
    velocities[a] = velocityA;
    if (withC) velocities[c] = velocityC;
  }
  for (std::size_t k = 0; k < stepOrder.size(); ++k) velocity[stepOrder[k]] = orderedVelocity[k];
}

}  // namespace engine::detail
