/*
 * Checks how the level order is loaded from JSON. The asset file must parse and give a prefab of
 * at least 1 for each of levels 1 to 35. A path that cannot be read or parsed must yield the
 * built-in text and one warning, which is tried with files written to a temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/remote/level_config.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"

namespace {

TEST(LevelOrderFile, TheShippedOrderListsEveryLevel) {
  const std::string text =
      dm::LoadDefaultLevelOrder(std::filesystem::path(DM_ASSETS_DIR) / "config" / "level_order.json");
  const std::optional<dm::LevelConfig> order = dm::ParseLevelConfig(text);
  ASSERT_TRUE(order.has_value());
  ASSERT_GE(order->levels.size(), 35u);
  for (int level = 1; level <= 35; ++level) {
    const std::optional<int> prefab = order->PrefabForLevel(level);
    ASSERT_TRUE(prefab.has_value());
    EXPECT_GE(*prefab, 1) << level;
  }
}

TEST(LevelOrderFile, AnUnusableFileFallsBackToTheBuiltInOrder) {
  dm::test::TempFolder folder;
  struct Case {
    const char* what;
    const char* content;  // null: no file at all
  };
  for (const Case& c : {Case{"missing", nullptr}, Case{"not JSON", "levels = 1..35"},
                        Case{"too short", R"({"levels":[{"level":1,"prefab":4}]})"},
                        Case{"wrong shape", R"({"levels":"all"})"}}) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path file = folder / (std::string(c.what) + ".json");
    if (c.content) std::ofstream(file) << c.content;
    // A capture made anew for each case lets the count below be compared with 1 instead of a
    // growing total.
    dm::test::CapturedLog log;
    EXPECT_EQ(dm::LoadDefaultLevelOrder(file), dm::DefaultLevelOrderText());
    EXPECT_EQ(log.Count("warning", "built-in order"), 1u);
  }
}

}  // namespace
