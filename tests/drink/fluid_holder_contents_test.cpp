/*
 * Checks what a cup's trigger area lists as its contents and how those lists drive freezing and
 * the tutorial hint. The first three tests place real bodies, move them in and out and let physics
 * report the contacts; the last calls the enter callback by hand to reach large counts cheaply.
 * Resizing is the turning point: before it the lists follow the contacts, after it they stay as
 * they were until a reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/progress/user_config.h"
#include "drink/cup.h"
#include "drink/fluid_holder.h"
#include "drink/topping.h"
#include "drink_fixture.h"
#include "staged_run.h"

namespace drink_test {
namespace {

/// The cup's inner area on the trigger layer, 2 x 2 around the origin.
class FluidHolderContents : public DrinkTest {
 protected:
  // The holder sits on the same object as the trigger box, which is how the box's contacts reach
  // it. The area spans -1 to 1 on both axes, so the tests use positions near 5 for outside.
  FluidHolderContents() {
    engine::BoxCollider2D& area = Box({0.0f, 0.0f}, {2.0f, 2.0f}, true, dm::GameLayers::kTriggers);
    holder = &area.gameObject().AddComponent<dm::FluidHolder>();
  }

  static void MoveTo(engine::Component& item, glm::vec2 at) { item.transform().SetPosition({at, 0.0f}); }

  dm::FluidHolder* holder = nullptr;
};

TEST_F(FluidHolderContents, ParticlesAreCountedWhileInsideAndAgainWhenTheyComeBack) {
  dm::MetaballParticleClass& first = Particle({0.0f, 0.0f});
  dm::MetaballParticleClass& second = Particle({5.0f, 0.0f});
  // Three frames are 0.05 s, enough for at least two physics steps of 0.02 s, so the contact is
  // found and reported before the lists are read.
  RunFrames(3);
  ASSERT_EQ(holder->waterBalls.size(), 1u);

  MoveTo(second, {0.5f, 0.5f});
  RunFrames(3);
  ASSERT_EQ(holder->waterBalls.size(), 2u);
  EXPECT_EQ(holder->waterBalls[0].Get(), &first);
  EXPECT_EQ(holder->waterBalls[1].Get(), &second);

  // When the first particle leaves, the second moves up to index 0, so an index does not stay with
  // a particle.
  MoveTo(first, {5.0f, 5.0f});
  RunFrames(3);
  ASSERT_EQ(holder->waterBalls.size(), 1u);
  EXPECT_EQ(holder->waterBalls[0].Get(), &second);

  // Coming back counts as a new entry: the particle goes to the end of the list and does not
  // regain its old place.
  MoveTo(first, {-0.5f, -0.5f});
  RunFrames(3);
  ASSERT_EQ(holder->waterBalls.size(), 2u);
  EXPECT_EQ(holder->waterBalls[1].Get(), &first);
}

TEST_F(FluidHolderContents, ToppingsAreListedAndOtherBodiesIgnored) {
  dm::ToppingBottom& topping = MakeTopping<dm::ToppingBottom>("Topping/Bottom/1", {0.0f, 0.0f});
  // Without gravity the topping stays where it is put, so leaving the area is the test's doing and
  // not a fall.
  BodyOf(topping).SetGravityScale(0.0f);
  // The stray body overlaps the area with a collider of its own but carries neither a particle nor
  // a topping component, so it must end up in neither list.
  engine::GameObject& stray = world->CreateObject("stray");
  stray.transform().SetPosition({0.6f, 0.6f, 0.0f});
  stray.SetLayer(dm::GameLayers::kNewTopping);
  stray.AddComponent<engine::Rigidbody2D>().SetGravityScale(0.0f);
  stray.AddComponent<engine::CircleCollider2D>().SetRadius(0.2f);
  RunFrames(3);
  EXPECT_TRUE(holder->waterBalls.empty());
  ASSERT_EQ(holder->toppings.size(), 1u);
  EXPECT_EQ(holder->toppings[0].Get(), &topping);

  MoveTo(topping, {5.0f, 0.0f});
  RunFrames(3);
  EXPECT_TRUE(holder->toppings.empty());
}

TEST_F(FluidHolderContents, ResizeFreezesTheContentsIntoTheCupAndKeepsTheLists) {
  engine::GameObject& cupObject = world->CreateObject("cup");
  // The cup stands away from the origin on purpose: if reparenting kept local instead of world
  // positions, the contents would jump by (3, 1) and the position checks at the end would show it.
  cupObject.transform().SetPosition({3.0f, 1.0f, 0.0f});
  // The holder is given no cup directly; the run placed in the world holds the one its contents
  // are moved under.
  world->CreateObject("run").AddComponent<StagedRun>().cup = cupObject.AddComponent<dm::Cup>();
  dm::MetaballParticleClass& first = Particle({0.2f, 0.3f});
  dm::MetaballParticleClass& second = Particle({-0.4f, 0.1f}, 2);
  dm::ToppingBottom& topping = MakeTopping<dm::ToppingBottom>("Topping/Bottom/2", {0.5f, -0.5f});
  BodyOf(topping).SetGravityScale(0.0f);
  RunFrames(3);
  ASSERT_EQ(holder->waterBalls.size(), 2u);
  ASSERT_EQ(holder->toppings.size(), 1u);
  // A copy of the handles, so that the comparison after the resize checks members and order, not
  // just the count.
  const std::vector<engine::Ref<dm::MetaballParticleClass>> listed = holder->waterBalls;
  const glm::vec3 particleAt = first.transform().position();

  holder->Resize(0.3f, 1.0f);
  // These frames give the physics time to report exits for the bodies that were switched off. Such
  // reports must not empty the lists, which still describe the finished drink.
  RunFrames(5);

  EXPECT_EQ(holder->waterBalls, listed);
  ASSERT_EQ(holder->toppings.size(), 1u);
  EXPECT_EQ(holder->toppings[0].Get(), &topping);
  // Particles and topping go through the same checks: each becomes a child of the cup and its body
  // leaves the simulation, so it moves with the cup from then on.
  for (engine::Component* item : std::vector<engine::Component*>{&first, &second, &topping}) {
    EXPECT_EQ(item->transform().parent(), &cupObject.transform());
    EXPECT_FALSE(BodyOf(*item).simulated());
  }
  const glm::vec3 particleNow = first.transform().position();
  EXPECT_NEAR(particleNow.x, particleAt.x, 1e-4f);
  EXPECT_NEAR(particleNow.y, particleAt.y, 1e-4f);

  // After the reset the area follows the contacts again.
  holder->ResetAll();
  EXPECT_TRUE(holder->waterBalls.empty());
  dm::MetaballParticleClass& late = Particle({0.0f, 0.0f});
  RunFrames(3);
  // The earlier particles still lie inside the area, but their bodies are not simulated, so the
  // late one is the single entry.
  ASSERT_EQ(holder->waterBalls.size(), 1u);
  MoveTo(late, {5.0f, 5.0f});
  RunFrames(3);
  EXPECT_TRUE(holder->waterBalls.empty());
}

/// The in-level screen's tutorial as the holder drives it.
class TutorialScreen final : public engine::Component, public dm::InLevelScreen {
 public:
  void Show() override {}
  void Hide() override {}
  [[nodiscard]] int StateTut() const override { return state; }
  // Storing the value feeds it back through StateTut, so the holder sees its own hint as already
  // shown. The list grows by one per call, which makes its size the number of hints raised.
  void SetStateTutorial(int value, glm::vec2 at) override {
    state = value;
    pointers.push_back(at);
  }
  int state = 0;
  std::vector<glm::vec2> pointers;
};

// `hints` is the number of calls expected over the whole case, and `pointer` the position expected
// in each of them.
struct TutorialCase {
  const char* name;
  int level;
  int colourOneParticles;
  int colourTwoParticles;
  int startState;
  std::size_t hints;
  glm::vec2 pointer;
};

// Entries are handed to the area one by one, as the physics step does, without a body each.
TEST_F(FluidHolderContents, EnoughLiquidRaisesTheLevelsTutorialHint) {
  // Level 1 raises the hint again for every particle from the 90th on: 92 particles give three
  // calls, at 90, 91 and 92, although the state is already 1 after the first. Level 3 needs 15
  // particles of colour 1, none of colour 2 and state 0, so it raises the hint once and then holds
  // still.
  const TutorialCase cases[] = {
      {"level 1, 89 particles", 1, 89, 0, 0, 0, {}},
      {"level 1, every particle from the 90th", 1, 92, 0, 0, 3, {446.0f, -198.0f}},
      {"level 3, 15 of colour 1", 3, 15, 0, 0, 1, {138.0f, -608.0f}},
      {"level 3, 14 of colour 1", 3, 14, 0, 0, 0, {}},
      {"level 3, colour 2 in the cup", 3, 20, 1, 0, 0, {}},
      {"level 3, hint already shown", 3, 20, 0, 1, 0, {}},
      {"level 2, plenty of liquid", 2, 100, 0, 0, 0, {}},
  };
  TutorialScreen& screen = world->CreateObject("screen").AddComponent<TutorialScreen>();
  world->CreateObject("run").AddComponent<StagedRun>().screen.Bind(screen);
  engine::GameObject& drop = world->CreateObject("drop");
  // One drop is handed in again and again. Each call adds an entry even for the same particle, so
  // 92 calls count as 92 particles.
  auto& particle = drop.AddComponent<dm::MetaballParticleClass>();
  auto& collider = drop.AddComponent<engine::CircleCollider2D>();
  engine::GameObject& otherDrop = world->CreateObject("other drop");
  otherDrop.AddComponent<dm::MetaballParticleClass>().ID = 2;
  auto& otherCollider = otherDrop.AddComponent<engine::CircleCollider2D>();
  particle.ID = 1;
  for (const TutorialCase& c : cases) {
    SCOPED_TRACE(c.name);
    dm::UserConfig::Instance().SetCurLevel(c.level);
    holder->ResetAll();
    screen.state = c.startState;
    screen.pointers.clear();
    // Colour 2 goes in first, so it is already in the cup when colour 1 reaches the threshold; in
    // the other order the hint would come before it.
    for (int i = 0; i < c.colourTwoParticles; ++i) holder->OnTriggerEnter2D(otherCollider);
    for (int i = 0; i < c.colourOneParticles; ++i) holder->OnTriggerEnter2D(collider);
    ASSERT_EQ(screen.pointers.size(), c.hints);
    for (const glm::vec2 at : screen.pointers) {
      EXPECT_FLOAT_EQ(at.x, c.pointer.x);
      EXPECT_FLOAT_EQ(at.y, c.pointer.y);
    }
    EXPECT_EQ(screen.state, c.hints > 0 ? 1 : c.startState);
  }
}

}  // namespace
}  // namespace drink_test
