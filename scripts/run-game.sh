#!/usr/bin/env bash
# Starts the game in a window, or headless (offscreen video, dummy audio) when no display is available.
set -euo pipefail
binary="$1"; shift
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mkdir -p out
  echo "run-game: no display, running headless; output in out/"
  # A bounded run that leaves something to look at: a screenshot of the last frame and the summary line.
  env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless --frames 900 \
    --screenshot out/last-frame.png@900 "$@" | tee out/summary.txt
  exit "${PIPESTATUS[0]}"
fi
exec "$binary" "$@"
