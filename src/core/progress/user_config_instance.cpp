#include <cassert>
#include <cstdint>
#include <memory>

#include "core/game/game_manager.h"
#include "core/progress/user_config.h"
#include "core/services/game_reporter.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"

namespace dm {
namespace {

// Looks the reporter up on every report: the bridge may be installed after progress is first used.
class ForwardingReporter final : public UserPropertyReporter {
 public:
  void SetPropertyLevel(const std::string& value) override { GameReports().SetPropertyLevel(value); }
  void SetPropertyDayPlayed(const std::string& value) override { GameReports().SetPropertyDayPlayed(value); }
};

struct InstanceSlot {
  ForwardingReporter reporter;
  std::unique_ptr<UserConfig> config;
  std::uint64_t boundStore = 0;  // the store's serial: a new store may reuse a dead one's address
};

}  // namespace

UserConfig& UserConfig::Instance() {
  static InstanceSlot slot;
  engine::Prefs* store = engine::World::Current().prefs();
  assert(store && "open the persisted store (World::SetPrefs) before using progress");
  if (!slot.config || slot.boundStore != store->Serial()) {
    // Prices come from the game manager's catalogue; before it exists no skin is for sale.
    auto skins = []() -> std::span<const InfoItem> {
      const GameManager* manager = GameManager::Existing();
      return manager ? std::span<const InfoItem>(manager->dataSkin.infoItems) : std::span<const InfoItem>();
    };
    slot.config = std::make_unique<UserConfig>(*store, UserConfigLinks{&slot.reporter, skins, {}});
    slot.boundStore = store->Serial();
  }
  return *slot.config;
}

}  // namespace dm
