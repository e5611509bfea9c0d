#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

/// Placement of a GameObject: local position, Euler rotation (degrees) and scale under an optional parent.
class Transform : public Component {
 public:
  [[nodiscard]] const glm::vec3& localPosition() const noexcept { return localPos; }
  void SetLocalPosition(const glm::vec3& value) noexcept { localPos = value; }
  [[nodiscard]] const glm::vec3& localEulerAngles() const noexcept { return localEuler; }
  void SetLocalEulerAngles(const glm::vec3& degrees) noexcept { localEuler = degrees; }
  [[nodiscard]] const glm::vec3& localScale() const noexcept { return localScl; }
  void SetLocalScale(const glm::vec3& value) noexcept { localScl = value; }
  [[nodiscard]] glm::quat localRotation() const noexcept;
  void SetLocalRotation(const glm::quat& value) noexcept;

  [[nodiscard]] glm::vec3 position() const noexcept;
  void SetPosition(const glm::vec3& world) noexcept;
  [[nodiscard]] glm::quat rotation() const noexcept;
  void SetRotation(const glm::quat& world) noexcept;
  [[nodiscard]] glm::vec3 eulerAngles() const noexcept;
  void SetEulerAngles(const glm::vec3& degrees) noexcept { SetRotation(QuatFromEuler(degrees)); }
  /// World scale ignoring shear from rotated, non-uniformly scaled parents.
  [[nodiscard]] glm::vec3 lossyScale() const noexcept;

  [[nodiscard]] glm::mat4 LocalMatrix() const noexcept;
  [[nodiscard]] glm::mat4 LocalToWorldMatrix() const noexcept;
  [[nodiscard]] glm::vec3 TransformPoint(const glm::vec3& local) const noexcept;
  [[nodiscard]] glm::vec3 InverseTransformPoint(const glm::vec3& world) const noexcept;

  [[nodiscard]] Transform* parent() const noexcept { return parentTransform; }
  /// Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  [[nodiscard]] int childCount() const noexcept { return static_cast<int>(children.size()); }
  [[nodiscard]] Transform& GetChild(int index) const;
  /// Child by name, or by a path of names separated by '/'; null when absent.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] bool IsChildOf(const Transform& ancestor) const noexcept;
  [[nodiscard]] Transform& root() noexcept;

  [[nodiscard]] int GetSiblingIndex() const noexcept;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

  /// Rotation from Euler degrees applied z, then x, then y.
  [[nodiscard]] static glm::quat QuatFromEuler(const glm::vec3& degrees) noexcept;
  /// Inverse of QuatFromEuler, each angle in [0, 360).
  [[nodiscard]] static glm::vec3 EulerFromQuat(const glm::quat& rotation) noexcept;

 private:
  friend class World;
  friend class SceneManager;
  std::vector<Transform*>& SiblingList();

  glm::vec3 localPos{0.0f};
  glm::vec3 localEuler{0.0f};
  glm::vec3 localScl{1.0f};
  Transform* parentTransform = nullptr;
  std::vector<Transform*> children;
};

}  // namespace engine
