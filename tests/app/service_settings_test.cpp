#include <gtest/gtest.h>

#include <fstream>

#include "app/service_settings.h"
#include "support/temp_folder.h"

namespace {

TEST(ServiceSettings, ReadsTheIdentifierAndFallsBackOnMissingOrBrokenFiles) {
  dm::test::TempFolder folder;
  const std::string builtIn = dm::app::ServiceSettings{}.applicationIdentifier;
  struct Case {
    const char* label;
    const char* content;  // null: no file at all
    std::string expected;
  };
  const Case cases[] = {
      {"set", R"({"application": {"identifier": "shop.example.mix"}})", "shop.example.mix"},
      {"missing file", nullptr, builtIn},
      {"not json", "identifier = x", builtIn},
      {"wrong type", R"({"application": {"identifier": 7}})", builtIn},
      {"array", "[1, 2]", builtIn},
  };
  int index = 0;
  for (const Case& c : cases) {
    const auto file = folder / ("services" + std::to_string(index++) + ".json");
    if (c.content) std::ofstream(file) << c.content;
    EXPECT_EQ(dm::app::LoadServiceSettings(file).applicationIdentifier, c.expected) << c.label;
  }
}

}  // namespace
