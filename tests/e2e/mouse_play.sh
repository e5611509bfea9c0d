#!/usr/bin/env bash
# Plays level 1 in a real window with the mouse alone: holds the colour button, releases, taps OK and
# expects a winning "level 1 result" line from the game. Run under an X server (xvfb-run -a).
# MODE "miss" moves every click onto bare wall, where nothing can be pressed: that run must fail.
set -u
binary="$1"
data="$2"
mode="${3:-hit}"
rm -rf "$data"
mkdir -p "$data"
out="$data/output.txt"
"$binary" --size 540x960 --online --log --data-dir "$data" >"$out" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null; wait "$game" 2>/dev/null' EXIT

# Waits up to $2 seconds for a line matching $1 in the game's output.
wait_for() {
  local deadline=$((SECONDS + $2))
  until grep -qE "$1" "$out"; do
    ((SECONDS < deadline)) || return 1
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.2
  done
}

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Drink Mix$' | head -n 1)
[[ -n "$window" ]] || { echo "mouse_play: no game window"; exit 1; }
wait_for '\[game\] level template' 60 || { echo "mouse_play: no level was loaded"; cat "$out"; exit 1; }
sleep 7  # the customer comes in (5.35 s), the set-up slides in and the in-level screen appears

# Points in the 540 x 960 window: the first colour button and OK (the reference layout at half scale).
colour_x=270 colour_y=835 ok_x=493 ok_y=634
if [[ "$mode" == miss ]]; then
  colour_x=60 colour_y=380 ok_x=60 ok_y=420
fi
xdotool mousemove --window "$window" "$colour_x" "$colour_y" mousedown 1
sleep 2.4
xdotool mouseup 1
sleep 1.5
xdotool mousemove --window "$window" "$ok_x" "$ok_y" click 1

wait_for '^level 1 result' 6 || { echo "mouse_play: no result after OK"; cat "$out"; exit 1; }
line=$(grep -E '^level 1 result' "$out" | head -n 1)
echo "mouse_play: $line"
result=${line##* }
# A held pour of level 1's only colour matches its target; a drink that missed the cup scores far less.
awk -v r="$result" 'BEGIN { exit !(r >= 80) }' || { echo "mouse_play: the drink did not win"; exit 1; }
