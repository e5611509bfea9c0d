#!/usr/bin/env bash
# Runs every libFuzzer harness of a fuzz build for a while, a few at a time on cores 0-7, each over its
# committed corpus and the shipped data it is seeded with. New inputs land in build/fuzz/corpus/<name>,
# findings in build/fuzz/findings/<name>/ (copy them into fuzz/crashes/<name>/ once mended, so every test
# run replays them). Prints the executions per target; exits non-zero when any harness found something.
set -uo pipefail
build=${1:-build/fuzz}
seconds=${2:-120}
parallel=${FUZZ_PARALLEL:-3}
bin="$build/fuzz"
mkdir -p "$build/corpus" "$build/findings" "$build/logs"

run_one() {
  local name=$1
  local seeds=()
  mapfile -t seeds <"$bin/$name.seeds"
  local existing=()
  mkdir -p "$build/corpus/$name" "$build/findings/$name"
  # libFuzzer reads folders only: a seed file joins the working corpus.
  for seed in "${seeds[@]}"; do
    if [[ -d "$seed" ]]; then existing+=("$seed"); elif [[ -f "$seed" ]]; then cp "$seed" "$build/corpus/$name/"; fi
  done
  taskset -c 0-7 "$bin/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -close_fd_mask=3 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name/" \
    "$build/corpus/$name" "${existing[@]}" >"$build/logs/$name.log" 2>&1
}

names=()
for seeds in "$bin"/*.seeds; do names+=("$(basename "$seeds" .seeds)"); done
running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if ((running >= parallel)); then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-18s %14s %10s %s\n' target executions exec/s result
for name in "${names[@]}"; do
  log="$build/logs/$name.log"
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  result=clean
  if [[ -n $(ls -A "$build/findings/$name") ]]; then
    result="FOUND $(ls "$build/findings/$name" | head -1) (see $log)"
    status=1
  fi
  printf '%-18s %14s %10s %s\n' "$name" "$execs" "$rate" "$result"
done
exit $status
