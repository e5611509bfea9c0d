/*
 * Registers the sticker templates, then loads and instantiates the ids 1 to 10 by path. The plain
 * world expects a renderer at the right sorting order with no sprite, and the GL world expects a
 * sprite as well. Registration has to come before the first Load in both.
 */
#include "drink/sticker_templates.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/game_object.h"
#include "support/gl_world_test.h"
#include "support/world_fixture.h"

namespace dm {
namespace {

class StickerTemplatesTest : public testing_support::WorldTest {
 protected:
  // The base SetUp is not called here, so world must already exist once the fixture is
  // constructed.
  void SetUp() override { RegisterStickerTemplates(world->resources()); }
};

TEST_F(StickerTemplatesTest, TenStickersBuildWithoutPicturesWhenNothingRenders) {
  for (int id = 1; id <= 10; ++id) {
    SCOPED_TRACE(id);
    const engine::Template* sticker = world->resources().Load("Sticker/" + std::to_string(id));
    ASSERT_NE(sticker, nullptr);
    const engine::GameObject& root = world->resources().Instantiate(*sticker);
    const auto* renderer = root.GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder(), 34) << "between the cup body and the lid";
    EXPECT_EQ(renderer->sprite(), nullptr);
  }
  // The ids just outside 1 to 10 must load as null instead of yielding a template.
  EXPECT_EQ(world->resources().Load("Sticker/0"), nullptr);
  EXPECT_EQ(world->resources().Load("Sticker/11"), nullptr);
}

// Does not inherit the SetUp above, so its test registers the templates itself.
class StickerPicturesTest : public testing_support::GlWorldTest<90, 160> {};

TEST_F(StickerPicturesTest, EachStickerShowsItsOwnOneUnitPicture) {
  RegisterStickerTemplates(world->resources());
  for (int id = 1; id <= 10; ++id) {
    const std::string path = "Sticker/" + std::to_string(id);
    SCOPED_TRACE(path);
    const engine::Template* sticker = world->resources().Load(path);
    ASSERT_NE(sticker, nullptr);
    const auto* shown = world->resources().Instantiate(*sticker).GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->sprite(), nullptr);
    // Comparing the name with the path catches two ids that share one picture.
    EXPECT_EQ(shown->sprite()->name(), path);
    EXPECT_EQ(shown->sprite()->size(), glm::vec2(1.0f, 1.0f));
  }
}

}  // namespace
}  // namespace dm
