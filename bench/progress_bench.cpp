#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "core/progress/user_config.h"
#include "engine/prefs/prefs.h"

namespace {

// One coin change as the game makes it: field, cache and a committed write to a real store file.
void BM_UserConfigSetCoin(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "drinkmix-bench-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("cannot create a temp folder");
    return;
  }
  {
    engine::Prefs store(std::filesystem::path(folder) / "progress.db");
    dm::UserConfig config(store, {});
    config.Init();
    int coin = 0;
    for (auto _ : state) config.SetCoin(++coin);
    state.SetItemsProcessed(state.iterations());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_UserConfigSetCoin);

}  // namespace
