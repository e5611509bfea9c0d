#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

constexpr int kBurstLength = 10'000'000;  // far more than fits before the kill

// Long enough to span several database pages, so a half-written value would show as a torn text.
std::string BurstText(int step) {
  std::string text = "step " + std::to_string(step) + " ";
  for (int i = 0; i < 600; ++i) text += static_cast<char>('a' + (step + i) % 26);
  return text + " end";
}

std::optional<int> StepOfText(const std::string& text) {
  constexpr std::string_view kPrefix = "step ";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  int step = 0;
  const char* first = text.data() + kPrefix.size();
  if (std::from_chars(first, text.data() + text.size(), step).ec != std::errc{}) return std::nullopt;
  if (text != BurstText(step)) return std::nullopt;
  return step;
}

// Runs in the forked child: text first, then the int, then the report, so after any kill the int is at least
// the last reported step and the text is the int's step or the one after it.
[[noreturn]] void WriteBurst(const std::filesystem::path& file, int reportFd) {
  Prefs prefs(file);
  for (int step = 0; step < kBurstLength; ++step) {
    prefs.SetString("t", BurstText(step));
    prefs.SetInt("k", step);
    if (write(reportFd, &step, sizeof step) != sizeof step) _exit(2);
  }
  _exit(0);
}

struct KillResult {
  int lastReported = -1;
  bool killedBySignal = false;
};

KillResult RunAndKill(const std::filesystem::path& file, std::chrono::milliseconds delayAfterFirstCommit) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    WriteBurst(file, pipeFds[1]);
  }
  close(pipeFds[1]);
  KillResult result;
  int step = 0;
  if (child > 0 && read(pipeFds[0], &step, sizeof step) == sizeof step) {
    result.lastReported = step;
    std::this_thread::sleep_for(delayAfterFirstCommit);
    kill(child, SIGKILL);
  }
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  result.killedBySignal = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  // Reports written before the kill are still in the pipe.
  while (read(pipeFds[0], &step, sizeof step) == sizeof step) result.lastReported = step;
  close(pipeFds[0]);
  return result;
}

TEST(PrefsKill, AKilledWriterNeverLosesOrTearsACommittedValue) {
  const dm::test::TempFolder folder;
  const auto file = folder / "store.db";
  for (const int delayMs : {0, 3, 10, 30, 80, 160, 320}) {
    SCOPED_TRACE("kill " + std::to_string(delayMs) + " ms after the first commit");
    const KillResult result = RunAndKill(file, std::chrono::milliseconds(delayMs));
    ASSERT_TRUE(result.killedBySignal);
    ASSERT_GE(result.lastReported, 0);

    const Prefs reopened(file);
    ASSERT_TRUE(reopened.HasKey("k"));
    const int committedStep = reopened.GetInt("k", -1);
    EXPECT_GE(committedStep, result.lastReported);
    const std::optional<int> textStep = StepOfText(reopened.GetString("t"));
    ASSERT_TRUE(textStep.has_value()) << "torn text: " << reopened.GetString("t").substr(0, 40);
    EXPECT_TRUE(*textStep == committedStep || *textStep == committedStep + 1)
        << "text step " << *textStep << ", int step " << committedStep;

    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace engine
