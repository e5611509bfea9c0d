/*
 * Checks which response bodies ParseRemoteAnswer accepts: it returns an empty result for broken
 * text, for JSON that is not an object and for nesting past a limit, and otherwise an object,
 * reduced to the named keys when some are given. The last test sends an overly deep body through
 * HttpRemoteValues, where the refusal has to surface as a faulted fetch.
 */
#include "sdk/remote_config/remote_answer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/remote_config/canned_http_server.h"
#include "sdk/remote_config/http_remote_values.h"

namespace {

using namespace std::chrono_literals;

// {"levels": [[[...]]]} with `depth` levels of nesting in all, the object included.
std::string NestedLevels(int depth) {
  // The object is one level and the arrays are the other depth - 1, so depth 2 gives
  // {"levels":[]}. A depth below 1 would wrap to a huge count in the cast.
  return R"({"levels":)" + std::string(static_cast<std::size_t>(depth - 1), '[') +
         std::string(static_cast<std::size_t>(depth - 1), ']') + "}";
}

TEST(RemoteAnswer, RefusesNestingDeeperThanTheValuesNeed) {
  struct Case {
    int depth;
    bool accepted;
  };
  // The limit itself is accepted and one more is refused; the very deep rows must come back as a
  // refusal without exhausting the stack.
  const Case cases[] = {{2, true},
                        {sdk::kMaxRemoteAnswerDepth, true},
                        {sdk::kMaxRemoteAnswerDepth + 1, false},
                        {5'000, false},
                        {80'000, false}};
  for (const Case& item : cases) {
    SCOPED_TRACE(item.depth);
    EXPECT_EQ(sdk::ParseRemoteAnswer(NestedLevels(item.depth), {}).has_value(), item.accepted);
  }
}

TEST(RemoteAnswer, KeepsOnlyTheNamedKeys) {
  const std::vector<std::string> kept{"levels", "level_show_ads"};
  const auto answer = sdk::ParseRemoteAnswer(R"({"levels":"[]","other":[1,2],"level_show_ads":4})", kept);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (nlohmann::json{{"levels", "[]"}, {"level_show_ads", 4}}));
  // Finding none of the named keys is still a successful parse, with an empty object as its
  // result.
  EXPECT_EQ(sdk::ParseRemoteAnswer(R"({"other":1})", kept), nlohmann::json::object());
}

TEST(RemoteAnswer, RefusesWhatIsNotAJsonObject) {
  // The last two are refused for their values, not their shape: 1e400 does not fit a double, and
  // the byte 0xff is not valid UTF-8.
  for (const char* body : {"", "[1]", "5", R"({"a":)", R"({"a":1e400})", "{\"a\":\"\xff\"}"}) {
    SCOPED_TRACE(body);
    EXPECT_FALSE(sdk::ParseRemoteAnswer(body, {}).has_value());
  }
}

// The answer that crashed every start: deep enough to blow the stack, small enough to pass the body cap.
TEST(RemoteAnswer, DeeplyNestedServerAnswerIsAFailedFetch) {
  const std::string body = NestedLevels(80'000);
  // 11 + 2 * 79,999 = 160,009 bytes, under 262,144, so the depth and not the size is what gets
  // refused.
  ASSERT_LT(body.size(), std::size_t{256 * 1024});
  dm::test::CannedHttpServer server(dm::test::HttpAnswer("200 OK", body), 0ms);
  sdk::HttpRemoteValues values({.address = server.Address(), .timeout = 5000ms});
  values.SetDefaults({{"levels", "stored"}});
  std::optional<sdk::FetchOutcome> outcome;
  values.Fetch(0s, [&](sdk::FetchOutcome result) { outcome = result; });
  dm::test::PumpUntil([&] { values.Pump(); }, [&] { return outcome.has_value(); });
  ASSERT_EQ(outcome, sdk::FetchOutcome::Faulted);
  EXPECT_FALSE(values.Activate());
  EXPECT_EQ(values.GetString("levels"), "stored");
}

}  // namespace
