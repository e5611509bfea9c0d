#!/usr/bin/env bash
# A save that can be read but not written: the game shows the saved level and coins, says it cannot save,
# and writes nothing. Run as an ordinary user (root ignores file modes), from a read-only file and from a
# read-only folder.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"

as_player() {
  if [[ $(id -u) -eq 0 ]]; then setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; else "$@"; fi
}

# Under a private home (a CI checkout in /root) the ordinary user cannot reach the build; give it a copy.
if [[ $(id -u) -eq 0 ]] && ! as_player test -x "$game"; then
  mkdir -p "$work/bin"
  cp "$game" "$work/bin/"
  cp -rL "$(dirname "$game")/assets" "$work/bin/"
  chmod -R a+rX "$work/bin"
  game="$work/bin/$(basename "$game")"
fi

seed_save() {  # the store as the game writes it: our application id, WAL, level 7 and 120 coins
  mkdir -p "$1"
  sqlite3 "$1/progress.db" >/dev/null <<'SQL'
PRAGMA application_id = 1145917510;
PRAGMA journal_mode = WAL;
CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID;
INSERT INTO prefs VALUES('IsFirstPlay', 1), ('bestLevel', 7), ('coin', 120), ('skinOwned', 'AQAAAAA=');
SQL
}

snapshot() { (cd "$1" && ls -la --time-style=full-iso progress.db* && sha256sum progress.db*); }

check_run() {  # folder, what the snapshot covers
  local dir=$1
  local before after out err
  before=$(snapshot "$dir")
  out=$(as_player env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$game" --headless --no-render --frames 30 --offline --data-dir "$dir" 2>"$work/stderr")
  err=$(cat "$work/stderr")
  after=$(snapshot "$dir")
  grep -q "level 7, coins 120, save .*: cannot save (read-only)" <<<"$out" || { echo "closing line: $out"; exit 1; }
  grep -q "your progress cannot be saved" <<<"$err" || { echo "no notice on stderr: $err"; exit 1; }
  [[ "$before" == "$after" ]] || { echo "the save changed:"; diff <(echo "$before") <(echo "$after"); exit 1; }
}

# Read-only file in a folder the player may write.
seed_save "$work/file"
chmod 444 "$work/file/progress.db"
chmod 777 "$work/file"
check_run "$work/file"

# Read-only folder: not even a side file can be made.
seed_save "$work/folder"
chmod 444 "$work/folder/progress.db"
chmod 555 "$work/folder"
listing=$(ls -la "$work/folder")
check_run "$work/folder"
[[ "$listing" == "$(ls -la "$work/folder")" ]] || { echo "a file appeared in the read-only folder"; exit 1; }
echo "read-only saves: read, shown and left alone"
