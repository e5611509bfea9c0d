#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "engine/prefs/prefs.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

// What the forked writer found, as bits of its exit status; 0 is all well.
enum WriterFault {
  kNeverFailed = 1,
  kWrongState = 2,
  kToldMoreThanOnce = 4,
  kMemoryCopyLost = 8,
  kNotToldAtAll = 16,
};

// Runs in a child whose files may not grow past a small size, as on a disk that fills during play.
[[noreturn]] void WriteUntilTheDiskIsFull(const std::filesystem::path& file) {
  std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing the process
  Prefs prefs(file);
  prefs.SetInt("bestLevel", 2);
  int notices = 0;
  SaveState told = SaveState::kSaving;
  prefs.OnStateChanged([&](SaveState state) {
    ++notices;
    told = state;
  });
  const rlimit limit{256 * 1024, 256 * 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(64);
  int level = 3;
  for (; level < 5000 && prefs.State() == SaveState::kSaving; ++level) {
    prefs.SetString("note" + std::to_string(level), std::string(2000, 'n'));
    prefs.SetInt("bestLevel", level);
  }
  prefs.SetInt("bestLevel", 35);
  int faults = 0;
  if (level >= 5000) faults |= kNeverFailed;
  if (prefs.State() != SaveState::kStopped || told != SaveState::kStopped) faults |= kWrongState;
  if (notices > 1) faults |= kToldMoreThanOnce;
  if (notices == 0) faults |= kNotToldAtAll;
  if (prefs.GetInt("bestLevel") != 35) faults |= kMemoryCopyLost;
  _exit(faults);
}

// A full disk used to go unnoticed: the run ended with level 35 while the save held level 2.
TEST(PrefsWriteFailure, AFullDiskStopsSavingOnceAndSaysSo) {
  const dm::test::TempFolder folder;
  const auto file = folder / "store.db";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) WriteUntilTheDiskIsFull(file);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "fault bits " << WEXITSTATUS(status);

  const Prefs reopened(file);
  EXPECT_EQ(reopened.State(), SaveState::kSaving);
  EXPECT_GE(reopened.GetInt("bestLevel"), 2) << "what was saved before the disk filled is still there";
  EXPECT_LT(reopened.GetInt("bestLevel"), 35);
}

}  // namespace
}  // namespace engine
