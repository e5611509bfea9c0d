#!/usr/bin/env bash
# Save problems are told even with logging off: one line on stderr, and the closing line names the state.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

check() {  # what, the stderr words, the closing-line state, then the data folder
  local what=$1 notice=$2 state=$3 dir=$4
  "$game" --headless --no-render --frames 5 --offline --data-dir "$dir" >"$work/out" 2>"$work/err"
  grep -q "$notice" "$work/err" || { echo "$what: no notice"; cat "$work/err"; exit 1; }
  grep -q "save .*: $state" "$work/out" || { echo "$what: closing line"; cat "$work/out"; exit 1; }
}

mkdir -p "$work/aside"
head -c 9000 /dev/urandom >"$work/aside/progress.db"
check "unreadable save" "could not be read; it was set aside" "started over" "$work/aside"
ls "$work/aside"/progress.db.corrupt-* >/dev/null

mkdir -p "$work/none/progress.db"
check "no save file" "cannot be saved: no save file" "cannot save (no save file)" "$work/none"

mkdir -p "$work/good"
"$game" --headless --no-render --frames 5 --offline --data-dir "$work/good" >"$work/out" 2>"$work/err"
[[ ! -s "$work/err" ]] || { echo "a good save printed:"; cat "$work/err"; exit 1; }
grep -q "save .*: saving" "$work/out" || { echo "good save: closing line"; cat "$work/out"; exit 1; }
echo "save problems are told"
