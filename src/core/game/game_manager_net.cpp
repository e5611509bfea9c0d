/*
 * Treats the device as offline when the engine's default reachability check fails.
 */
#include "core/game/game_manager.h"
#include "engine/net/reachability.h"

namespace dm {

bool GameManager::HasTurnOffInternet() {
  return !engine::Reachability::Default().IsReachable();
}

}  // namespace dm
