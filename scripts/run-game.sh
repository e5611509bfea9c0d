#!/usr/bin/env bash
# Starts the game in a window, or headless (offscreen video, dummy audio) when no display is available.
set -euo pipefail
binary="$1"; shift
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  mkdir -p out
  echo "run-game: no display, running headless with the autoplay player; output in out/"
  # A bounded run of level 1 that leaves something to look at: the start-up, the customer's entrance,
  # the in-level screen, the pour, the customer drinking, the win screen and the summary line.
  env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless --autoplay --frames 1560 \
    --screenshot out/start-up.png@420 --screenshot out/entrance.png@700 --screenshot out/in-level.png@830 \
    --screenshot out/pouring.png@920 --screenshot out/drinking.png@1260 --screenshot out/win.png@1500 \
    "$@" | tee out/summary.txt
  exit "${PIPESTATUS[0]}"
fi
exec "$binary" "$@"
