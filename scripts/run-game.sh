#!/usr/bin/env bash
# Starts the game in a window, or headless (offscreen video, dummy audio) when no display is available.
set -euo pipefail
binary="$1"; shift
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mkdir -p out
  echo "run-game: no display, running headless with the autoplay player; output in out/"
  # A bounded run that leaves something to look at: the start-up, the in-level screen, the pour, the
  # shaken drink, its result line and the summary line. Autoplay ends the run after the result.
  env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless --autoplay --frames 1200 \
    --screenshot out/start-up.png@420 --screenshot out/in-level.png@560 --screenshot out/pouring.png@640 \
    --screenshot out/result.png@790 "$@" | tee out/summary.txt
  exit "${PIPESTATUS[0]}"
fi
exec "$binary" "$@"
