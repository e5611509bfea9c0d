/*
 * Checks the log functions by the text that reaches the fixture's logger and by how often an
 * argument is formatted. Lines can be held back by the global switch or by the logger's own level,
 * and in both cases the arguments must stay unformatted, so disabled logging costs no formatting
 * work.
 */
#include "engine/core/log.h"

#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/written_log_fixture.h"

namespace engine::log {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LogSwitch = WrittenLogTest;

TEST_F(LogSwitch, WritesModuleTaggedLinesAtTheirLevel) {
  struct Case {
    std::function<void()> write;
    // Has the form "level|[Module] message", with spdlog's level name, so `Warn` appears as
    // "warning".
    std::string expected;
  };
  const Case cases[] = {
      {[] { Debug("Cup", "poured {} of {}", 3, 5); }, "debug|[Cup] poured 3 of 5"},
      {[] { Info("Prefs", "opened {}", std::string("store.db")); }, "info|[Prefs] opened store.db"},
      {[] { Warn("Level", "ratio {:.2f} above one", 1.25f); }, "warning|[Level] ratio 1.25 above one"},
      {[] { Error("Audio", "no clip named {}", "Coin"); }, "error|[Audio] no clip named Coin"},
  };
  for (const Case& testCase : cases) {
    // Empties the shared output, so that each case sees its own line only.
    written.str("");
    testCase.write();
    EXPECT_THAT(WrittenLines(), ElementsAre(testCase.expected));
  }
}

TEST_F(LogSwitch, OffWritesAndFormatsNothingUntilSwitchedBackOn) {
  // `FormatCounter` holds a pointer to this and raises it when formatted, so it reveals work that
  // the written text alone would not show.
  int formats = 0;
  SetEnabled(false);
  EXPECT_FALSE(IsEnabled());
  Debug("Test", "{}", FormatCounter{&formats});
  Info("Test", "{}", FormatCounter{&formats});
  Warn("Test", "{}", FormatCounter{&formats});
  Error("Test", "{}", FormatCounter{&formats});
  EXPECT_EQ(formats, 0);
  EXPECT_THAT(WrittenLines(), IsEmpty());

  SetEnabled(true);
  EXPECT_TRUE(IsEnabled());
  Warn("Test", "count {}", FormatCounter{&formats});
  EXPECT_EQ(formats, 1);
  // The counter prints its new value, hence "count 1": none of the four calls made while off had
  // raised it.
  EXPECT_THAT(WrittenLines(), ElementsAre("warning|[Test] count 1"));
}

TEST_F(LogSwitch, LinesBelowTheLoggersLevelAreNotFormatted) {
  int formats = 0;
  // The switch stays on here, so it is the logger's level alone that drops the first two lines.
  testLogger->set_level(spdlog::level::warn);
  Debug("Test", "{}", FormatCounter{&formats});
  Info("Test", "{}", FormatCounter{&formats});
  EXPECT_EQ(formats, 0);
  Error("Test", "{}", FormatCounter{&formats});
  EXPECT_EQ(formats, 1);
  EXPECT_THAT(WrittenLines(), ElementsAre("error|[Test] 1"));
}

}  // namespace
}  // namespace engine::log
