/*
 * Covers building one shader source in several variants by inserting define lines, from the text
 * edit up to the drawn colour. The first test checks the edited source as plain text. The others
 * write a fragment shader that picks one of two colours by a define, get builds of it from a
 * ShaderLibrary, put them in materials and read back one pixel to learn which build and which
 * values were used. They also check that values survive a shader swap and that copying values
 * between materials takes a snapshot.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "render_fixture.h"
#include "test_shader_folder.h"

namespace {
using engine::Shader;
using render_test::ColorNear;

// Works on strings alone, so it is a plain TEST and runs without the render fixture.
TEST(ShaderWithDefines, DefineLinesFollowTheVersionLine) {
  // One bare name and one name with a value: each entry is pasted whole after "#define ", so the
  // value needs no syntax of its own.
  const std::array<std::string_view, 2> two{"LIQUID_FIELD_PASS", "LIQUID_STYLE 3"};
  const struct {
    const char* name;
    std::string_view source;
    std::span<const std::string_view> defines;
    std::string_view expected;
  } cases[] = {
      {"after the version", "#version 330 core\nvoid main() {}\n", two,
       "#version 330 core\n#define LIQUID_FIELD_PASS\n#define LIQUID_STYLE 3\nvoid main() {}\n"},
      {"a comment before the version stays before it", "// look\n#version 330 core\nout vec4 c;\n", two,
       "// look\n#version 330 core\n#define LIQUID_FIELD_PASS\n#define LIQUID_STYLE 3\nout vec4 c;\n"},
      {"version as the last line", "#version 330 core", two,
       "#version 330 core\n#define LIQUID_FIELD_PASS\n#define LIQUID_STYLE 3\n"},
      {"no version: at the top", "void main() {}\n", two,
       "#define LIQUID_FIELD_PASS\n#define LIQUID_STYLE 3\nvoid main() {}\n"},
      {"no defines: unchanged",
       "#version 330 core\nvoid main() {}\n",
       {},
       "#version 330 core\nvoid main() {}\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shader::WithDefines(c.source, c.defines), c.expected) << c.name;
}

// Picks one of two colours by a define; the colours are material values.
constexpr const char* kPickShader = R"(#version 330 core
precision mediump float;
uniform vec4 _pair[2];
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef PICK_SECOND
  fragColor = _pair[1];
#else
  fragColor = _pair[0];
#endif
}
)";

// Keeps one target and one sprite per test and changes only the sprite's material, so a change in
// the pixel comes from the material or its shader.
class ShaderVariantTest : public render_test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp returns from that function only; without this check the code below
    // would go on without a usable renderer.
    if (IsSkipped()) return;
    folder.Write("pick.frag", kPickShader);
    target = engine::RenderTexture::Create(4, 4);
    AddCamera(target);
  }

  // Creates the sprite on the first call and reuses it later, so earlier materials leave no second
  // sprite in the scene. The 2 x 2 quad fills the camera's view, so pixel (1, 1) is covered.
  glm::u8vec4 DrawnWith(const std::shared_ptr<engine::Material>& material) {
    if (!sprite) sprite = &AddSprite(Solid({255, 255, 255, 255}), {0, 0, 0}, {2, 2});
    sprite->SetMaterial(material);
    RenderFrame();
    return target->ReadPixels().At(1, 1);
  }

  // Red at index 0 and blue at index 1: red means the plain build drew, blue means the PICK_SECOND
  // build did.
  static constexpr std::array<glm::vec4, 2> kPair{glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1)};
  render_test::TestShaderFolder folder;
  std::shared_ptr<engine::RenderTexture> target;
  // Borrowed from the object AddSprite made in the world; null until the first DrawnWith.
  engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(ShaderVariantTest, EachDefineListIsItsOwnShaderCompiledOnce) {
  engine::ShaderLibrary library(folder.Path());
  const std::array<std::string_view, 1> second{"PICK_SECOND"};
  const std::shared_ptr<Shader> plain = library.Get("pick");
  const std::shared_ptr<Shader> variant = library.Get("pick", second);
  ASSERT_TRUE(plain && variant);
  EXPECT_NE(plain, variant);
  EXPECT_EQ(library.Get("pick", second), variant) << "the same list gives the same build";
  EXPECT_EQ(library.Get("pick", {}), plain) << "no defines is the plain shader";
  EXPECT_NE(variant->name().find("PICK_SECOND"), std::string::npos) << "logs can tell the builds apart";

  // Both materials hold the same pair, so the define alone accounts for the different colours.
  auto first = std::make_shared<engine::Material>(plain, "first");
  first->SetColorArray("_pair", kPair);
  auto other = std::make_shared<engine::Material>(variant, "second");
  other->SetColorArray("_pair", kPair);
  EXPECT_TRUE(ColorNear(DrawnWith(first), {255, 0, 0, 255}));
  EXPECT_TRUE(ColorNear(DrawnWith(other), {0, 0, 255, 255}));
}

TEST_F(ShaderVariantTest, ASwappedShaderDrawsTheValuesAlreadySet) {
  engine::ShaderLibrary library(folder.Path());
  const std::array<std::string_view, 1> second{"PICK_SECOND"};
  auto material = std::make_shared<engine::Material>(library.Get("pick"), "swapped");
  material->SetColorArray("_pair", kPair);
  ASSERT_TRUE(ColorNear(DrawnWith(material), {255, 0, 0, 255}));
  // Taken after the first draw, so a later increase can come only from the swap or what follows
  // it.
  const std::uint64_t before = material->revision();

  // The colours are not set again: the new build must receive the values stored in the material.
  material->SetShader(library.Get("pick", second));
  EXPECT_TRUE(ColorNear(DrawnWith(material), {0, 0, 255, 255}));
  EXPECT_EQ(material->GetColorArray(Shader::PropertyId("_pair")).size(), 2u);
  EXPECT_GT(material->revision(), before) << "a copy of the values must learn of the swap";
}

TEST_F(ShaderVariantTest, CopiedValuesAreTheSourcesUntilCopiedAgain) {
  engine::ShaderLibrary library(folder.Path());
  const std::array<std::string_view, 1> second{"PICK_SECOND"};
  auto source = std::make_shared<engine::Material>(library.Get("pick"), "source");
  source->SetColorArray("_pair", kPair);
  // The pick shader declares neither _unread nor _extra, yet both values must be stored and copied
  // along with the one it reads.
  source->SetFloat("_unread", 2.0f);
  source->SetTexture("_extra", Solid({9, 9, 9, 255}));
  auto copy = std::make_shared<engine::Material>(library.Get("pick", second), "copy");
  copy->SetBlendMode(engine::BlendMode::Premultiplied);

  // Takes values but not the shader: the source would draw red from index 0, while the copy draws
  // blue from index 1.
  copy->CopyValuesFrom(*source);
  EXPECT_TRUE(ColorNear(DrawnWith(copy), {0, 0, 255, 255})) << "the copy keeps its own build";
  EXPECT_EQ(copy->GetFloat(Shader::PropertyId("_unread")), 2.0f);
  EXPECT_EQ(copy->GetTexture(Shader::PropertyId("_extra")), source->GetTexture(Shader::PropertyId("_extra")));
  EXPECT_EQ(copy->blendMode(), engine::BlendMode::Premultiplied) << "blend mode is the copy's own";

  const std::uint64_t copied = source->revision();
  // Both entries are green, so the result does not depend on which one a build picks.
  const std::array<glm::vec4, 2> green{glm::vec4(0, 1, 0, 1), glm::vec4(0, 1, 0, 1)};
  source->SetColorArray("_pair", green);
  EXPECT_NE(source->revision(), copied);
  EXPECT_TRUE(ColorNear(DrawnWith(copy), {0, 0, 255, 255})) << "a copy, not a shared value";
  copy->CopyValuesFrom(*source);
  EXPECT_TRUE(ColorNear(DrawnWith(copy), {0, 255, 0, 255}));
}

}  // namespace
