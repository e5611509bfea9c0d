#!/usr/bin/env bash
# Starts the game in a window, or headless (offscreen video, dummy audio) when no display is available.
set -euo pipefail
binary="$1"; shift
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mkdir -p out
  echo "run-game: no display, running headless; output in out/"
  exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless "$@"
fi
exec "$binary" "$@"
