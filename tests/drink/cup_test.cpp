/*
 * Drives a cup through its shake, its cover and its stickers, and checks angles, callback order
 * and lifetimes. The fixture builds a kinematic cup with a lid and a head sprite. The shake tests
 * advance the world by whole physics steps, so angles can be predicted number by number, while the
 * cover tests run 60 Hz frames until a journal of callbacks fills up. A step handed to the cup is
 * a pair of owner and callback, and a later test destroys either side on the way to see that the
 * callback goes with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink_fixture.h"
#include "engine/render/sprite_renderer.h"

namespace drink_test {
namespace {

/// A cup on a kinematic body, as the game scene holds it.
class CupTest : public DrinkTest {
 protected:
  CupTest() { BuildCup(); }

  // Also called again by the destruction test, since the old pointer is dead once its cup is
  // destroyed. The lid hangs under the cup and the head under the lid, so destroying the cup takes
  // both along.
  void BuildCup() {
    engine::GameObject& object = world->CreateObject("cup");
    object.AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
    cup = &object.AddComponent<dm::Cup>();
    engine::GameObject& lid = world->CreateObject("lid", &object.transform());
    cup->cupLidObj = lid;
    cup->cupHeadRend = world->CreateObject("head", &lid.transform()).AddComponent<engine::SpriteRenderer>();
    Step();  // start: the body is cached, the lid hidden
  }

  /// Physics steps until the shake ends, each step's angle recorded; at most `limit` steps.
  std::vector<float> ShakeAngles(int limit) {
    std::vector<float> angles;
    // The angle is read after the step, so the step that ends the shake is recorded too and adds
    // one last entry.
    for (int step = 0; step < limit && cup->isShaked; ++step) {
      Step();
      angles.push_back(BodyOf(*cup).rotation());
    }
    return angles;
  }

  void RunUntilJournal(const std::vector<std::string>& journal, std::size_t entries) {
    // The cap of 600 frames is ten seconds of game time. Reaching it is no failure here: the
    // caller compares the journal afterwards and fails on the missing entry.
    for (int frame = 0; frame < 600 && journal.size() < entries; ++frame) world->Frame(kFrame);
  }

  dm::Cup* cup = nullptr;
};

TEST_F(CupTest, UprightCupWithNoSwingsToMakeEndsAtTheFirstStep) {
  // With no swings asked for and the cup already upright, both conditions for ending hold at once,
  // so the first physics step ends the shake without turning the body.
  cup->maxCountShake = 0.0f;
  int ended = 0;
  cup->Shake({*cup, [&ended] { ++ended; }});
  Step();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(cup->isShaked);
  EXPECT_FLOAT_EQ(BodyOf(*cup).rotation(), 0.0f);
  // A further step shows that the end callback is not called again once the shake is over.
  Step();
  EXPECT_EQ(ended, 1);
}

TEST_F(CupTest, ShakeSwingsInEvenStepsAndTurnsBackPastTheLimit) {
  cup->maxAngleShake = 15.0f;
  cup->speedShake = 150.0f;
  cup->maxCountShake = 2.0f;
  // The expected angles rest on this step length: 150 degrees per second times 0.02 s is 3 degrees
  // per step.
  ASSERT_FLOAT_EQ(world->time().fixedDeltaTime, 0.02f);
  int ended = 0;
  cup->Shake({*cup, [&ended] { ++ended; }});

  std::vector<float> expected;
  // 15 is at the limit but not past it, so the cup takes one more step to 18 before it turns back.
  // The sequence has 6 angles out, 12 across, 6 back and the closing 0, which makes 25 steps, well
  // under the cap of 100.
  for (float angle = 3.0f; angle <= 18.0f; angle += 3.0f) expected.push_back(angle);    // out to 18
  for (float angle = 15.0f; angle >= -18.0f; angle -= 3.0f) expected.push_back(angle);  // across to -18
  for (float angle = -15.0f; angle <= 0.0f; angle += 3.0f) expected.push_back(angle);   // back upright
  expected.push_back(0.0f);  // the step that finds it upright ends the shake
  const std::vector<float> angles = ShakeAngles(100);

  ASSERT_EQ(angles.size(), expected.size());
  for (std::size_t i = 0; i < angles.size(); ++i) EXPECT_NEAR(angles[i], expected[i], 1e-4f) << "step " << i;
  // The two counted swings are the turns at 18 and at -18; passing through 0 on the way across
  // does not count.
  EXPECT_EQ(cup->countShake, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(cup->isShaked);
}

TEST_F(CupTest, ShakeReadsAnglesAboveHalfATurnAsNegative) {
  cup->maxCountShake = 1.0f;
  // 350 and -10 are the same pose. Taken as 350 the angle would look far past the limit, and the
  // shake would count a swing at once and turn back.
  BodyOf(*cup).MoveRotation(350.0f);
  // This step lets the requested rotation reach the body before the shake starts from it.
  Step();
  cup->Shake({*cup, [] {}});
  Step();
  // -10 is inside the limit: the cup keeps turning the same way, towards upright.
  EXPECT_NEAR(BodyOf(*cup).rotation(), -7.0f, 1e-3f);
  // The angle went from -10 to -7, one step of 3 degrees towards upright, and no turn was counted.
  EXPECT_EQ(cup->countShake, 0);
}

TEST_F(CupTest, CoverSlidesTheLidOnThenStartsThenShakesThenEnds) {
  cup->maxCountShake = 2.0f;
  ASSERT_FALSE(cup->cupLidObj->activeSelf());
  std::vector<std::string> journal;
  const double coveredAt = world->time().time;
  // Both callbacks write down the shake flag as they see it. A plain "start" means the shake has
  // not begun yet when it runs, and a plain "end" means the flag is already cleared, so a callback
  // may look at the cup's state.
  cup->Cover({*cup, [&] { journal.push_back(cup->isShaked ? "start while shaking" : "start"); }},
             {*cup, [&] { journal.push_back(cup->isShaked ? "end while shaking" : "end"); }});
  EXPECT_TRUE(cup->cupLidObj->activeSelf());
  EXPECT_FLOAT_EQ(cup->cupHeadRend->color().a, dm::Cup::kLidStartAlpha);
  EXPECT_FLOAT_EQ(cup->cupHeadRend->transform().localPosition().y, dm::Cup::kLidStartY);

  RunUntilJournal(journal, 1);
  EXPECT_EQ(journal, std::vector<std::string>{"start"});
  // Time moves in whole frames and the wait stops after the frame that ran the callback, so the
  // measured slide may differ from the nominal length by up to two frames.
  EXPECT_NEAR(world->time().time - coveredAt, dm::Cup::kLidSeconds, 2.0 * kFrame);
  EXPECT_FLOAT_EQ(cup->cupHeadRend->transform().localPosition().y, dm::Cup::kLidRestY);
  EXPECT_FLOAT_EQ(cup->cupHeadRend->color().a, 1.0f);
  // The start callback saw the flag down, yet it is up after the same frame: the shake follows the
  // callback without waiting for another frame.
  EXPECT_TRUE(cup->isShaked);

  RunUntilJournal(journal, 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(cup->countShake, 2);
}

TEST_F(CupTest, CoverWithoutLidOrBodyStillStartsAndEnds) {
  cup->cupLidObj = nullptr;
  cup->cupHeadRend = nullptr;
  // The case with a body has to come first, because clearing the body reference lasts for the rest
  // of the test.
  for (const bool withBody : {true, false}) {
    SCOPED_TRACE(withBody ? "with body" : "without body");
    if (!withBody) cup->rb2D = nullptr;
    std::vector<std::string> journal;
    cup->Cover({*cup, [&] { journal.push_back("start"); }}, {*cup, [&] { journal.push_back("end"); }});
    RunUntilJournal(journal, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "end"}));
  }
}

// Steps owned by another object (the machine in the game) end with it or with the cup, whichever goes.
TEST_F(CupTest, DestroyedMidCoverOrMidShakeNothingRunsOnTheDeadObject) {
  enum class Victim { Cup, StepOwner };
  struct Case {
    const char* label;
    Victim victim;
    int framesBeforeDestroy;  // 10: the lid is sliding; 40: the cup is shaking
  };
  const Case cases[] = {{"cup mid-cover", Victim::Cup, 10},
                        {"cup mid-shake", Victim::Cup, 40},
                        {"owner mid-cover", Victim::StepOwner, 10},
                        {"owner mid-shake", Victim::StepOwner, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    engine::GameObject& owner = world->CreateObject("owner");
    // These handles turn empty when their object is destroyed. The callbacks capture them by value
    // and can therefore ask whether the object still lives without touching a dead reference.
    const engine::Ref<engine::GameObject> ownerRef = owner;
    const engine::Ref<dm::Cup> cupRef = *cup;
    std::vector<std::string> journal;
    // Four swings keep the cup shaking at frame 40, which the flag check below confirms before
    // anything is destroyed.
    cup->maxCountShake = 4.0f;
    cup->Cover(
        {owner, [&, ownerRef] { journal.push_back(ownerRef ? "start" : "start on a dead owner"); }},
        {owner, [&, ownerRef, cupRef] { journal.push_back(ownerRef && cupRef ? "end" : "end, dead"); }});
    RunFrames(c.framesBeforeDestroy);
    // 30 lies between the two frame counts used, 10 and 40, and so tells the mid-cover cases from
    // the mid-shake ones.
    EXPECT_EQ(cup->isShaked, c.framesBeforeDestroy > 30);
    if (c.victim == Victim::Cup) {
      world->DestroyImmediate(cup->gameObject());
    } else {
      world->DestroyImmediate(owner);
    }
    // Two more seconds give a leftover tween or shake time to call back if it were still running.
    RunFrames(120);
    // Destroyed mid-shake, the start had already run and stays in the journal; destroyed
    // mid-cover, not even the start may appear. The end is missing in all four cases.
    EXPECT_EQ(journal,
              c.framesBeforeDestroy > 30 ? std::vector<std::string>{"start"} : std::vector<std::string>{});
    // After the cup's destruction the raw pointer dangles, so the handle decides whether it may be
    // used. Whichever of cup and owner survived is removed here.
    if (cupRef) {
      EXPECT_FALSE(cup->isShaked) << "a shake whose end step is gone still stops";
      world->DestroyImmediate(cup->gameObject());
    } else {
      world->DestroyImmediate(owner);
    }
    BuildCup();
  }
}

TEST_F(CupTest, RemoveStickerTakesOffOnlyTheFirstAndNothingWhenBare) {
  cup->RemoveSticker();  // no holder at all
  engine::GameObject& holder = world->CreateObject("stickers", &cup->transform());
  cup->stickerParent = holder.transform();
  cup->RemoveSticker();  // a bare holder
  EXPECT_EQ(holder.transform().childCount(), 0);

  world->resources().Register("Sticker/7", [](engine::GameObject&) {});
  // The counter lives in a shared instance, so the test compares with the value found here instead
  // of assuming zero.
  const int shownBefore = dm::UserConfig::Instance().AmountShowSticker();
  cup->SpawnSticker(7);
  cup->SpawnSticker(7);
  EXPECT_EQ(dm::UserConfig::Instance().AmountShowSticker(), shownBefore + 2);
  ASSERT_EQ(holder.transform().childCount(), 2);
  engine::Transform& first = holder.transform().GetChild(0);
  engine::Transform& second = holder.transform().GetChild(1);
  EXPECT_EQ(first.localPosition(), glm::vec3(0.0f));

  // The frame that follows lets a removal that is put off until the end of the frame take effect
  // before the children are counted.
  cup->RemoveSticker();
  RunFrames(1);
  ASSERT_EQ(holder.transform().childCount(), 1);
  // Both stickers have the same id, so object identity is what tells that the older one went.
  EXPECT_EQ(&holder.transform().GetChild(0), &second);

  cup->SpawnSticker(42);  // no such sticker: nothing is put on the cup
  EXPECT_EQ(holder.transform().childCount(), 1);
}

}  // namespace
}  // namespace drink_test
