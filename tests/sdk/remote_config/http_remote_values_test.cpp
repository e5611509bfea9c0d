/*
 * Drives HttpRemoteValues against a server that gives one canned answer, and checks what a caller
 * sees of a fetch. A request is answered away from the calling thread and its continuation runs
 * inside Pump, so the tests pump until the outcome arrives and then read status, failure reason
 * and connection count. Fetched values stay apart from the readable ones until Activate. Where a
 * test has a server, it is declared before the client, so the client is destroyed first.
 */
#include "sdk/remote_config/http_remote_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "sdk/remote_config/canned_http_server.h"

namespace {

using namespace std::chrono_literals;
using dm::test::CannedHttpServer;
using dm::test::HttpAnswer;
using sdk::FetchFailureReason;
using sdk::FetchOutcome;
using sdk::FetchStatus;

// Fetches once and pumps until the continuation has run; the outcome, or none when it never came.
std::optional<FetchOutcome> FetchAndWait(sdk::HttpRemoteValues& values,
                                         std::chrono::seconds cacheExpiration = 0s) {
  std::optional<FetchOutcome> outcome;
  // Pump runs the continuation on this same thread, so the captured local needs no lock.
  values.Fetch(cacheExpiration, [&](FetchOutcome result) { outcome = result; });
  dm::test::PumpUntil([&] { values.Pump(); }, [&] { return outcome.has_value(); });
  return outcome;
}

// One canned answer and the full state expected after a single fetch of it.
struct ServerCase {
  const char* name;
  std::string answer;
  // How long the server holds the answer back, to be read against the client's 300 ms timeout
  // below.
  std::chrono::milliseconds delay;
  FetchOutcome outcome;
  FetchStatus status;
  FetchFailureReason reason;
  std::int64_t activatedCoins;  // "coins" after Activate: 99 from the server, else the default 1
};

TEST(HttpRemoteValuesFetch, OutcomeFollowsTheServersAnswer) {
  // Well-formed JSON of 19 + 600 + 2 = 621 bytes, so the 512-byte cap is the one thing that can
  // refuse it.
  const std::string longBody = R"({"coins":99,"pad":")" + std::string(600, 'x') + R"("})";
  // Several failing rows still carry coins 99, which shows that a refused answer leaves no value
  // behind. The success row expects the reason Invalid, the same reason a client reports before
  // its first fetch.
  const ServerCase cases[] = {
      {"success", HttpAnswer("200 OK", R"({"coins":99})"), 0ms, FetchOutcome::Completed, FetchStatus::Success,
       FetchFailureReason::Invalid, 99},
      {"http error", HttpAnswer("500 Internal Server Error", R"({"coins":99})"), 0ms, FetchOutcome::Faulted,
       FetchStatus::Failure, FetchFailureReason::Error, 1},
      {"not found", HttpAnswer("404 Not Found", ""), 0ms, FetchOutcome::Faulted, FetchStatus::Failure,
       FetchFailureReason::Error, 1},
      {"bad json", HttpAnswer("200 OK", R"({"coins":)"), 0ms, FetchOutcome::Faulted, FetchStatus::Failure,
       FetchFailureReason::Error, 1},
      {"json but not an object", HttpAnswer("200 OK", "[1,2]"), 0ms, FetchOutcome::Faulted,
       FetchStatus::Failure, FetchFailureReason::Error, 1},
      {"body over the cap", HttpAnswer("200 OK", longBody), 0ms, FetchOutcome::Faulted, FetchStatus::Failure,
       FetchFailureReason::Error, 1},
      {"timeout", HttpAnswer("200 OK", R"({"coins":99})"), 1500ms, FetchOutcome::Faulted,
       FetchStatus::Failure, FetchFailureReason::Error, 1},
      {"not http at all", "garbage\r\n\r\n", 0ms, FetchOutcome::Faulted, FetchStatus::Failure,
       FetchFailureReason::Error, 1},
  };
  for (const ServerCase& item : cases) {
    SCOPED_TRACE(item.name);
    CannedHttpServer server(item.answer, item.delay);
    // A new client for each row, so no status, cached answer or value carries over from the row
    // before.
    sdk::HttpRemoteValues values({.address = server.Address(), .timeout = 300ms, .maxBodyBytes = 512});
    values.SetDefaults({{"coins", 1}});

    const std::optional<FetchOutcome> outcome = FetchAndWait(values);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, item.outcome);
    EXPECT_EQ(values.LastFetchStatus(), item.status);
    EXPECT_EQ(values.LastFailureReason(), item.reason);
    // One connection even for the failing rows: a failed fetch is not retried by itself.
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(values.GetInt64("coins"), 1) << "fetched values wait for Activate";
    // Activate reports whether there was something new to apply; after a faulted fetch there is
    // not, and the default 1 stays readable.
    EXPECT_EQ(values.Activate(), item.outcome == FetchOutcome::Completed);
    EXPECT_EQ(values.GetInt64("coins"), item.activatedCoins);
  }
}

TEST(HttpRemoteValuesFetch, NoAddressFailsWithoutTouchingTheNetwork) {
  sdk::HttpRemoteValues values({});
  // Failure with Invalid is the state before any fetch; once the fetch below has failed, the
  // reason becomes Error.
  EXPECT_EQ(values.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(values.LastFailureReason(), FetchFailureReason::Invalid);

  bool ran = false;
  values.Fetch(0s, [&](FetchOutcome outcome) {
    ran = true;
    EXPECT_EQ(outcome, FetchOutcome::Faulted);
  });
  EXPECT_FALSE(ran) << "even a failure waits for the main thread";
  // Pump returns how many continuations it ran.
  EXPECT_EQ(values.Pump(), 1);
  EXPECT_TRUE(ran);
  EXPECT_EQ(values.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(values.LastFailureReason(), FetchFailureReason::Error);
}

TEST(HttpRemoteValuesFetch, ContinuationRunsOnlyWhenPumpedOnThePumpingThread) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"coins":5})"));
  sdk::HttpRemoteValues values({.address = server.Address()});
  std::thread::id ranOn;
  int runs = 0;
  // Requested from another thread, as the analytics start-up does.
  std::thread requester([&] {
    values.Fetch(0s, [&](FetchOutcome) {
      ranOn = std::this_thread::get_id();
      ++runs;
    });
  });
  // The requesting thread has ended before anything is pumped, so the continuation cannot be
  // running there. The join also makes the Fetch call complete before the status is read.
  requester.join();
  EXPECT_EQ(values.LastFetchStatus(), FetchStatus::Pending);

  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  // Waits for the request to reach the server without pumping, and gives up after 5 s so a broken
  // client fails the test instead of hanging it.
  while (server.Connections() == 0 && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(2ms);
  std::this_thread::sleep_for(200ms);  // time for the answer to arrive on the worker
  EXPECT_EQ(runs, 0);

  ASSERT_TRUE(dm::test::PumpUntil([&] { values.Pump(); }, [&] { return runs > 0; }));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(values.LastFetchStatus(), FetchStatus::Success);
  EXPECT_EQ(values.Pump(), 0) << "a continuation runs once";
}

TEST(HttpRemoteValuesFetch, StatusStaysPendingWhileALaterRequestIsOnItsWay) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"coins":5})"), 100ms);
  sdk::HttpRemoteValues values({.address = server.Address()});
  std::vector<FetchStatus> seen;
  // Reads the status from inside the continuation, which catches the moment between the first
  // completion and the second.
  const auto record = [&](FetchOutcome) { seen.push_back(values.LastFetchStatus()); };
  values.Fetch(0s, record);
  // Both requests are made before the first pump, so the second is still outstanding when the
  // first one's continuation runs.
  values.Fetch(0s, record);
  ASSERT_TRUE(dm::test::PumpUntil([&] { values.Pump(); }, [&] { return seen.size() == 2; }));
  EXPECT_EQ(seen, (std::vector{FetchStatus::Pending, FetchStatus::Success}));
}

TEST(HttpRemoteValuesFetch, RepeatedFetchesAreThrottledUntilTheWindowFrees) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"coins":5})"));
  // The client reads this variable through its now hook, so the test crosses the 60 s window by
  // adding to it instead of sleeping.
  auto now = std::chrono::system_clock::time_point{} + 1000h;
  const auto start = now;
  sdk::HttpRemoteValues values(
      {.address = server.Address(), .fetchesPerWindow = 2, .throttleWindow = 60s, .now = [&] {
         return now;
       }});

  EXPECT_EQ(FetchAndWait(values), FetchOutcome::Completed);
  now += 10s;
  EXPECT_EQ(FetchAndWait(values), FetchOutcome::Completed);
  now += 10s;
  // At start + 20 s the requests made at 0 s and 10 s both lie in the 60 s window, which fills the
  // limit of two.
  EXPECT_EQ(FetchAndWait(values), FetchOutcome::Faulted);
  EXPECT_EQ(values.LastFetchStatus(), FetchStatus::Failure);
  EXPECT_EQ(values.LastFailureReason(), FetchFailureReason::Throttled);
  // A slot frees when the oldest counted request, the one at start, turns 60 s old.
  EXPECT_EQ(values.ThrottledUntil(), start + 60s);
  EXPECT_EQ(server.Connections(), 2) << "a throttled fetch never reaches the server";

  now = start + 60s;  // the first request has left the window
  // The window's edge is exclusive: at exactly 60 s the first request no longer counts. The
  // refused attempt at 20 s must not count either, or it and the one at 10 s would fill the limit
  // again.
  EXPECT_EQ(FetchAndWait(values), FetchOutcome::Completed);
  EXPECT_EQ(server.Connections(), 3);
}

TEST(HttpRemoteValuesFetch, FreshCacheAnswersWithoutAskingAgain) {
  CannedHttpServer server(HttpAnswer("200 OK", R"({"coins":5})"));
  sdk::HttpRemoteValues values({.address = server.Address()});
  EXPECT_EQ(FetchAndWait(values), FetchOutcome::Completed);
  // The cached answer is younger than 3600 s, so the fetch completes without a second connection.
  EXPECT_EQ(FetchAndWait(values, 3600s), FetchOutcome::Completed);
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(FetchAndWait(values, 0s), FetchOutcome::Completed);
  EXPECT_EQ(server.Connections(), 2) << "a zero expiration always asks";
}

TEST(HttpRemoteValuesFetch, DestroyingWithARequestInFlightDropsItsContinuation) {
  CannedHttpServer server(HttpAnswer("200 OK", "{}"), 3000ms);
  bool ran = false;
  {
    // The answer takes 3 s and the timeout is 10 s, so neither has ended the request when this
    // scope closes.
    sdk::HttpRemoteValues values({.address = server.Address(), .timeout = 10000ms});
    values.Fetch(0s, [&](FetchOutcome) { ran = true; });
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    // Leaving the scope before the server is reached would test a queued request, not one in
    // flight.
    while (server.Connections() == 0 && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(2ms);
    }
  }
  EXPECT_FALSE(ran);
}

TEST(HttpRemoteValuesReads, TypedReadsConvertAndFallBack) {
  CannedHttpServer server(HttpAnswer(
      "200 OK", R"({"int":20,"float":3.9,"numeric_text":"42","word":"hi","flag":true,"flag_text":"True",)"
                R"("zero":0,"list":[1,2],"nothing":null})"));
  sdk::HttpRemoteValues values({.address = server.Address()});
  // "only_default" is missing from the answer and must still be readable after Activate; "int" is
  // in both, and the fetched 20 must win over 1.
  values.SetDefaults({{"only_default", 7}, {"int", 1}});
  ASSERT_EQ(FetchAndWait(values), FetchOutcome::Completed);
  ASSERT_TRUE(values.Activate());
  EXPECT_FALSE(values.Activate()) << "nothing new the second time";

  struct ReadCase {
    const char* key;
    std::int64_t asInt;
    std::string asText;
    bool asBool;
  };
  // Each kind of read converts on its own terms. 3.9 is cut to 3 as an integer but keeps its text;
  // the text "42" reads as 42 yet is false as a bool, while the text "True" is true as a bool yet
  // 0 as an integer. A null reads just like an absent key.
  const ReadCase cases[] = {
      {"int", 20, "20", true},        {"float", 3, "3.9", true},   {"numeric_text", 42, "42", false},
      {"word", 0, "hi", false},       {"flag", 1, "true", true},   {"flag_text", 0, "True", true},
      {"zero", 0, "0", false},        {"list", 0, "[1,2]", false}, {"nothing", 0, "", false},
      {"only_default", 7, "7", true}, {"absent", 0, "", false},
  };
  for (const ReadCase& item : cases) {
    SCOPED_TRACE(item.key);
    EXPECT_EQ(values.GetInt64(item.key), item.asInt);
    EXPECT_EQ(values.GetString(item.key), item.asText);
    EXPECT_EQ(values.GetBool(item.key), item.asBool);
  }
}

}  // namespace
