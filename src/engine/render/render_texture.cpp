/*
 * Pairs a colour texture with a framebuffer that holds it as its only attachment, so what is drawn
 * after BindAsTarget lands in the texture and ReadPixels copies it back to memory.
 */
#include "engine/render/render_texture.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, std::string name) {
  std::shared_ptr<Texture2D> color = Texture2D::Create(width, height, {}, TextureOrigin::Bottom, name);
  if (!color) return nullptr;
  gl::Framebuffer framebuffer = gl::Framebuffer::Generate();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color->id(), 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Framebuffer 0 is bound again before the status is checked, so the failure return does not
  // leave the incomplete target bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::Error("render", "render texture '{}' ({}x{}) is incomplete: status 0x{:04x}", name, width, height,
               status);
    return nullptr;
  }
  return std::make_shared<RenderTexture>(PassKey{}, std::move(color), std::move(framebuffer));
}

RenderTexture::RenderTexture(PassKey /*key*/, std::shared_ptr<Texture2D> color, gl::Framebuffer target)
    : colorTexture(std::move(color)), framebuffer(std::move(target)) {}

void RenderTexture::BindAsTarget() const noexcept {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.id());
  glViewport(0, 0, width(), height());
}

Image RenderTexture::ReadPixels() const {
  Image image = Image::Filled(width(), height(), {0, 0, 0, 0});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.id());
  // Packs rows without padding; under an alignment of 8, a row of 3 pixels (12 bytes) would take
  // 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width(), height(), GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL hands back the bottom row first.
  image.FlipRows();
  return image;
}

}  // namespace engine
