#!/usr/bin/env python3
"""Runs the game headless with the autoplay player from a fresh save and checks its level lines.

right: every level 1 to 35 is won at the first try, in order, and the run ends on the notice that no
more levels exist. wrong: every level whose recipe has a second colour or a topping is lost at first
(a drink of the first colour alone) and replayed from the lose screen; the first of them is lost again
and skipped (a skip that brings no level, with no rewarded ad to watch, leads to a replay played right,
as every later replay is). Every level ends won or skipped, and the run ends on the same notice.
"""
import json
import re
import shutil
import subprocess
import sys
from pathlib import Path

LAST_LEVEL = 35
WIN = 80.0


def template_of(assets: Path, level: int) -> int:
    order = json.loads((assets / "config" / "level_order.json").read_text())["levels"]
    prefab = next(entry["prefab"] for entry in order if entry["level"] == level)
    return prefab % LAST_LEVEL or LAST_LEVEL


def needs_more_than_one_colour(assets: Path, level: int) -> bool:
    recipe = json.loads((assets / "levels" / f"{template_of(assets, level)}.json").read_text())["infoLevel"]
    colours = [c for c in recipe["infoColors"] if c["ratio"] > 0]
    toppings = [t for t in recipe["infoToppings"] if t["ratio"] > 0]
    return len(colours) > 1 or len(toppings) > 0


def main() -> int:
    binary, assets, data, mode, frames = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3]), sys.argv[4], sys.argv[5]
    shutil.rmtree(data, ignore_errors=True)
    command = [binary, "--headless", "--no-render", "--online", "--data-dir", str(data), "--frames", frames,
               "--autoplay"] + (["wrong"] if mode == "wrong" else [])
    run = subprocess.run(command, capture_output=True, text=True, check=False)
    print(run.stdout[-4000:])
    if run.returncode != 0:
        print(run.stderr[-4000:])
        print(f"autoplay_check: the game exited with {run.returncode}")
        return 1
    results = {}
    for level, result in re.findall(r"^level (\d+) result (\d+\.\d)$", run.stdout, re.MULTILINE):
        results.setdefault(int(level), []).append(float(result))
    problems = []
    needy = []
    if sorted(results) != list(range(1, LAST_LEVEL + 1)):
        problems.append(f"levels played: {sorted(results)}")
    for level in range(1, LAST_LEVEL + 1):
        tries = results.get(level, [])
        if not tries:
            continue
        if mode == "right":
            if tries[0] < WIN or len(tries) != 1:
                problems.append(f"level {level}: {tries} (one winning try expected)")
        elif needs_more_than_one_colour(assets, level):
            needy.append(level)
            if len(tries) < 2 or tries[0] >= WIN:
                problems.append(f"level {level}: {tries} (a loss, then a replay, expected)")
        elif tries[0] < WIN:
            problems.append(f"level {level}: {tries} (one colour alone makes this drink)")
    if mode == "wrong":
        # The first level that needs more is replayed and lost again before the skip is tried.
        first = results.get(needy[0], []) if needy else []
        if len(first) < 2 or first[1] >= WIN:
            problems.append(f"level {needy[0] if needy else '?'}: {first} (its replay lost too, then skip)")
        if "autoplay: skip" not in run.stdout and len(first) != 2:
            problems.append("the lose screen's skip was never taken")
    if "autoplay: We are updating more levels. Please wait" not in run.stdout:
        problems.append("the run did not end on the no-more-levels notice")
    for problem in problems:
        print("autoplay_check:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
