/*
 * Runs the remote configuration end to end: a local HTTP server gives a fixed answer, a real
 * service fetches it, world frames deliver the result, and the component writes accepted values to
 * a preferences database. The tests then read the component, the store or the database file. The
 * fixture owns the service while the world only pumps it, so a service has to be removed from the
 * world before it is destroyed. The log is shared by all steps of a test, which is why many checks
 * compare counts before and after.
 */
#include "core/remote/remote_config.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/net/reachability.h"
#include "engine/prefs/prefs.h"
#include "sdk/remote_config/canned_http_server.h"
#include "sdk/remote_config/http_remote_values.h"
#include "support/captured_log.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

namespace {

using namespace std::chrono_literals;
using dm::RemoteConfig;
using dm::test::CannedHttpServer;
using dm::test::HttpAnswer;

// A level order whose third entry says level 9 but must serve level 3.
std::string LevelOrderWithThirdPrefab(int prefab) {
  // The list is filled to 35 entries because one with a single entry is refused, as later tests
  // here show.
  nlohmann::json levels = nlohmann::json::array();
  for (int level = 1; level <= 35; ++level) {
    levels.push_back({{"level", level == 3 ? 9 : level}, {"prefab", level == 3 ? prefab : level}});
  }
  // The result is text, so an answer that holds it carries JSON inside a JSON string; a bare
  // number under "levels" is not accepted.
  return nlohmann::json{{"levels", levels}}.dump();
}

class RemoteConfigTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    // The store goes in before the component is made, so the component starts on an empty database
    // of this test's own.
    world->SetPrefs(std::make_unique<engine::Prefs>(folder / "store.db"));
    config = &RemoteConfig::GetOrCreate();
  }
  void TearDown() override {
    // The world was given a reference to the service, so it lets go of it before the base class
    // tears the world down.
    if (service) world->RemoveSystem(*service);
    testing_support::WorldTest::TearDown();
  }

  // A real service over the given address, pumped by the world's frames.
  void UseService(sdk::HttpRemoteValuesDef def) {
    // Tests that loop come here repeatedly. The assignment below destroys the previous service, so
    // the world must drop it first or it would go on pumping a dead object.
    if (service) world->RemoveSystem(*service);
    service = std::make_unique<sdk::HttpRemoteValues>(std::move(def));
    world->AddSystem(*service);
    config->SetService(service.get());
  }
  // Fetches and runs frames until the continuation has logged its status line.
  void FetchAndFinish() {
    const auto statusLines = [&] {
      return log.Count("info", "Success") + log.Count("info", "Failure") + log.Count("info", "Pending");
    };
    // Earlier fetches in the same test have already logged status lines, so the wait is for the
    // total to rise, not for a line to exist.
    const std::size_t before = statusLines();
    config->FetchDataAsync();
    const auto finished = [&] { return statusLines() > before; };
    // A failed ASSERT returns from this helper only; the calling test carries on with its own
    // checks.
    ASSERT_TRUE(dm::test::PumpUntil([&] { RunFrames(1); }, finished));
  }
  engine::Prefs& store() { return *world->prefs(); }

  dm::test::TempFolder folder;
  dm::test::CapturedLog log;
  std::unique_ptr<sdk::HttpRemoteValues> service;
  // Not owned: the component lives on a game object in the world, and this pointer dangles once
  // that object is destroyed.
  RemoteConfig* config = nullptr;
};

TEST_F(RemoteConfigTest, FreshInstallationUsesTheDefaults) {
  EXPECT_EQ(config->LevelShowAds(), 3);
  EXPECT_FLOAT_EQ(config->TimeShowAds(), 15.0f);
  // Reading the two numbers does not load the level order; it stays empty until LoadLevelData is
  // called.
  EXPECT_FALSE(config->levelConfig.has_value());
  config->LoadLevelData();
  ASSERT_TRUE(config->levelConfig.has_value());
  ASSERT_EQ(config->levelConfig->levels.size(), 35u);
  for (int level = 1; level <= 35; ++level) EXPECT_EQ(config->levelConfig->PrefabForLevel(level), level);
  // Levels count from 1 and end at the list size, so with 35 entries both 36 and 0 have no prefab.
  EXPECT_EQ(config->levelConfig->PrefabForLevel(36), std::nullopt);
  EXPECT_EQ(config->levelConfig->PrefabForLevel(0), std::nullopt);
}

TEST_F(RemoteConfigTest, SuccessfulFetchStoresEveryValue) {
  const nlohmann::json answer = {{"level_show_ads", 5},
                                 {"time_show_ads", 20},
                                 {"levels", LevelOrderWithThirdPrefab(40)},
                                 {"show_aoa_first", true}};
  CannedHttpServer server(HttpAnswer("200 OK", answer.dump()));
  UseService({.address = server.Address()});
  FetchAndFinish();

  EXPECT_EQ(log.Count("info", "Fetching data..."), 1u);
  EXPECT_EQ(log.Count("info", "Fetch completed successfully!"), 1u);
  EXPECT_EQ(log.Count("info", "5 va True"), 1u);
  EXPECT_EQ(store().GetInt("LevelShowAds"), 5);
  EXPECT_FLOAT_EQ(store().GetFloat("TimeShowAds"), 20.0f);
  // The flag is stored as an integer. The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(store().GetInt("start_show_aoa", -1), 1);
  EXPECT_EQ(config->LevelShowAds(), 5);
  EXPECT_FLOAT_EQ(config->TimeShowAds(), 20.0f);

  config->LoadLevelData();
  ASSERT_TRUE(config->levelConfig.has_value());
  EXPECT_EQ(config->levelConfig->PrefabForLevel(3), 40) << "position decides the level, not the field";
}

TEST_F(RemoteConfigTest, RemoteNumbersAreConvertedAsStored) {
  struct NumberCase {
    nlohmann::json levelShowAds;
    nlohmann::json timeShowAds;
    int storedLevel;
    float storedTime;
  };
  // Each starts from a stored 6 / 30 s; a value out of range keeps that instead of a cut or odd one.
  const NumberCase cases[] = {
      {4, 12.75, 4, 12.0f},                     // no fractions reach the store
      {"8", "45", 8, 45.0f},                    // numbers sent as text
      {(std::int64_t{1} << 40), 20, 6, 20.0f},  // past 32 bits: not cut to 0
      {-1, -5, 6, 30.0f},                       // negative level or interval
      {1e30, 1e300, 6, 30.0f},                  // beyond any whole number the store holds
      {0, 0, 0, 0.0f},                          // zero is a real setting
  };
  for (const NumberCase& item : cases) {
    const nlohmann::json answer = {{"level_show_ads", item.levelShowAds},
                                   {"time_show_ads", item.timeShowAds}};
    SCOPED_TRACE(answer.dump());
    // Without this reset a case would inherit the last one's result: after 4 and 12.75 the store
    // holds 4 and 12, and the 40-bit case could not show that 6 was kept.
    config->SetLevelShowAds(6);
    config->SetTimeShowAds(30.0f);
    CannedHttpServer server(HttpAnswer("200 OK", answer.dump()));
    UseService({.address = server.Address()});
    FetchAndFinish();
    EXPECT_EQ(config->LevelShowAds(), item.storedLevel);
    EXPECT_FLOAT_EQ(config->TimeShowAds(), item.storedTime);
  }
}

// The stored rows as the sqlite3 client reads them from the file, one "key=value" per line.
std::string StoredRows(const std::filesystem::path& file) {
  const std::string command =
      "sqlite3 -readonly '" + file.string() +
      "' \"SELECT key || '=' || value FROM prefs WHERE key IN "
      "('LevelDatas', 'LevelShowAds', 'TimeShowAds', 'start_show_aoa') ORDER BY key\"";
  // pclose runs when the pointer goes out of scope, but not for a null pipe. If popen fails, the
  // loop is skipped and the result is an empty string.
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  std::string rows;
  std::array<char, 4096> chunk{};
  // fgets keeps the newline, which lets callers match "LevelShowAds=6\n" without also matching 60.
  // A row longer than the buffer arrives in pieces that join up again.
  while (pipe && std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr)
    rows += chunk.data();
  return rows;
}

TEST_F(RemoteConfigTest, EmptyOrMistypedAnswerKeepsTheStoredValues) {
  config->SetLevelShowAds(6);
  config->SetTimeShowAds(30.0f);
  config->SetLevelDatas(LevelOrderWithThirdPrefab(8));
  config->SetShowAOAFirst(true);
  // This snapshot comes from the file through a separate process, so it also proves that the
  // setters have reached the disk. The fixed key order makes two snapshots comparable as plain
  // text.
  const std::string before = StoredRows(folder / "store.db");
  ASSERT_NE(before.find("LevelShowAds=6\n"), std::string::npos) << before;
  ASSERT_NE(before.find("TimeShowAds=30.0\n"), std::string::npos) << before;
  for (const char* answer :
       {"{}", R"({"level_show_ads":"abc"})", R"({"time_show_ads":[1,2]})", R"({"levels":5})",
        R"({"levels":"{\"levels\":[{\"prefab\":1}]}"})", R"({"show_aoa_first":"maybe"})"}) {
    SCOPED_TRACE(answer);
    CannedHttpServer server(HttpAnswer("200 OK", answer));
    UseService({.address = server.Address()});
    FetchAndFinish();
    // The fetch itself counts as successful even when none of its values can be used. The log
    // grows over the loop, hence a check for more than zero.
    EXPECT_GT(log.Count("info", "Fetch completed successfully!"), 0u);
    EXPECT_EQ(StoredRows(folder / "store.db"), before);
    config->LoadLevelData();
    EXPECT_EQ(config->levelConfig->PrefabForLevel(3), 8);
  }
}

TEST_F(RemoteConfigTest, FailedOrThrottledFetchKeepsTheStoredValues) {
  struct FailureCase {
    const char* name;
    sdk::HttpRemoteValuesDef def;
    const char* expectedLine;
  };
  // The 9 differs from the stored 6, so a request that got through by mistake would show in the
  // store as well as in the connection count.
  CannedHttpServer server(HttpAnswer("200 OK", R"({"level_show_ads":9})"));
  FailureCase cases[] = {
      {"no address", {}, "Fetch failed for unknown reason"},
      {"throttled", {.address = server.Address(), .fetchesPerWindow = 0}, "Fetch throttled until "},
  };
  for (FailureCase& item : cases) {
    SCOPED_TRACE(item.name);
    config->SetLevelShowAds(6);
    config->SetTimeShowAds(30.0f);
    config->SetLevelDatas(LevelOrderWithThirdPrefab(8));
    UseService(std::move(item.def));
    const std::size_t errorsBefore = log.Count("info", "Fetch encountered an error.");
    const std::size_t linesBefore = log.Count("info", item.expectedLine);
    FetchAndFinish();
    EXPECT_EQ(log.Count("info", "Fetch encountered an error."), errorsBefore + 1);
    EXPECT_EQ(log.Count("info", item.expectedLine), linesBefore + 1);
    EXPECT_EQ(config->LevelShowAds(), 6);
    EXPECT_FLOAT_EQ(config->TimeShowAds(), 30.0f);
    config->LoadLevelData();
    EXPECT_EQ(config->levelConfig->PrefabForLevel(3), 8);
    EXPECT_EQ(server.Connections(), 0);
  }
}

TEST_F(RemoteConfigTest, UnusableStoredLevelOrderFallsBackToTheSceneDefault) {
  const char* texts[] = {"", "not json", R"({"levels":5})", R"({"levels":[{"level":1}]})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Clearing the parsed order makes sure that the 35 levels seen below come from this round's
    // load and not from the previous text.
    config->levelConfig.reset();
    config->SetLevelDatas(text);
    config->LoadLevelData();
    ASSERT_TRUE(config->levelConfig.has_value());
    EXPECT_EQ(config->levelConfig->levels.size(), 35u);
  }
}

// --offline used to fetch all the same, from the analytics start-up.
TEST_F(RemoteConfigTest, OfflineByRequestFetchesNothing) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"level_show_ads":9})"));
  UseService({.address = server.Address()});
  config->SetLevelShowAds(6);
  // Default() hands out a shared object, so the override would leak into later tests. It is
  // cleared before the checks run.
  engine::Reachability::Default().SetOverride(engine::NetworkReachability::NotReachable);
  config->FetchDataAsync();
  RunFrames(5);
  std::this_thread::sleep_for(200ms);  // time enough for a request to reach the server, were one sent
  // These frames would deliver an answer that had come in during the wait.
  RunFrames(5);
  engine::Reachability::Default().SetOverride(std::nullopt);
  EXPECT_EQ(server.Connections(), 0);
  EXPECT_EQ(log.Count("info", "Fetching data..."), 0u);
  EXPECT_EQ(config->LevelShowAds(), 6);
}

TEST_F(RemoteConfigTest, ContinuationAfterTheComponentIsGoneDoesNothing) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"level_show_ads":9})"));
  UseService({.address = server.Address()});
  config->FetchDataAsync();
  // From here on config dangles, so the final check reads the store directly.
  world->DestroyImmediate(config->gameObject());
  // The service is pumped by hand because Pump returns how many continuations it ran. A result of
  // 1 proves that the callback did run and still stored nothing, while the time limit keeps a lost
  // answer from hanging the test.
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  int delivered = 0;
  while (delivered == 0 && std::chrono::steady_clock::now() < giveUp) delivered = service->Pump();
  EXPECT_EQ(delivered, 1);
  EXPECT_FALSE(store().HasKey("LevelShowAds"));
}

TEST_F(RemoteConfigTest, EarlierFetchEndingWhileALaterOneIsPendingStoresNothing) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"level_show_ads":9})"), 100ms);
  UseService({.address = server.Address()});
  config->FetchDataAsync();
  // Both fetches start before any frame runs, so the first one ends while the second is
  // outstanding. Only the second may write the 9, which the two waits below observe in turn.
  config->FetchDataAsync();
  const auto pendingLine = [&] { return log.Count("info", "Latest Fetch call still pending."); };
  ASSERT_TRUE(dm::test::PumpUntil([&] { RunFrames(1); }, [&] { return pendingLine() == 1; }));
  EXPECT_FALSE(store().HasKey("LevelShowAds"));
  ASSERT_TRUE(dm::test::PumpUntil([&] { RunFrames(1); }, [&] { return store().HasKey("LevelShowAds"); }));
  EXPECT_EQ(config->LevelShowAds(), 9);
}

}  // namespace
