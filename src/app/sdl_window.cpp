/*
 * Owns the SDL video subsystem, window and software renderer. The constructor acquires them in
 * that order and stops early on a failure, leaving the later handles null; the other methods test
 * those handles, so a partly built object can still be pumped and destroyed.
 */
#include "app/sdl_window.h"

#include <SDL.h>

#include "engine/core/log.h"

namespace dm::app {

SdlWindow::SdlWindow(int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    engine::log::Error("app", "video start failed: {}; run with --headless on a machine without display",
                       SDL_GetError());
    return;
  }
  videoUp = true;
  window = SDL_CreateWindow("Drink Mix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    engine::log::Error("app", "window creation failed: {}", SDL_GetError());
    return;
  }
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SdlWindow::~SdlWindow() {
  // Released in reverse order of creation; videoUp pairs the quit with a successful init.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::PumpEvents() {
  SDL_Event event;
  bool open = true;
  // The queue is drained even after a quit event, so no event waits for the next call.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) open = false;
  }
  return open;
}

void SdlWindow::Present() {
  if (!renderer) return;
  // Cream shop wall until the game's own renderer draws the scene.
  SDL_SetRenderDrawColor(renderer, 0xFF, 0xF4, 0xE0, 0xFF);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
}

}  // namespace dm::app
