/*
 * Writes lines through the log functions and compares what a `ScopedLogCapture` recorded with what
 * the fixture's spdlog logger wrote. A capture works from its construction to the end of its
 * scope, so the tests use inner blocks to see what it leaves behind. Recording does not depend on
 * the logger's level, and of nested captures only the newest one records.
 */
#include "engine/core/log_capture.h"

#include <ostream>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/written_log_fixture.h"

namespace engine::log {

// gtest finds this through argument-dependent lookup and uses it to print mismatched lines. It
// must stay outside the unnamed namespace below, where that lookup would miss it.
void PrintTo(const CapturedLine& line, std::ostream* out) {
  *out << static_cast<int>(line.level) << " [" << line.module << "] " << line.message;
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using LogCapture = WrittenLogTest;

TEST_F(LogCapture, RecordsLevelModuleAndMessageOfEveryLine) {
  const ScopedLogCapture capture;
  testLogger->set_level(spdlog::level::off);  // what spdlog drops is still recorded
  Debug("Cup", "fill {}", 40);
  Info("Prefs", "key {}", "Coin");
  Warn("Level", "missing topping {}", 7);
  Error("Audio", "device lost");

  EXPECT_THAT(capture.Lines(), ElementsAre(CapturedLine{Level::Debug, "Cup", "fill 40"},
                                           CapturedLine{Level::Info, "Prefs", "key Coin"},
                                           CapturedLine{Level::Warn, "Level", "missing topping 7"},
                                           CapturedLine{Level::Error, "Audio", "device lost"}));
  EXPECT_TRUE(capture.Contains(Level::Warn, "topping"));
  // The message is only "device lost", so this match shows that the module is searched as well.
  EXPECT_TRUE(capture.Contains(Level::Error, "Audio"));
  // The text was logged, but as a warning: level and text must match in the same line.
  EXPECT_FALSE(capture.Contains(Level::Info, "topping"));
  EXPECT_FALSE(capture.Contains(Level::Warn, "sticker"));
}

TEST_F(LogCapture, ForcesLoggingOnWhileAliveAndLeavesTheSwitchAsItWas) {
  // Switched off first, so that both the forced switch-on and the later return to off can be seen.
  SetEnabled(false);
  {
    const ScopedLogCapture capture;
    EXPECT_TRUE(IsEnabled());
    Warn("Store", "write failed");
    EXPECT_THAT(capture.Lines(), SizeIs(1));
    // A captured line is still passed on to spdlog.
    EXPECT_THAT(WrittenLines(), ElementsAre("warning|[Store] write failed"));
  }
  EXPECT_FALSE(IsEnabled());
  Warn("Store", "after the capture");
  // Still the one line from inside the block, so the later warning was dropped.
  EXPECT_THAT(WrittenLines(), SizeIs(1));
}

TEST_F(LogCapture, NewestCaptureRecordsAndTheOlderOneResumes) {
  const ScopedLogCapture outer;
  Info("Test", "one");
  {
    const ScopedLogCapture inner;
    Info("Test", "two");
    EXPECT_THAT(inner.Lines(), ElementsAre(CapturedLine{Level::Info, "Test", "two"}));
  }
  Info("Test", "three");
  // "two" is absent: the inner capture does not hand its lines on to the outer one.
  EXPECT_THAT(outer.Lines(), ElementsAre(CapturedLine{Level::Info, "Test", "one"},
                                         CapturedLine{Level::Info, "Test", "three"}));
}

TEST_F(LogCapture, ClearForgetsEarlierLines) {
  ScopedLogCapture capture;
  Info("Test", "before");
  capture.Clear();
  EXPECT_THAT(capture.Lines(), IsEmpty());
  Info("Test", "after");
  EXPECT_THAT(capture.Lines(), ElementsAre(CapturedLine{Level::Info, "Test", "after"}));
}

TEST_F(LogCapture, CollectsLinesFromWorkerThreads) {
  // Keeps the thousand lines out of the written log; the capture records them anyway.
  testLogger->set_level(spdlog::level::off);
  const ScopedLogCapture capture;
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 250;
  std::vector<std::thread> workers;
  for (int worker = 0; worker < kThreads; ++worker) {
    workers.emplace_back([worker] {
      for (int line = 0; line < kLinesEach; ++line) Info("Net", "worker {} line {}", worker, line);
    });
  }
  // Joining first means that every line has been logged before the count is read. Destroying a
  // thread that is still joinable would also end the process.
  for (std::thread& thread : workers) thread.join();
  // 4 * 250 = 1000 lines; a line lost between threads would lower the count.
  EXPECT_THAT(capture.Lines(), SizeIs(kThreads * kLinesEach));
  EXPECT_TRUE(capture.Contains(Level::Info, "worker 3 line 249"));
}

}  // namespace
}  // namespace engine::log
