#!/usr/bin/env bash
# A level that cannot be loaded is an error, never an empty level reported as a result: the level scene
# names it and exits non-zero, also with an empty assets folder; the game scene says so on stderr.
set -euo pipefail
game=$1
assets=$2
fixture=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# The built assets with level 4 (and 1, for the game scene) replaced by a rejected recipe.
mkdir -p "$work/assets/levels" "$work/empty"
for entry in "$assets"/*; do
  [[ $(basename "$entry") == levels ]] || ln -s "$entry" "$work/assets/"
done
for level in "$assets"/levels/*.json; do ln -s "$level" "$work/assets/levels/"; done
for broken in 1 4; do
  rm "$work/assets/levels/$broken.json"
  cp "$fixture" "$work/assets/levels/$broken.json"
done

expect_failure() {  # what, then the command
  local what=$1
  shift
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  if ((status == 0)); then echo "$what: exit 0"; cat "$work/out"; exit 1; fi
  if grep -q "result" "$work/out"; then echo "$what: reported a result"; cat "$work/out"; exit 1; fi
  grep -q "level .* cannot be loaded" "$work/err" || { echo "$what: no message"; cat "$work/err"; exit 1; }
}

expect_failure "rejected level 4" "$game" --headless --no-render --scene level --level 4 --assets "$work/assets"
expect_failure "empty assets" "$game" --headless --no-render --scene level --level 1 --assets "$work/empty"

# The game scene comes after the loading scene's wait and bar (about frame 490), which needs the network.
"$game" --headless --no-render --frames 720 --online --data-dir "$work/data" --assets "$work/assets" \
  >"$work/out" 2>"$work/err"
grep -q "Level 1 cannot be loaded" "$work/err" || { echo "game scene: no notice"; cat "$work/err"; exit 1; }
echo "broken levels are reported, not played"
