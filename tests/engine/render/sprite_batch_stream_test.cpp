#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/render/render_texture.h"
#include "engine/render/sprite_batch.h"
#include "render_fixture.h"
#include "test_quad.h"

namespace {

using render_test::TestQuad;

// Several flushes a frame (one per camera) over many frames: each flush must draw its own geometry, and the
// batch must stream into the buffers it has instead of giving the driver new storage at every flush.
class SpriteBatchStream : public render_test::RenderTest {
 protected:
  /// Draws `quads` in one flush into a fresh 8 x 8 target over [-1, 1]^2 and returns its pixels.
  engine::Image DrawOnce(engine::SpriteBatch& batch, std::vector<std::unique_ptr<TestQuad>>& quads) {
    const auto target = engine::RenderTexture::Create(8, 8);
    target->BindAsTarget();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    batch.Begin();
    for (auto& quad : quads) batch.Add(*quad);
    engine::RenderStats stats;
    batch.Flush(engine::BatchView{}, stats);
    return target->ReadPixels();
  }
};

TEST_F(SpriteBatchStream, EveryFlushDrawsItsOwnGeometryWithoutNewStorage) {
  engine::SpriteBatch batch(renderer->shaders().Get("sprite"));
  const auto white = Solid({255, 255, 255, 255});
  const glm::vec4 colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int frame = 0; frame < 200; ++frame) {
    for (int camera = 0; camera < 3; ++camera) {
      // The left or the right half, in the camera's colour: a flush that read another one's vertices or
      // indices would show the wrong colour or half.
      std::vector<std::unique_ptr<TestQuad>> quads;
      quads.push_back(std::make_unique<TestQuad>(white, 0));
      const bool left = (frame + camera) % 2 == 0;
      quads[0]->center = {left ? -0.5f : 0.5f, 0.0f};
      quads[0]->halfSize = {0.5f, 1.0f};
      quads[0]->color = colours[camera];
      const engine::Image image = DrawOnce(batch, quads);
      const glm::u8vec4 inside = image.At(left ? 1 : 6, 4);
      const glm::u8vec4 outside = image.At(left ? 6 : 1, 4);
      ASSERT_EQ(inside, glm::u8vec4(glm::vec4(colours[camera]) * 255.0f)) << "frame " << frame;
      ASSERT_EQ(outside, glm::u8vec4(0, 0, 0, 255)) << "frame " << frame;
    }
  }
  // One vertex and one index buffer made at the first flush, and no more for 600 small flushes.
  EXPECT_EQ(batch.bufferStorageCount(), 2);
}

TEST_F(SpriteBatchStream, AFlushLargerThanTheBuffersGrowsThemAndStillDraws) {
  engine::SpriteBatch batch(renderer->shaders().Get("sprite"));
  const auto white = Solid({255, 255, 255, 255});
  // 100,000 quads are 14 MB of vertices and 2.4 MB of indices: more than either stream starts with.
  std::vector<std::unique_ptr<TestQuad>> quads;
  quads.push_back(std::make_unique<TestQuad>(white, 0));
  (void)DrawOnce(batch, quads);  // the streams get their first storage
  ASSERT_EQ(batch.bufferStorageCount(), 2);
  for (int i = 0; i < 100000; ++i) {
    quads.push_back(std::make_unique<TestQuad>(white, 0));
    quads.back()->color = {0.0f, 1.0f, 0.0f, 1.0f};
  }
  quads.back()->color = {1.0f, 0.0f, 0.0f, 1.0f};
  const engine::Image image = DrawOnce(batch, quads);
  EXPECT_EQ(image.At(4, 4), glm::u8vec4(255, 0, 0, 255)) << "the last quad is drawn on top";
  EXPECT_GT(batch.bufferStorageCount(), 2);
}

}  // namespace
