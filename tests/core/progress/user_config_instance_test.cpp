#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "core/progress/gameplay_variables.h"
#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "support/temp_folder.h"

namespace dm {
namespace {

// A release build has no allocator quarantine: a second world's fresh store was built at the first
// one's address and read its coins. The optional's storage makes that reuse certain here.
TEST(UserConfigInstance, AFreshStoreAtADeadStoresAddressStartsEmpty) {
  dm::test::TempFolder folder;
  std::optional<engine::Prefs> store;
  const engine::Prefs* firstAddress = nullptr;
  {
    engine::World world;
    store.emplace(folder / "first.db");
    firstAddress = &*store;
    world.services().Attach(*store);
    UserConfig& progress = UserConfig::Instance();
    progress.Init();
    progress.SetCoin(777);
    EXPECT_EQ(UserConfig::Instance().Coin(), 777) << "the same store keeps its object";
  }
  store.reset();
  {
    engine::World world;
    store.emplace(folder / "second.db");
    ASSERT_EQ(&*store, firstAddress) << "the new store reuses the old address";
    world.services().Attach(*store);
    UserConfig& progress = UserConfig::Instance();
    EXPECT_EQ(progress.Coin(), 0) << "a new object for the new store, not the old one's 777";
    progress.Init();
    EXPECT_EQ(progress.Coin(), 0);
    EXPECT_NE(store->GetInt(GameplayVariables::coin), 777);
  }
  store.reset();
}

TEST(UserConfigInstance, EachStoreHasItsOwnSerial) {
  dm::test::TempFolder folder;
  std::optional<engine::Prefs> store;
  store.emplace(folder / "a.db");
  const std::uint64_t first = store->Serial();
  store.reset();
  store.emplace(folder / "b.db");
  EXPECT_NE(store->Serial(), first);
  const engine::Prefs other(folder / "c.db");
  EXPECT_NE(other.Serial(), store->Serial());
}

}  // namespace
}  // namespace dm
