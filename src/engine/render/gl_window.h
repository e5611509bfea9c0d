#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/image.h"

struct SDL_Window;

namespace engine {

/// Settings of the game window; the defaults give the portrait desktop window.
struct GlWindowDef {
  std::string title = "Drink Mix";
  int width = 540;   ///< in screen points; the drawable may hold more pixels on high-DPI screens
  int height = 960;  ///< see width
  bool resizable = true;
  bool hidden = false;  ///< no window on screen (the drawable still works)
  bool vsync = true;    ///< only when windowed; headless runs never wait for a display
};

/// The SDL window with its OpenGL 3.3 core context, current on the thread that opened it.
/// Open it before any texture, shader or render system, and destroy it after them.
///
///   auto window = engine::GlWindow::Open();            // null when no GL context can be made
///   engine::RenderSystem renderer(world, *window, assetsFolder);
///   world.Frame(1.0 / 60.0);  window->SwapBuffers();   // or window->ReadPixels() before the swap
class GlWindow {
  // Only Open can name this key, so only Open constructs while make_unique does the allocation.
  struct PassKey {
    explicit PassKey() = default;
  };

 public:
  /// Opens the window and its context; null with one "[render]" line when either cannot be made.
  [[nodiscard]] static std::unique_ptr<GlWindow> Open(const GlWindowDef& def = {});
  ~GlWindow();
  explicit GlWindow(PassKey key) noexcept;  ///< reached only through Open
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Size of the default framebuffer in pixels (what cameras render into).
  [[nodiscard]] glm::ivec2 DrawableSize() const noexcept;
  /// Size in screen points, the unit of SDL mouse and touch events.
  [[nodiscard]] glm::ivec2 WindowSize() const noexcept;
  /// An SDL mouse or touch position (points from the top-left) as screen pixels from the bottom-left,
  /// the space of Camera::ScreenToWorldPoint.
  [[nodiscard]] glm::vec2 WindowPointToScreen(glm::vec2 point) const noexcept;
  /// SDL's id of this window, to match window events against.
  [[nodiscard]] std::uint32_t WindowId() const noexcept;
  /// True on the offscreen video driver (no display).
  [[nodiscard]] bool IsHeadless() const noexcept { return headless; }
  /// False while the window is minimised or hidden, when nothing it draws can be seen.
  [[nodiscard]] bool IsShown() const noexcept;
  /// The GL renderer string, for logs and reports.
  [[nodiscard]] const std::string& RendererName() const noexcept { return rendererName; }

  /// Makes this window's context current again (after another context was used).
  void MakeCurrent() noexcept;
  /// Shows the finished frame; the back buffer's content is undefined afterwards.
  void SwapBuffers() noexcept;
  /// The default framebuffer's back buffer as RGBA, rows from the top; read it before SwapBuffers.
  [[nodiscard]] Image ReadPixels() const;
  /// ReadPixels written as a PNG; false with one "[render]" line on failure.
  [[nodiscard]] bool SaveScreenshot(const std::filesystem::path& path) const;

 private:
  struct VideoSubsystem {
    VideoSubsystem() = default;
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    ~VideoSubsystem();
    bool initialised = false;
  };
  struct WindowDeleter {
    void operator()(SDL_Window* window) const noexcept;
  };
  struct ContextDeleter {
    void operator()(void* context) const noexcept;
  };

  // Declared first so SDL's video subsystem is shut down last.
  VideoSubsystem video;
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<void, ContextDeleter> context;
  std::string rendererName;
  bool headless = false;
};

}  // namespace engine
