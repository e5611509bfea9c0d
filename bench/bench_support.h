#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/render/gl_window.h"

namespace bench_support {

/// The built assets: the benchmark binary sits in <build>/bench, the assets in <build>/assets.
inline std::filesystem::path AssetsFolder() {
  const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
  return std::filesystem::path(base ? base.get() : "./") / ".." / "assets";
}

/// A hidden GL window, or null with the benchmark marked skipped when there is no GL context.
inline std::unique_ptr<engine::GlWindow> OpenWindowOrSkip(benchmark::State& state) {
  auto window = engine::GlWindow::Open({.hidden = true});
  if (!window) state.SkipWithError("no GL context (set SDL_VIDEODRIVER=offscreen without a display)");
  return window;
}

}  // namespace bench_support
