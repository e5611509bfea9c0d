/*
 * Checks how SpriteRegistry turns a path into a sprite, using pictures and a manifest written to a
 * temporary folder. Each folder-based test writes sprites.json, constructs a registry on the
 * folder and calls Get, which reads the manifest on first use. Between them they cover listed
 * sprites, paths that cannot load, fallbacks for bad fields or unlisted pictures, and a manifest
 * that does not parse. Log captures matter as much as results, since a failed Get returns just
 * null. The last test uses the fixture renderer's own registry instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log_capture.h"
#include "engine/render/sprite_registry.h"
#include "render_fixture.h"
#include "support/temp_folder.h"

namespace {
using engine::log::Level;

class SpriteRegistryTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (IsSkipped()) return;
    std::filesystem::create_directories(folder / "Cup");
    ASSERT_TRUE(engine::Image::Filled(96, 192, {255, 0, 0, 255}).WritePng(folder / "Cup" / "Body.png"));
    ASSERT_TRUE(engine::Image::Filled(64, 32, {0, 255, 0, 255}).WritePng(folder / "Sheet.png"));
    ASSERT_TRUE(engine::Image::Filled(8, 8, {0, 0, 255, 255}).WritePng(folder / "Unlisted.png"));
    // Starts like a PNG but holds no picture data, so the file exists and opening it succeeds
    // while decoding fails.
    std::ofstream(folder / "Broken.png") << "\x89PNG\r\n\x1a\n this is not a picture";
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // registry reads it. Call this before the first Get.
  void WriteManifest(const char* json) const { std::ofstream(folder / "sprites.json") << json; }

  dm::test::TempFolder folder;
};

// A rect is x, y, width and height in pixels from the top left. Sheet.png is 64 wide, so
// Icons/Right ends exactly at its edge (32 + 32), while Icons/Outside reaches 40 + 32 = 72.
constexpr const char* kManifest = R"({"sprites":[
  {"path":"Cup/Body","png":"Cup/Body.png","pivot":[0.5,0.0],"pixelsPerUnit":96,"pixels":[96,192]},
  {"path":"Icons/Left","png":"Sheet.png","pivot":[0.5,0.5],"ppu":32,"rect":[0,0,32,32]},
  {"path":"Icons/Right","png":"Sheet.png","pivot":[0.0,1.0],"ppu":32,"rect":[32,0,32,32]},
  {"path":"Icons/Outside","png":"Sheet.png","rect":[40,0,32,32]},
  {"path":"Fluid/Broken","png":"Broken.png","ppu":100},
  {"path":"Fluid/Gone","png":"Fluid/Gone.png"},
  {"path":"Odd","png":"Cup/Body.png","pivot":"middle","ppu":-3}
]})";

TEST_F(SpriteRegistryTest, ListedSpritesTakePivotScaleAndRectFromTheManifest) {
  WriteManifest(kManifest);
  engine::SpriteRegistry registry(folder.Path());
  const auto body = registry.Get("Cup/Body");
  ASSERT_TRUE(body);
  // 96 x 192 pixels at 96 per unit.
  EXPECT_EQ(body->size(), glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(body->LocalMin(), glm::vec2(-0.5f, 0.0f)) << "pivot at the bottom centre";
  EXPECT_EQ(body->LocalMax(), glm::vec2(0.5f, 2.0f));
  EXPECT_EQ(registry.Get("Cup/Body"), body) << "loaded once";

  const auto left = registry.Get("Icons/Left");
  const auto right = registry.Get("Icons/Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->texture(), right->texture()) << "one texture per picture file";
  EXPECT_EQ(right->UvMin(), glm::vec2(0.5f, 1.0f)) << "lower-left of the right half, rows from the top";
  EXPECT_EQ(right->UvMax(), glm::vec2(1.0f, 0.0f));
  // The pivot (0, 1) is the top-left corner, so the one-unit square hangs below it.
  EXPECT_EQ(right->LocalMin(), glm::vec2(0.0f, -1.0f));
  // Counts sprites, not pictures: the two icons share one texture, and the repeated Get adds
  // nothing.
  EXPECT_EQ(registry.LoadedCount(), 3u);
}

TEST_F(SpriteRegistryTest, UnloadablePathsGiveNullWithOneClearLineEach) {
  WriteManifest(kManifest);
  engine::SpriteRegistry registry(folder.Path());
  ASSERT_TRUE(registry.Get("Cup/Body"));  // reads the manifest (and its warnings about "Odd") first
  const struct {
    const char* path;
    const char* mention;  // what the line must name for someone to fix it
  } cases[] = {
      {"Cup/Missing", "Cup/Missing"},  // neither listed nor on disk
      {"Fluid/Broken", "Broken.png"},  // a corrupt picture
      {"Fluid/Gone", "Gone.png"},      // listed, file absent
      {"Icons/Outside", "outside"},    // rect past the picture
  };
  for (const auto& tested : cases) {
    // A new capture for each case keeps its line count apart from the others. The second Get must
    // return null silently, so a failure has to be remembered.
    engine::log::ScopedLogCapture capture;
    EXPECT_EQ(registry.Get(tested.path), nullptr) << tested.path;
    EXPECT_EQ(registry.Get(tested.path), nullptr) << tested.path;
    const auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 1u) << tested.path << ": one line, the first time only";
    EXPECT_EQ(lines[0].level, Level::Error);
    EXPECT_NE(lines[0].message.find(tested.mention), std::string::npos) << lines[0].message;
  }
  // Only Cup/Body counts; failed paths are remembered without being counted as loaded.
  EXPECT_EQ(registry.LoadedCount(), 1u);
}

TEST_F(SpriteRegistryTest, BadFieldsAndUnlistedPicturesFallBackToDefaults) {
  WriteManifest(kManifest);
  engine::SpriteRegistry registry(folder.Path(), 8.0f);
  // Opened before the first Get, because the warnings about Odd are logged when the manifest is
  // read.
  engine::log::ScopedLogCapture capture;
  const auto odd = registry.Get("Odd");
  ASSERT_TRUE(odd);
  // "middle" is not a pair of numbers, so the pivot becomes the centre; the scale of -3 gives way
  // to the 8 passed to the constructor.
  EXPECT_EQ(odd->pivot(), glm::vec2(0.5f));
  EXPECT_EQ(odd->pixelsPerUnit(), 8.0f);
  const auto unlisted = registry.Get("Unlisted");
  ASSERT_TRUE(unlisted);
  EXPECT_EQ(unlisted->size(), glm::vec2(1.0f)) << "8 pixels at the fallback 8 per unit";
  EXPECT_TRUE(capture.Contains(Level::Warn, "pivot"));
  EXPECT_TRUE(capture.Contains(Level::Warn, "ppu"));
  EXPECT_TRUE(capture.Contains(Level::Warn, "Unlisted"));
}

TEST_F(SpriteRegistryTest, AMalformedManifestStillServesPicturesOnDisk) {
  // Cut off in the middle of an entry, so nothing in it can be used. Cup/Body is then found as a
  // bare picture file and gets the centre pivot, not the bottom one kManifest would give it.
  WriteManifest(R"({"sprites":[{"path":"Cup/Body", )");
  engine::SpriteRegistry registry(folder.Path());
  engine::log::ScopedLogCapture capture;
  const auto body = registry.Get("Cup/Body");
  ASSERT_TRUE(body);
  EXPECT_EQ(body->pivot(), glm::vec2(0.5f));
  EXPECT_TRUE(capture.Contains(Level::Error, "sprites.json"));
}

TEST_F(SpriteRegistryTest, RenderSystemServesSpritesFromTheAssetsFolder) {
  EXPECT_EQ(renderer->sprites().folder(), std::filesystem::path(DM_ASSETS_DIR) / "Sprites");
  engine::log::ScopedLogCapture capture;
  EXPECT_EQ(renderer->sprites().Get("No/Such/Sprite"), nullptr);
  EXPECT_TRUE(capture.Contains(Level::Error, "No/Such/Sprite"));
}

}  // namespace
