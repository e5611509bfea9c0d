/*
 * Checks the vertices, texture coordinates, indices and colours that UI graphics append for
 * drawing, and how sprites and text reach them. The fixture hands the canvas a map-backed sprite
 * source; a geometry test sets up an element, runs UpdateLayout so that rectangles, clipping and
 * group alpha are current, then collects the output and compares corners. Tests that only concern
 * state, such as native size or fading, skip the geometry. An image without a sprite still yields
 * a quad, with texture coordinates from 0 to 1.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log_capture.h"
#include "engine/scene/rect_transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/text.h"
#include "ui_scene.h"

namespace {
using engine::Rect;
using engine::RectTransform;
using engine::SpriteVertex;
using engine::ui::FillMethod;
using engine::ui::FillOrigin;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::SpriteInfo;

struct Geometry {
  std::vector<SpriteVertex> vertices;
  std::vector<std::uint32_t> indices;
};

// Begins with empty buffers, so indices start at 0. It runs no layout itself; the caller has to do
// that first or the result reflects older rectangles.
Geometry GeometryOf(engine::ui::Graphic& graphic) {
  Geometry geometry;
  graphic.AppendGeometry(geometry.vertices, geometry.indices);
  return geometry;
}

// Spans of one quad: positions (x, y) and texture coordinates from its first and third corners.
Rect Positions(const Geometry& quad) {
  // Corners 0 and 2 are the lower-left and upper-right ends of the diagonal. Nothing checks the
  // size here, so callers first assert that there are four vertices.
  return {glm::vec2(quad.vertices[0].position), glm::vec2(quad.vertices[2].position)};
}
Rect Uvs(const Geometry& quad) {
  return {quad.vertices[0].uv, quad.vertices[2].uv};
}

void ExpectRect(const Rect& actual, const Rect& expected, const std::string& label) {
  EXPECT_NEAR(actual.min.x, expected.min.x, 1e-3) << label;
  EXPECT_NEAR(actual.min.y, expected.min.y, 1e-3) << label;
  EXPECT_NEAR(actual.max.x, expected.max.x, 1e-3) << label;
  EXPECT_NEAR(actual.max.y, expected.max.y, 1e-3) << label;
}

class Sprites final : public engine::ui::SpriteSource {
 public:
  std::optional<SpriteInfo> FindSprite(std::string_view path) const override {
    const auto found = known.find(std::string(path));
    return found == known.end() ? std::nullopt : std::optional<SpriteInfo>(found->second);
  }
  std::map<std::string, SpriteInfo> known;
};

class ImageGeometry : public ui_test::UiScene {
 protected:
  void SetUp() override {
    canvas = &MakeCanvas();
    // Texture 7, 200 x 100 pixels, covering only part of its texture. Because the region neither
    // starts at 0 nor spans the whole, code that ignored it would fail the uv checks.
    sprites.known["Icons/Star"] = {7, {200, 100}, {{0.5f, 0.25f}, {1.0f, 0.75f}}};
    canvas->SetSpriteSource(&sprites);
  }
  engine::ui::Canvas* canvas = nullptr;
  Sprites sprites;
};

TEST_F(ImageGeometry, OneQuadCoversTheRectangleWithTheSpritesUvAndTint) {
  Image& image = ImageElement("star", canvas->transform(), {0, 0}, {100, 40});
  image.SetSprite("Icons/Star");
  image.SetColor({1, 0.5f, 0.25f, 0.8f});
  image.gameObject().AddComponent<engine::ui::CanvasGroup>().alpha = 0.5f;
  canvas->UpdateLayout();
  const Geometry quad = GeometryOf(image);
  ASSERT_EQ(quad.vertices.size(), 4u);
  EXPECT_EQ(quad.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
  ExpectRect(Positions(quad), {{490, 940}, {590, 980}}, "positions");
  ExpectRect(Uvs(quad), {{0.5f, 0.25f}, {1.0f, 0.75f}}, "uvs");
  EXPECT_EQ(quad.vertices[1].color, glm::vec4(1, 0.5f, 0.25f, 0.4f)) << "the group's alpha multiplies";
  EXPECT_EQ(image.textureId(), 7u);
}

TEST_F(ImageGeometry, FillAndPreserveAspectShapeTheQuad) {
  struct Case {
    const char* label;
    ImageType type;
    FillMethod method;
    FillOrigin origin;
    float amount;
    bool preserveAspect;
    glm::vec2 pivot;
    Rect positions;  // relative to the rectangle's lower-left corner, 100 x 100
    // A cut takes the same share off the texture: a quarter of the u range 0.5 to 1 is 0.125,
    // giving 0.5 to 0.625 from the left and 0.875 to 1 from the right.
    Rect uvs;
  };
  // Only Filled images heed the amount: the simple case has 0.3 and stays whole, and 3.0 counts as
  // 1. With preserveAspect the 200 x 100 sprite shrinks to 100 x 50, and the pivot shares out the
  // 50 left over: pivot y 0.5 puts 25 below, pivot y 0 puts none.
  const Case cases[] = {
      {"simple",
       ImageType::Simple,
       FillMethod::Horizontal,
       FillOrigin::Start,
       0.3f,
       false,
       {0.5f, 0.5f},
       {{0, 0}, {100, 100}},
       {{0.5f, 0.25f}, {1, 0.75f}}},
      {"quarter from the left",
       ImageType::Filled,
       FillMethod::Horizontal,
       FillOrigin::Start,
       0.25f,
       false,
       {0.5f, 0.5f},
       {{0, 0}, {25, 100}},
       {{0.5f, 0.25f}, {0.625f, 0.75f}}},
      {"quarter from the right",
       ImageType::Filled,
       FillMethod::Horizontal,
       FillOrigin::End,
       0.25f,
       false,
       {0.5f, 0.5f},
       {{75, 0}, {100, 100}},
       {{0.875f, 0.25f}, {1, 0.75f}}},
      {"half from the bottom",
       ImageType::Filled,
       FillMethod::Vertical,
       FillOrigin::Start,
       0.5f,
       false,
       {0.5f, 0.5f},
       {{0, 0}, {100, 50}},
       {{0.5f, 0.25f}, {1, 0.5f}}},
      {"over-full is full",
       ImageType::Filled,
       FillMethod::Vertical,
       FillOrigin::End,
       3.0f,
       false,
       {0.5f, 0.5f},
       {{0, 0}, {100, 100}},
       {{0.5f, 0.25f}, {1, 0.75f}}},
      {"wide sprite fitted, centred",
       ImageType::Simple,
       FillMethod::Horizontal,
       FillOrigin::Start,
       1,
       true,
       {0.5f, 0.5f},
       {{0, 25}, {100, 75}},
       {{0.5f, 0.25f}, {1, 0.75f}}},
      {"wide sprite fitted at a low pivot",
       ImageType::Simple,
       FillMethod::Horizontal,
       FillOrigin::Start,
       1,
       true,
       {0.5f, 0.0f},
       {{0, 0}, {100, 50}},
       {{0.5f, 0.25f}, {1, 0.75f}}},
  };
  for (const Case& c : cases) {
    Image& image = ImageElement(c.label, canvas->transform(), {0, 0}, {100, 100});
    auto& rect = static_cast<RectTransform&>(image.transform());
    rect.SetPivot(c.pivot);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition(c.pivot * 100.0f);  // lower-left corner at the screen's origin
    image.SetSprite("Icons/Star");
    image.type = c.type;
    image.fillMethod = c.method;
    image.fillOrigin = c.origin;
    image.fillAmount = c.amount;
    image.preserveAspect = c.preserveAspect;
    canvas->UpdateLayout();
    const Geometry quad = GeometryOf(image);
    ASSERT_EQ(quad.vertices.size(), 4u) << c.label;
    ExpectRect(Positions(quad), c.positions, c.label);
    ExpectRect(Uvs(quad), c.uvs, c.label);
    image.gameObject().SetActive(false);
  }
}

TEST_F(ImageGeometry, MasksClipGeometryAndHiddenOrEmptyImagesDrawNothing) {
  Image& window = ImageElement("window", canvas->transform(), {0, 0}, {200, 200});
  auto& mask = window.gameObject().AddComponent<engine::ui::Mask>();
  Image& item = ImageElement("item", window.transform(), {0, 100}, {100, 100});  // top half outside
  canvas->UpdateLayout();
  // The window ends at y 1060 and the item runs from 1010 to 1110. Cutting 50 of its 100 units
  // also halves the v range, so the picture is cropped, not squashed.
  const Geometry clipped = GeometryOf(item);
  ASSERT_EQ(clipped.vertices.size(), 4u);
  ExpectRect(Positions(clipped), {{490, 1010}, {590, 1060}}, "cut at the mask's top");
  ExpectRect(Uvs(clipped), {{0, 0}, {1, 0.5f}}, "uvs follow the cut");

  static_cast<RectTransform&>(item.transform()).SetAnchoredPosition({0, 400});
  canvas->UpdateLayout();
  EXPECT_TRUE(GeometryOf(item).vertices.empty()) << "wholly outside";

  mask.showMaskGraphic = false;
  canvas->UpdateLayout();
  EXPECT_TRUE(GeometryOf(window).vertices.empty()) << "a hidden mask graphic";
  // The item was moved out of the way above, so it is the hidden window itself that answers the
  // ray at the centre.
  EXPECT_NE(events.Raycast({540, 960}), nullptr) << "still takes hits";

  Image& bar = ImageElement("bar", canvas->transform(), {0, -500}, {100, 20});
  bar.type = ImageType::Filled;
  bar.fillAmount = 0.0f;
  canvas->UpdateLayout();
  EXPECT_TRUE(GeometryOf(bar).vertices.empty()) << "filled to nothing";
}

TEST_F(ImageGeometry, NativeSizeComesFromTheSpriteSource) {
  Image& icon = ImageElement("icon", canvas->transform(), {0, 0}, {10, 10});
  auto& rect = static_cast<RectTransform&>(icon.transform());
  // Stretched anchors add the parent's width: 1080 plus a delta of 200 would be 1280 wide.
  // SetNativeSize has to bring the anchors together for the delta to be the size.
  rect.SetAnchors({0, 0}, {1, 0});
  icon.SetSprite("Icons/Star");
  icon.SetNativeSize();
  EXPECT_EQ(rect.sizeDelta(), glm::vec2(200, 100));
  EXPECT_EQ(rect.anchorMax(), rect.anchorMin()) << "the anchors meet so the size is the size";

  // Has to exist before the failing lookup, or the warning would go unrecorded.
  engine::log::ScopedLogCapture capture;
  icon.SetSprite("Icons/Missing");
  icon.SetNativeSize();
  EXPECT_EQ(rect.sizeDelta(), glm::vec2(200, 100)) << "an unknown sprite changes nothing";
  EXPECT_TRUE(capture.Contains(engine::log::Level::Warn, "Icons/Missing"));
  EXPECT_EQ(icon.sprite(), nullptr);
  EXPECT_EQ(icon.textureId(), 0u) << "drawn as plain colour";
}

TEST_F(ImageGeometry, APathSetBeforeTheImageIsUnderACanvasResolvesAtItsFirstLayout) {
  engine::GameObject& loose = world->CreateUiObject("loose");
  Image& image = loose.AddComponent<Image>();
  // With no source to ask, the image has to remember the path until a layout finds it a canvas.
  image.SetSprite("Icons/Star");
  EXPECT_EQ(image.sprite(), nullptr) << "no canvas, no source yet";
  loose.transform().SetParent(&canvas->transform(), false);
  canvas->UpdateLayout();
  ASSERT_NE(image.sprite(), nullptr);
  EXPECT_EQ(image.sprite()->textureId, 7u);
}

TEST_F(ImageGeometry, ColourTweensFadeAnImage) {
  Image& image = ImageElement("flash", canvas->transform(), {0, 0}, {10, 10});
  engine::tween::Fade(image, 0.0f, 0.5);
  // 15 frames should reach the middle of the half-second fade. The 20 after them run past its end,
  // where alpha has to rest at exactly 0.
  RunFrames(15);
  EXPECT_NEAR(image.color().a, 0.5f, 0.05f);
  RunFrames(20);
  EXPECT_EQ(image.color().a, 0.0f);
  EXPECT_EQ(glm::vec3(image.color()), glm::vec3(1.0f)) << "fading keeps the colour";
}

TEST_F(ImageGeometry, DebugOutlineFramesTheRectangle) {
  Image& image = ImageElement("box", canvas->transform(), {0, 0}, {100, 50});
  canvas->UpdateLayout();
  Geometry outline;
  outline.vertices.resize(3);  // indices count from what is already there
  image.AppendOutline(outline.vertices, outline.indices, 4.0f, {1, 0, 1, 1});
  // Each of the four sides is a quad, so 16 vertices join the 3 already there and 24 indices are
  // added.
  ASSERT_EQ(outline.vertices.size(), 3u + 16u);
  ASSERT_EQ(outline.indices.size(), 24u);
  EXPECT_EQ(outline.indices.front(), 3u);
  // Starts inside out so that the first vertex sets both ends. The loop skips the 3 filler
  // vertices, which would distort the bounds.
  Rect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (std::size_t i = 3; i < outline.vertices.size(); ++i) {
    bounds = {glm::min(bounds.min, glm::vec2(outline.vertices[i].position)),
              glm::max(bounds.max, glm::vec2(outline.vertices[i].position))};
  }
  ExpectRect(bounds, {{488, 933}, {592, 987}}, "half the width outside the edges");
}

// Stands in for the text renderer: records what it was asked to lay out.
class RecordingMesher final : public engine::ui::TextMesher {
 public:
  std::uint32_t atlasTextureId() const noexcept override { return 42; }
  void AppendText(const engine::ui::Text& label, std::vector<SpriteVertex>& vertices,
                  std::vector<std::uint32_t>&) override {
    seen.push_back(label.text());
    // One vertex is enough to show where and in what colour the label was drawn: column 3 of a glm
    // matrix is its translation.
    vertices.push_back({label.worldMatrix()[3], {}, label.color()});
  }
  std::vector<std::string> seen;
};

TEST_F(ImageGeometry, LabelsHandTheirGeometryToTheCanvasMesher) {
  auto& label = Element("title", canvas->transform(), {0, 100}, {400, 80})
                    .gameObject()
                    .AddComponent<engine::ui::Text>();
  label.SetText("Level 3");
  canvas->UpdateLayout();
  EXPECT_TRUE(GeometryOf(label).vertices.empty()) << "no mesher, nothing drawn";
  EXPECT_EQ(label.textureId(), 0u);

  RecordingMesher mesher;
  canvas->SetTextMesher(&mesher);
  // No layout runs between setting the mesher and drawing, so the canvas's mesher has to be looked
  // up when geometry is requested.
  const Geometry glyphs = GeometryOf(label);
  EXPECT_EQ(mesher.seen, std::vector<std::string>{"Level 3"});
  ASSERT_EQ(glyphs.vertices.size(), 1u);
  EXPECT_EQ(glm::vec2(glyphs.vertices[0].position), glm::vec2(540, 1060)) << "placed by the layout";
  EXPECT_EQ(label.textureId(), 42u);
  const auto before = label.revision();
  label.SetText("Level 3");
  EXPECT_EQ(label.revision(), before) << "the same text is no change";
  label.SetText("Level 4");
  EXPECT_GT(label.revision(), before);
  // The mesher is a local and the canvas outlives it, so the pointer has to be cleared before the
  // test returns.
  canvas->SetTextMesher(nullptr);
}

}  // namespace

namespace {

TEST_F(ImageGeometry, SlicedImagesKeepTheirCornersAndStretchTheMiddle) {
  // A 100 x 100 px sprite over uv 0..1 with 20 px edges left/right and 10 px bottom/top.
  sprites.known["UI/Card"] = {9, {100, 100}, {{0.0f, 0.0f}, {1.0f, 1.0f}}, {20, 10, 20, 10}};
  struct Case {
    glm::vec2 size;
    float leftEdgeWidth;  // drawn width of the left column
    float bottomRowHeight;
  };
  // The edges need 40 across and 20 up. At 30 wide they shrink by 30/40, so 20 becomes 15; at 10
  // high by 10/20, so 10 becomes 5. Each axis shrinks on its own: the narrow card keeps its
  // 10-high bottom row.
  const Case cases[] = {{{300, 200}, 20, 10}, {{30, 200}, 15, 10}, {{300, 10}, 20, 5}};
  for (const Case& c : cases) {
    Image& image = ImageElement("card", canvas->transform(), {0, 0}, c.size);
    image.SetSprite("UI/Card");
    image.type = ImageType::Sliced;
    canvas->UpdateLayout();
    const Geometry pieces = GeometryOf(image);
    ASSERT_EQ(pieces.vertices.size() % 4, 0u);
    const std::size_t quads = pieces.vertices.size() / 4;
    // An upper limit and not an exact count, since a card whose edges use up a side has a middle
    // of no size.
    EXPECT_LE(quads, 9u) << c.size.x;
    // The first quad is the lower-left corner: its own pixel size (shrunk when the rectangle is small)
    // and the corner's texture coordinates.
    const Rect corner{glm::vec2(pieces.vertices[0].position), glm::vec2(pieces.vertices[2].position)};
    EXPECT_NEAR(corner.width(), c.leftEdgeWidth, 1e-3) << c.size.x << "x" << c.size.y;
    EXPECT_NEAR(corner.height(), c.bottomRowHeight, 1e-3) << c.size.x << "x" << c.size.y;
    // The cut in the texture stays at 20/100 and 10/100 however far the drawn corner shrinks.
    EXPECT_NEAR(pieces.vertices[2].uv.x, 0.2f, 1e-4);
    EXPECT_NEAR(pieces.vertices[2].uv.y, 0.1f, 1e-4);
    world->DestroyImmediate(image.gameObject());
  }
}

}  // namespace
