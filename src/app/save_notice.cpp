/*
 * Prints a store's save state to standard error; kSaving is skipped, so a save in progress prints
 * nothing.
 */
#include "app/save_notice.h"

#include <cstdio>
#include <string>

#include "engine/prefs/prefs.h"

namespace dm::app {
namespace {

void PrintNotice(engine::SaveState state, const std::string& file) {
  if (state == engine::SaveState::kSaving) return;
  const std::string notice(engine::SaveStateNotice(state));
  std::fprintf(stderr, "drinkmix: %s (%s)\n", notice.c_str(), file.c_str());
  std::fflush(stderr);
}

}  // namespace

void WatchSaveState(engine::Prefs& store) {
  const std::string file = store.File().string();
  PrintNotice(store.State(), file);
  // The handler holds its own copy of the file name, since it outlives this call.
  store.OnStateChanged([file](engine::SaveState state) { PrintNotice(state, file); });
}

}  // namespace dm::app
