#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

#include "engine/routine/behaviour.h"
#include "engine/scene/object.h"

namespace dm {

/// The render quad that shows the liquid image. This side keeps the running bounds of the particles
/// that report each frame and the quad's sorting order; the drawing side adds the off-screen images
/// and the quad mesh built from `cullingRect`.
class ResizeQuadEffectController : public engine::Behaviour {
 public:
  /// A visible particle reports its world position and radius; widens the one quad's running bounds.
  static void setMinMaxParticlePosition(const glm::vec3& position, float radius);
  /// The one quad of the scene, adopting the first one found when none is registered (searched at most
  /// once per frame); null when the scene has none.
  [[nodiscard]] static ResizeQuadEffectController* Instance();

  /// Resets the running bounds to (+infinity, +infinity, -infinity, -infinity).
  void resetMinMax() noexcept;
  /// Sets the sorting order of the quad's renderer, if it has one.
  void SetSorting(int order);

  /// Becomes the one quad when there is none.
  void Awake() override;
  /// Starts a new round of reports; `cullingRect` keeps the last round's bounds.
  void Update() override;

  int sorting = 0;  ///< the order last set through SetSorting
  /// Bounds of the particles reported since the last reset: min x, min y, max x, max y (world units).
  glm::vec4 cullingRect{0.0f};
  float minX = std::numeric_limits<float>::infinity();   ///< running bounds
  float minY = std::numeric_limits<float>::infinity();   ///< running bounds
  float maxX = -std::numeric_limits<float>::infinity();  ///< running bounds
  float maxY = -std::numeric_limits<float>::infinity();  ///< running bounds
  float lminX = 0.0f;                                    ///< running bounds last copied into cullingRect
  float lminY = 0.0f;                                    ///< running bounds last copied into cullingRect
  float lmaxX = 0.0f;                                    ///< running bounds last copied into cullingRect
  float lmaxY = 0.0f;                                    ///< running bounds last copied into cullingRect
  float radius = 0.0f;  ///< particle radius reported with the last change of bounds

 private:
  void Widen(const glm::vec3& position, float reportedRadius) noexcept;

  static inline engine::Ref<ResizeQuadEffectController> instance;
  static inline std::int64_t lastSearchFrame = -1;  // frame of the last search that found no quad
};

}  // namespace dm
