/*
 * Keeps a tree of transforms whose position, Euler angles and scale are stored relative to the
 * parent, and works out world values on request by walking up the chain. Nothing is cached, so a
 * change to a parent shows in its descendants at once. World setters convert back into the
 * parent's space before storing. SetParent relinks the tree, keeps the SceneManager's root lists
 * and scene handles in step, and tells the World last.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Where the chain of `parent` and its ancestors moves a point, when none of them turns or scales (a pool's
// holder, a scene's folder objects): then a world position is a sum, with no matrix built or inverted.
// The sum is the one the matrices give, bit for bit: they add the same offsets in the same order.
bool OnlyMoves(const Transform* parent, glm::vec3& offset) noexcept {
  glm::vec3 sum(0.0f);
  for (const Transform* at = parent; at; at = at->parent()) {
    if (at->localEulerAngles() != glm::vec3(0.0f) || at->localScale() != glm::vec3(1.0f)) return false;
    // The nearest parent's offset starts the sum as it is, since adding it to 0.0 would turn a
    // -0.0 into 0.0.
    sum = at == parent ? at->localPosition() : sum + at->localPosition();
  }
  offset = sum;
  return true;
}

float NormalizeDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360.0f, which must become 0 to stay below
  // 360. For example, -90 gives 270.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat Transform::QuatFromEuler(const glm::vec3& degrees) noexcept {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  // Applied to a vector, this turns about z first, then x, then y. EulerFromQuat reads its matrix
  // on that assumption, so the two must change together.
  return qy * qx * qz;
}

// For R = Ry * Rx * Rz: m12 = -sin x, m02/m22 give y, m10/m11 give z (row, column).
glm::vec3 Transform::EulerFromQuat(const glm::quat& rotation) noexcept {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // glm indexes matrices by column first; the lambda restores the row, column order used in the
  // formulas.
  auto at = [&](int row, int col) { return m[col][row]; };
  // Rounding can carry the sine slightly past 1, where asin would return NaN.
  const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart. Angles
  // of (90, 30, 10) come back as about (90, 20, 0), which is the same rotation.
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    y = std::atan2(-at(2, 0), at(0, 0));  // gimbal lock: fold z into y
  }
  const glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  return {NormalizeDegrees(deg.x), NormalizeDegrees(deg.y), NormalizeDegrees(deg.z)};
}

glm::quat Transform::localRotation() const noexcept {
  return QuatFromEuler(localEuler);
}

void Transform::SetLocalRotation(const glm::quat& value) noexcept {
  localEuler = EulerFromQuat(value);
}

glm::mat4 Transform::LocalMatrix() const noexcept {
  // Builds translation * rotation * scale, so a point is scaled first and moved last.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPos);
  if (localEuler != glm::vec3(0.0f)) m *= glm::mat4_cast(localRotation());
  return glm::scale(m, localScl);
}

glm::mat4 Transform::LocalToWorldMatrix() const noexcept {
  return parentTransform ? parentTransform->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const noexcept {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const noexcept {
  return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::position() const noexcept {
  if (!parentTransform) return localPos;
  if (glm::vec3 offset; OnlyMoves(parentTransform, offset)) return localPos + offset;
  return parentTransform->TransformPoint(localPos);
}

void Transform::SetPosition(const glm::vec3& world) noexcept {
  if (!parentTransform) {
    localPos = world;
  } else if (glm::vec3 offset; OnlyMoves(parentTransform, offset)) {
    localPos = world - offset;
  } else {
    localPos = parentTransform->InverseTransformPoint(world);
  }
}

glm::quat Transform::rotation() const noexcept {
  return parentTransform ? parentTransform->rotation() * localRotation() : localRotation();
}

void Transform::SetRotation(const glm::quat& world) noexcept {
  // World rotation is parent * local, so the local part is the parent's inverse multiplied from
  // the left.
  SetLocalRotation(parentTransform ? glm::inverse(parentTransform->rotation()) * world : world);
}

glm::vec3 Transform::eulerAngles() const noexcept {
  // A root returns its angles as stored, while a child's pass through a quaternion and may come
  // back as a different triple for the same rotation.
  return parentTransform ? EulerFromQuat(rotation()) : localEuler;
}

glm::vec3 Transform::lossyScale() const noexcept {
  // Multiplies axis by axis and ignores rotation, so it is approximate below a turned child: under
  // a parent scaled (2, 1, 1), a child turned 90 degrees about z still reports 2 on x.
  return parentTransform ? parentTransform->lossyScale() * localScl : localScl;
}

Transform& Transform::GetChild(int index) const {
  assert(index >= 0 && index < childCount() && "child index out of range");
  return *children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children) {
    if (child->gameObject().Name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // A failed deeper search goes on to the next sibling of the same name, so "Arm/Hand" is found
    // even when only the second "Arm" has a "Hand".
    if (Transform* deeper = child->Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const noexcept {
  // Starts at this transform itself, so it counts as its own child; SetParent relies on that to
  // refuse making a transform its own parent.
  for (const Transform* at = this; at; at = at->parentTransform) {
    if (at == &ancestor) return true;
  }
  return false;
}

Transform& Transform::root() noexcept {
  Transform* at = this;
  while (at->parentTransform) at = at->parentTransform;
  return *at;
}

std::vector<Transform*>& Transform::SiblingList() {
  if (parentTransform) return parentTransform->children;
  return world().scenes().RootsOf(gameObject().sceneHandle());
}

int Transform::GetSiblingIndex() const noexcept {
  auto& siblings = const_cast<Transform*>(this)->SiblingList();
  const auto at = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(at - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  auto& siblings = SiblingList();
  std::erase(siblings, this);
  // Clamped after the removal, so the size is the last valid place: with three siblings, index 9
  // becomes 2.
  const auto clamped = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(clamped), this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parentTransform) return;
  if (newParent && newParent->IsChildOf(*this)) {
    assert(false && "SetParent would make a cycle");
    return;
  }
  // World values and the active state are read before relinking, because they depend on the old
  // parent chain.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  GameObject& object = gameObject();
  const bool wasActive = object.activeInHierarchy();
  World& home = world();

  if (parentTransform) {
    std::erase(parentTransform->children, this);
  } else {
    home.scenes().RemoveRoot(*this);
  }
  parentTransform = newParent;
  if (newParent) {
    newParent->children.push_back(this);
    home.scenes().SetSceneOfTree(*this, newParent->gameObject().sceneHandle());
  } else {
    // A tree leaving a template for the top level joins the active scene; otherwise it stays in
    // the scene it was in, persistent included.
    const int scene = object.sceneHandle() == SceneManager::kTemplateScene ? home.scenes().ActiveSceneHandle()
                                                                           : object.sceneHandle();
    home.scenes().SetSceneOfTree(*this, scene);
    home.scenes().AddRoot(*this);
  }
  if (worldPositionStays) {
    // These setters convert through parentTransform, so they must follow the relinking. Without
    // worldPositionStays the local values stay and the object moves with its new parent.
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = newParent ? newParent->lossyScale() : glm::vec3(1.0f);
    // A world scale of 6 under a parent scale of 2 gives 3. A zero parent axis gives 0 instead of
    // a division by zero.
    localScl = glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : 0.0f,
                         parentScale.y != 0.0f ? worldScale.y / parentScale.y : 0.0f,
                         parentScale.z != 0.0f ? worldScale.z / parentScale.z : 0.0f);
  }
  // Called last, so the World sees the finished hierarchy and can compare it with the earlier
  // active state.
  home.OnParentChanged(object, wasActive);
}

}  // namespace engine
