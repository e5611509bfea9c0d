#!/usr/bin/env bash
# Command-line runs that cannot do what was asked say so and exit non-zero; a level run stopped by
# SIGINT, SIGTERM or SIGHUP exits with 128 + the signal and leaves no scratch save folder behind.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0  # the software GL driver keeps a few bytes at exit

expect_failure() {  # what, the words the message must hold, then the command
  local what=$1 words=$2
  shift 2
  local status=0
  "$@" >"$work/out" 2>"$work/err" || status=$?
  ((status != 0)) || { echo "$what: exit 0"; exit 1; }
  grep -q -e "$words" "$work/err" || { echo "$what: no \"$words\" in:"; cat "$work/err"; exit 1; }
}

expect_failure "unwritable screenshot" "cannot write the screenshot" \
  "$game" --headless --frames 3 --data-dir "$work/data" --screenshot /proc/no-such/shot.png@2
expect_failure "window too large" "cannot open a 100000x100000 window" \
  "$game" --headless --frames 3 --data-dir "$work/data" --size 100000x100000
expect_failure "unknown scene" "--scene" "$game" --headless --frames 3 --scene levle
expect_failure "level without the level scene" "--scene level" "$game" --headless --frames 3 --level 4
expect_failure "save folder that is a file" "not a folder" "$game" --headless --frames 3 --data-dir /dev/null
expect_failure "empty save folder" "empty" "$game" --headless --frames 3 --data-dir ""

# Interrupted level runs: the scratch folder lives under TMPDIR, which must be empty again afterwards.
mkdir -p "$work/tmp"
for signal in INT TERM HUP; do
  TMPDIR="$work/tmp" "$game" --headless --no-render --scene level --level all --pour auto \
    >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 1 200); do  # until the first level has started, so the run is truly mid-way
    [[ -n $(ls -A "$work/tmp") ]] && break
    sleep 0.05
  done
  sleep 0.5
  kill -s "$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  expected=$((128 + $(kill -l "$signal")))
  ((status == expected)) || { echo "SIG$signal: exit $status, expected $expected"; cat "$work/err"; exit 1; }
  [[ -z $(ls -A "$work/tmp") ]] || { echo "SIG$signal left $(ls -A "$work/tmp")"; exit 1; }
done
echo "command-line failures say so and exit non-zero"
