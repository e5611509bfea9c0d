#pragma once

#include <memory>

struct SDL_Window;
struct SDL_Renderer;

namespace dm::app {

/// The game window (portrait 540 x 960) and a plain renderer that clears it each frame.
class SdlWindow {
 public:
  SdlWindow(int width, int height);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] bool IsOpen() const noexcept { return window != nullptr; }
  /// Handles window events; false once the player closed the window.
  bool PumpEvents();
  void Present();

 private:
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
};

}  // namespace dm::app
