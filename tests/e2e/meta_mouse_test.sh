#!/usr/bin/env bash
# The meta screens with the mouse, in a real window: three settings switches, then the game is killed at
# once and the save is read back with the sqlite3 client. A second start brings the main menu (home
# button), Play, and the daily bonus it offers on the level's second showing; its claim is read back too,
# and the reminders of two starts are four, not eight. Run under an X server (xvfb-run -a).
set -u
binary="$1"
data="$2"
rm -rf "$data"
mkdir -p "$data"
db="$data/progress.db"
game=""
trap '[[ -n "$game" ]] && kill -9 "$game" 2>/dev/null; wait 2>/dev/null' EXIT

start_game() {
  out="$data/output-$1.txt"
  "$binary" --size 540x960 --online --log --data-dir "$data" >"$out" 2>&1 &
  game=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" --name '^Drink Mix$' | head -n 1)
  [[ -n "$window" ]] || { echo "meta_mouse: no game window"; exit 1; }
  local deadline=$((SECONDS + 60))
  until grep -q '\[game\] level template' "$out"; do
    ((SECONDS < deadline)) || { echo "meta_mouse: no level was loaded"; cat "$out"; exit 1; }
    sleep 0.2
  done
  sleep 7  # the customer comes in and orders, the set-up slides in, the in-level screen appears
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-1.2}"; }
rows() { sqlite3 -readonly "$db" "SELECT key || '=' || value FROM prefs WHERE key IN ($1) ORDER BY key" | tr '\n' ' '; }
expect() {
  [[ "$2" == "$3" ]] || { echo "meta_mouse: $1: expected '$3', got '$2'"; exit 1; }
  echo "meta_mouse: $1: $2"
}

# Points in the 540 x 960 window (the reference layout at half scale).
start_game first
click 50 50             # the settings button
click 359 355 0.3       # music off
click 359 511 0.3       # colour symbols on
click 359 563 0.2       # tap to pour on, and the game is killed right after
kill -9 "$game"
wait "$game" 2>/dev/null
game=""
expect "settings after a kill" "$(rows "'music','colorBlindAid','tapToPour'")" \
  "colorBlindAid=1 music=0 tapToPour=1 "

start_game second
click 50 225            # home: the main menu
click 270 645 7.5       # Play: the customer again, the level, and on its second showing the daily bonus
click 270 647 2.5       # claim day 1
kill -TERM "$game"
wait "$game" 2>/dev/null
game=""
expect "daily bonus claimed" "$(rows "'dailyLogin','coin','music'")" "coin=50 dailyLogin=1 music=0 "
reminders=$("$binary" --list-notifications --data-dir "$data" | grep -c ' | ')
expect "reminders after two starts" "$reminders" "4"
