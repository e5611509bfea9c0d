/*
 * Feeds small JSON skeletons to ParseSkeleton and checks what loads and what is reported, then
 * follows bad data through SkeletonLibrary into a SkeletonAnimation. The cases are assembled from
 * shared bone, slot and animation fragments, so each differs from the valid skeleton in one
 * respect. Faults in bones or slots leave no data at all, while a faulty animation is left out and
 * the others stay. Parsing reports its problems in the returned load, and the library tests look
 * for them in the log.
 */
#include "engine/anim/skeleton_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/anim/skeleton_library.h"
#include "engine/core/log_capture.h"
#include "support/temp_folder.h"
#include "support/world_fixture.h"

#include <fstream>

namespace engine::anim {
namespace {

// A valid arm on a body: bones, one slot, and two animations that each key the arm.
std::string Skeleton(const std::string& bones, const std::string& slots, const std::string& animations) {
  return R"({"name": "Arm", "bones": [)" + bones + R"(], "slots": [)" + slots + R"(], "animations": {)" +
         animations + "}}";
}
// The parent comes first, as the loader requires, which makes body index 0 and arm index 1.
const std::string kBones = R"({"name": "body"}, {"name": "arm", "parent": "body", "x": 1, "rotation": 10})";
const std::string kSlots = R"({"name": "arm", "bone": "arm", "attachment": "Parts/Arm"})";
const std::string kWave =
    R"("Wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}})";
// The null name is valid: this key hides the slot's picture, and the "valid" case expects no
// problem from it.
const std::string kRest =
    R"("Rest": {"duration": 2, "slots": {"arm": {"attachment": [{"time": 0, "name": null}]}}})";

// One input and its expected outcome. When standing is false there is no data, so the animation
// count is not checked.
struct LoadCase {
  const char* what;
  std::string json;
  const char* problem;  // fragment of the one problem line; null for none
  bool standing;        // the bones and slots loaded
  std::size_t animations;
};

class SkeletonLoaderErrors : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SkeletonLoaderErrors, OneProblemLineAndTheRestStillLoads) {
  const LoadCase& c = GetParam();
  const SkeletonLoad load = ParseSkeleton(c.json, "arm.json", nullptr);
  if (c.problem) {
    ASSERT_EQ(load.problems.size(), 1u) << c.what;
    EXPECT_NE(load.problems[0].find(c.problem), std::string::npos) << load.problems[0];
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(load.problems[0].rfind("arm.json: ", 0), 0u) << "the line names the file";
  } else {
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(load.problems.empty()) << c.what << ": " << load.problems.front();
  }
  ASSERT_EQ(load.data != nullptr, c.standing) << c.what;
  if (load.data) {
    EXPECT_EQ(load.data->animations.size(), c.animations) << c.what;
  }
}

// In the cases that expect one animation, a good animation sits beside the faulty one, which
// proves that just the faulty one is dropped. Wave and Rest take turns in the faulty role.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonLoaderErrors,
    ::testing::Values(
        LoadCase{"valid", Skeleton(kBones, kSlots, kWave + "," + kRest), nullptr, true, 2},
        LoadCase{"not JSON", "{\"bones\": [", "is not a JSON object", false, 0},
        LoadCase{"no bones", R"({"slots": []})", "needs a list of \"bones\"", false, 0},
        LoadCase{"parent listed later",
                 Skeleton(R"({"name": "arm", "parent": "body"}, {"name": "body"})", "", ""),
                 "unknown parent bone \"body\"", false, 0},
        LoadCase{"slot on an unknown bone", Skeleton(kBones, R"({"name": "hat", "bone": "head"})", kWave),
                 "slot \"hat\": unknown bone \"head\"", false, 0},
        LoadCase{"animation keys an unknown bone",
                 Skeleton(kBones, kSlots,
                          kRest + R"(, "Wave": {"bones": {"leg": {"rotate": [{"time": 0, "angle": 5}]}}})"),
                 "animation \"Wave\" left out: unknown bone \"leg\"", true, 1},
        LoadCase{
            "animation keys an unknown slot",
            Skeleton(kBones, kSlots,
                     kWave +
                         R"(, "Rest": {"slots": {"hat": {"color": [{"time": 0, "color": [1, 1, 1, 1]}]}}})"),
            "unknown slot \"hat\"", true, 1},
        LoadCase{"keys out of time order",
                 Skeleton(kBones, kSlots,
                          kRest + R"(, "Wave": {"bones": {"arm": {"rotate": [{"time": 0.5, "angle": 0},
                                                                   {"time": 0.2, "angle": 90}]}}})"),
                 "arm.rotate: key at 0.200000 s is out of time order", true, 1},
        LoadCase{
            "unknown ease",
            Skeleton(
                kBones, kSlots,
                kRest +
                    R"(, "Wave": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0, "ease": "Wobbly"}]}}})"),
            "unknown ease \"Wobbly\"", true, 1},
        LoadCase{
            "a bone timeline on a slot",
            Skeleton(kBones, kSlots, kRest + R"(, "Wave": {"slots": {"arm": {"rotate": [{"time": 0}]}}})"),
            "unknown timeline \"rotate\"", true, 1},
        LoadCase{
            "duration shorter than the keys",
            Skeleton(kBones, kSlots, kWave + R"(, "Rest": {"duration": 0.5, "bones": {"arm": {"translate": [
                          {"time": 0}, {"time": 1, "x": 2}]}}})"),
            "\"duration\" ends before its last key", true, 1}),
    [](const ::testing::TestParamInfo<LoadCase>& param) {
      // Test names may hold only letters, digits and underscores, so "not JSON" becomes
      // "not_JSON". Two descriptions that differ only in punctuation would collide.
      std::string name = param.param.what;
      for (char& letter : name) {
        if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
      }
      return name;
    });

TEST(SkeletonLoader, NamesResolveToIndicesAndAttachmentsAreSharedByPath) {
  // Parts/Arm is named three times in all, by two slots and a key, and Parts/Fist once, so two
  // attachments and two resolver calls are expected.
  const std::string twoSlots = kSlots + R"(, {"name": "arm2", "bone": "arm", "attachment": "Parts/Arm"})";
  const std::string keyed = R"("Swap": {"slots": {"arm": {"attachment": [{"time": 0, "name": "Parts/Fist"},
                                                                        {"time": 0.5, "name": "Parts/Arm"}]}}})";
  int resolved = 0;
  const SkeletonLoad load =
      ParseSkeleton(Skeleton(kBones, twoSlots, keyed), "arm.json", [&resolved](std::string_view) {
        ++resolved;
        // An empty sprite is enough: the attachment entry and its path are kept without a picture.
        return std::shared_ptr<const Sprite>();
      });
  ASSERT_TRUE(load.data);
  const SkeletonData& data = *load.data;
  EXPECT_EQ(data.bones[1].parent, 0);
  EXPECT_FLOAT_EQ(data.bones[1].setup.rotation, 10.0f);
  EXPECT_EQ(data.slots[0].setupAttachment, data.slots[1].setupAttachment);
  ASSERT_EQ(data.attachments.size(), 2u);
  EXPECT_EQ(resolved, 2) << "each path is resolved once, at load";
  const Timeline& swap = data.animations[0].timelines[0];
  EXPECT_EQ(swap.kind, TimelineKind::Attachment);
  // An attachment key stores an index into data.attachments as a float in value.x, hence the cast.
  EXPECT_EQ(data.attachments[static_cast<std::size_t>(swap.keys[0].value.x)].path, "Parts/Fist");
}

class SkeletonLibraryTest : public testing_support::WorldTest {};

// What a player sees of bad data: one line per problem, once, and a character standing in its set-up
// pose; a missing file leaves an empty player that ignores every request.
TEST_F(SkeletonLibraryTest, BadDataLogsOnceAndTheCharacterStandsInItsSetUpPose) {
  dm::test::TempFolder folder;
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // the library reads it. The animation keys "leg", which kBones does not have.
  std::ofstream(folder / "Arm.json") << Skeleton(
      kBones, kSlots, R"("Wave": {"bones": {"leg": {"rotate": [{"time": 0, "angle": 5}]}}})");
  SkeletonLibrary library(folder.Path(), nullptr);
  // Has to start before the first Get, since that is when the lines are logged.
  log::ScopedLogCapture capture;
  std::shared_ptr<const SkeletonData> arm = library.Get("Arm");
  ASSERT_TRUE(arm);
  // The same pointer comes back, so the data is shared between callers and not parsed again.
  EXPECT_EQ(library.Get("Arm"), arm);
  EXPECT_EQ(library.Get("Missing"), nullptr);
  EXPECT_EQ(library.Get("Missing"), nullptr);
  const auto lines = capture.Lines();
  // Four calls to Get, two lines: the repeated requests for "Arm" and "Missing" add none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].message.find("unknown bone \"leg\""), std::string::npos);
  EXPECT_NE(lines[1].message.find("Missing.json: cannot open the skeleton file"), std::string::npos);

  auto& player = world->CreateObject("Arm").AddComponent<SkeletonAnimation>();
  player.SetSkeleton(arm);
  auto& empty = world->CreateObject("Nobody").AddComponent<SkeletonAnimation>();
  empty.SetSkeleton(library.Get("Missing"));
  // Drops the loading lines, so the count below covers the animation requests alone.
  capture.Clear();
  EXPECT_EQ(player.SetAnimation(0, "Wave", true), nullptr);
  EXPECT_EQ(empty.SetAnimation(0, "Idle", true), nullptr);
  EXPECT_EQ(empty.AddAnimation(0, "Idle", true, 0.0f), nullptr);
  EXPECT_EQ(empty.SetAnimation(0, "Win", true), nullptr);
  // Four requests but three names: Wave on the first player, then Idle and Win on the empty one.
  // The second Idle is silent even though it comes through AddAnimation.
  EXPECT_EQ(capture.Lines().size(), 3u) << "one line per unknown name, the first time it is asked for";
  RunFrames(10);
  Transform* bone = player.FindBone("arm");
  ASSERT_NE(bone, nullptr);
  // The arm's values from kBones, unchanged after ten frames because no animation was accepted.
  EXPECT_FLOAT_EQ(bone->localEulerAngles().z, 10.0f);
  EXPECT_FLOAT_EQ(bone->localPosition().x, 1.0f);
  EXPECT_TRUE(empty.CurrentAnimation(0).empty());
}

}  // namespace
}  // namespace engine::anim
