#!/usr/bin/env bash
# Builds the formatting benchmark in Release and prints, for each display mode timed,
# the time per result with the rounding rule (the shortest decimal text rounded half
# away from zero), with the conversions it replaced (kept in bench/bench_format.cpp),
# and their ratio (aim: at most 1.5).
# As in bench/run.sh each figure is the fastest of REPETITIONS rounds, and each round
# runs both sides, so that a busy spell on a shared machine does not fall on one side
# of a ratio only.
# Usage: bench/run_format.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench) and REPETITIONS (default 10) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-bench}
reps=${REPETITIONS:-10}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=OFF \
  -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j 6 --target bench_format >/dev/null

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
for ((round = 0; round < reps; round++)); do
  "$build/bench/bench_format" --benchmark_format=csv "$@" 2>/dev/null | { [ "$round" = 0 ] && cat || tail -n +2; } >>"$csv"
done

awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  {
    name = $1; gsub(/"/, "", name)
    if ($col["error_occurred"] == "true") { err = err "  " name ": " $col["error_message"] "\n"; next }
    t = $col["cpu_time"]
    if ($col["time_unit"] == "us") t *= 1000; else if ($col["time_unit"] == "ms") t *= 1e6
    t /= $col["results"]
    split(name, part, "/")
    mode = part[2]; sub(/^mode:/, "", mode)
    key = part[1] SUBSEP mode
    if (!(key in ns) || t < ns[key]) ns[key] = t
    modes[mode] = 1
  }
  END {
    label[0] = "Floating-14"; label[2] = "Fixed-2"; label[7] = "Fixed-14"
    printf "%-12s %18s %14s %8s\n", "mode", "rounded ns/result", "before ns", "ratio"
    bad = 0
    for (m in modes) {
      r = ns["Rounded" SUBSEP m] / ns["Before" SUBSEP m]
      printf "%-12s %18.1f %14.1f %8.2f\n", (m in label ? label[m] : "mode " m), ns["Rounded" SUBSEP m], \
             ns["Before" SUBSEP m], r
      if (r > 1.5) bad = 1
    }
    if (err != "") { printf "\nbenchmarks that failed:\n%s", err; bad = 1 }
    if (bad) { print "FAILED: an error above, or a ratio over 1.5"; exit 1 }
  }' "$csv"
