/*
 * Opens an SDL window with an OpenGL 3.3 core context and answers questions about its size,
 * visibility and pixels. Open works in strict order: video subsystem, context attributes, window,
 * context, version check, then swap interval. Each step stores its result in the half-built
 * GlWindow, so returning null at any point releases just what was made so far, in reverse order.
 */
#include "engine/render/gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kRequiredGlVersion = 33;  // epoxy reports major * 10 + minor

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both.
void RequestCoreContext() noexcept {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // UI masks may need it; sprites never test depth
}

bool IsOffscreenDriver() noexcept {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

// SDL counts subsystem starts, so a quit must pair with a successful start; the flag stays false
// when starting failed.
GlWindow::VideoSubsystem::~VideoSubsystem() {
  if (initialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::WindowDeleter::operator()(SDL_Window* doomed) const noexcept {
  SDL_DestroyWindow(doomed);
}

void GlWindow::ContextDeleter::operator()(void* doomed) const noexcept {
  SDL_GL_DeleteContext(doomed);
}

std::unique_ptr<GlWindow> GlWindow::Open(const GlWindowDef& def) {
  auto opened = std::make_unique<GlWindow>(PassKey{});
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::Error("render", "no video: {} (set SDL_VIDEODRIVER=offscreen to run without a display)",
               SDL_GetError());
    return nullptr;
  }
  opened->video.initialised = true;
  opened->headless = IsOffscreenDriver();

  RequestCoreContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (def.hidden) flags |= SDL_WINDOW_HIDDEN;
  opened->window.reset(SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        def.width, def.height, flags));
  if (!opened->window) {
    log::Error("render", "cannot open a {}x{} window: {}", def.width, def.height, SDL_GetError());
    return nullptr;
  }
  opened->context.reset(SDL_GL_CreateContext(opened->window.get()));
  if (!opened->context) {
    log::Error("render", "cannot make an OpenGL 3.3 core context: {}", SDL_GetError());
    return nullptr;
  }
  // The new context is already current here, which the version query and the glGetString calls
  // below rely on. Version 3.2 is reported as 32 and refused.
  if (epoxy_gl_version() < kRequiredGlVersion) {
    log::Error("render", "OpenGL {}.{} is too old; the renderer needs 3.3 core", epoxy_gl_version() / 10,
               epoxy_gl_version() % 10);
    return nullptr;
  }
  // An interval of 1 makes swaps wait for the display's refresh; 0 swaps at once, which headless
  // runs get even when vsync is requested.
  SDL_GL_SetSwapInterval(def.vsync && !opened->headless ? 1 : 0);
  opened->rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  log::Info("render", "{} on {} ({} driver)", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
            opened->rendererName, SDL_GetCurrentVideoDriver());
  return opened;
}

GlWindow::GlWindow(PassKey /*key*/) noexcept {}

GlWindow::~GlWindow() = default;

glm::ivec2 GlWindow::DrawableSize() const noexcept {
  glm::ivec2 size{0};
  SDL_GL_GetDrawableSize(window.get(), &size.x, &size.y);
  return size;
}

glm::ivec2 GlWindow::WindowSize() const noexcept {
  glm::ivec2 size{0};
  SDL_GetWindowSize(window.get(), &size.x, &size.y);
  return size;
}

// Scales points to pixels and flips y, since SDL counts down from the top. In a 540x960 window
// with a 1080x1920 drawable, point (100, 60) becomes (200, 1800). A window without area gives (0,
// 0) instead of dividing by zero.
glm::vec2 GlWindow::WindowPointToScreen(glm::vec2 point) const noexcept {
  const glm::vec2 points(WindowSize());
  const glm::vec2 pixels(DrawableSize());
  if (points.x <= 0.0f || points.y <= 0.0f) return {0.0f, 0.0f};
  const glm::vec2 pixelsPerPoint = pixels / points;
  return {point.x * pixelsPerPoint.x, (points.y - point.y) * pixelsPerPoint.y};
}

bool GlWindow::IsShown() const noexcept {
  // SDL keeps these flags in step with its minimized, hidden, restored and shown window events.
  const Uint32 flags = SDL_GetWindowFlags(window.get());
  return (flags & SDL_WINDOW_SHOWN) != 0 && (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

std::uint32_t GlWindow::WindowId() const noexcept {
  return SDL_GetWindowID(window.get());
}

void GlWindow::MakeCurrent() noexcept {
  SDL_GL_MakeCurrent(window.get(), context.get());
}

void GlWindow::SwapBuffers() noexcept {
  SDL_GL_SwapWindow(window.get());
}

// Needs this window's context current, and leaves the read framebuffer bound to 0 and the pack
// alignment at 1.
Image GlWindow::ReadPixels() const {
  const glm::ivec2 size = DrawableSize();
  // glReadPixels writes straight into this memory and allocates nothing, so the image gets its
  // full size first.
  Image image = Image::Filled(size.x, size.y, {0, 0, 0, 0});
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
  // GL returns the bottom row first, while the image keeps its top row first.
  image.FlipRows();
  return image;
}

bool GlWindow::SaveScreenshot(const std::filesystem::path& path) const {
  return ReadPixels().WritePng(path);
}

}  // namespace engine
