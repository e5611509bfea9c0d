#!/usr/bin/env bash
# The local test ad network in a real window, with every load filled (--ads fill): replay shows an
# interstitial and replays once it is closed, skip and hint show a rewarded ad and pay once it has been
# watched to its end. The overlays are pressed with the mouse; the analytics file and the save are read
# back with the sqlite3 client. SHOTS (optional) keeps the space-key screenshots of each overlay.
# Run under an X server (xvfb-run -a).
set -u
binary="$1"
data="$2"
shots="${3:-}"
rm -rf "$data"
mkdir -p "$data"
out="$data/output.txt"
db="$data/analytics.db"
fail() { echo "ads_play: $*"; cat "$out"; exit 1; }

# A save at level 3, where interstitials are due (the third level is the first that shows them), with the
# daily bonus all claimed so no bonus card covers the level between ads.
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$binary" --headless --no-render --frames 2 --offline \
  --data-dir "$data" >/dev/null 2>&1 || fail "no save was made"
sqlite3 "$data/progress.db" "INSERT OR REPLACE INTO prefs(key, value) VALUES('bestLevel', 3), ('dailyLogin', 7)" || fail "save not seeded"

"$binary" --size 540x960 --online --ads fill --log --data-dir "$data" >"$out" 2>&1 &
game=$!
trap 'kill "$game" 2>/dev/null; wait "$game" 2>/dev/null' EXIT

wait_for() {  # a line matching $1 in the game's output within $2 seconds
  local deadline=$((SECONDS + $2))
  until grep -qE "$1" "$out"; do
    ((SECONDS < deadline)) || return 1
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.2
  done
}
count() {  # analytics events named $1 (with the placement $2 when given)
  local where="name = '$1'"
  [[ -n "${2:-}" ]] && where="$where AND parameters LIKE '%\"$2\"%'"
  sqlite3 -readonly "$db" "SELECT count(*) FROM events WHERE $where"
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
shot() {  # the game's own screenshot (space key), kept as $1
  [[ -n "$shots" ]] || return 0
  local before
  before=$(ls "$data/screenshots" 2>/dev/null | wc -l)
  xdotool key --window "$window" space
  for _ in $(seq 20); do
    (($(ls "$data/screenshots" 2>/dev/null | wc -l) > before)) && break
    sleep 0.1
  done
  mkdir -p "$shots"
  cp "$(ls -t "$data"/screenshots/*.png | head -n 1)" "$shots/$1.png"
}
# Points in the 540 x 960 window (the reference layout at half scale) and the overlay's close button.
replay=(490 50) skip=(490 137) hint=(47 633) close=(485 55)

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Drink Mix$' | head -n 1)
[[ -n "$window" ]] || fail "no game window"
wait_for '\[game\] level template' 60 || fail "no level was loaded"
sleep 7  # the set-up slides in; the interstitial interval (15 s from the start) runs out
shot banner

starts=$(count start_level)
click "${replay[@]}"
sleep 1
[[ $(count ad_inter_show ingame_replay) == 1 ]] || fail "replay showed no interstitial"
[[ $(count start_level) == "$starts" ]] || fail "the replay did not wait for its ad"
shot interstitial
sleep 3
click "${close[@]}"
sleep 1.5
[[ $(count start_level) == $((starts + 1)) ]] || fail "the replay did not follow the closed ad"

click "${skip[@]}"
sleep 1
[[ $(count ads_reward_show ingame_skipreward) == 1 ]] || fail "skip showed no rewarded ad"
shot rewarded
sleep 5
click "${close[@]}"
sleep 1.5
[[ $(count ads_reward_complete ingame_skipreward) == 1 ]] || fail "the watched skip ad paid nothing"
wait_for 'level template.* 4|Levels/[0-9]+' 5 || true

click "${hint[@]}"
sleep 1
[[ $(count ads_reward_show ingame_hintreward) == 1 ]] || fail "hint showed no rewarded ad"
click "${close[@]}"  # closed early: no hint
sleep 1
[[ $(count ads_reward_complete ingame_hintreward) == 0 ]] || fail "an ad closed early paid"

# Losing the focus and getting it back stands for a trip to the background: an app-open ad greets the return.
xdotool windowunmap --sync "$window"
sleep 1
xdotool windowmap --sync "$window"
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 1.5
if [[ $(count aoa_impression) == 1 ]]; then
  shot app_open
  sleep 3
  click "${close[@]}"
  sleep 0.5
else
  echo "ads_play: no focus change reached the game (no window manager); app-open not checked here"
fi

kill "$game" 2>/dev/null
wait "$game" 2>/dev/null
best=$(sqlite3 -readonly "$data/progress.db" "SELECT value FROM prefs WHERE key = 'bestLevel'")
[[ "$best" == 4 ]] || fail "skip did not move the player on (best level $best)"
revenue=$(sqlite3 -readonly "$db" "SELECT count(*) FROM ad_revenue")
((revenue >= 3)) || fail "the paid impressions left no revenue records"
echo "ads_play: replay, skip and hint went through their ads; $revenue revenue records"
