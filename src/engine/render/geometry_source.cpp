/*
 * Takes a geometry source out of its render system when it is destroyed.
 */
#include "engine/render/geometry_source.h"

#include "engine/render/render_system.h"

namespace engine {

GeometrySource::~GeometrySource() {
  LeaveRenderSystem();
}

void GeometrySource::LeaveRenderSystem() noexcept {
  if (registry) registry->Remove(*this);
}

}  // namespace engine
