#!/usr/bin/env bash
# Builds the tape benchmarks in Release and prints their figures on the Qt back end
# (offscreen platform unless QT_QPA_PLATFORM says otherwise), median microseconds:
#   - a keystroke at 29 boxes with running totals shown and every mark (aim: under 100),
#     in the input and in the top box (which evaluates every total again);
#   - Copy Tape and Export of a full store, 30 calculations of 29 terms and a full
#     sheet (aim: under 20 ms each).
# Usage: bench/run_tape.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench-ui, shared with run_ui.sh) and REPETITIONS (default 5)
# may be set, and JOBS as for the other scripts (scripts/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-bench-ui}
reps=${REPETITIONS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target bench_tape >/dev/null

echo "== tape benchmarks ($QT_QPA_PLATFORM platform, median of $reps repetitions)"
csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$build/bench/bench_tape" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv "$@" >"$csv" 2>/dev/null
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  {
    name = $1; gsub(/"/, "", name)
    if ($col["error_occurred"] == "true") { printf "  %-28s error: %s\n", name, $col["error_message"]; next }
    if (name !~ /_median$/) next
    sub(/\/manual_time/, "", name); sub(/_median$/, "", name)
    t = $col["real_time"]
    if ($col["time_unit"] == "ns") t /= 1000; else if ($col["time_unit"] == "ms") t *= 1000
    printf "  %-28s %10.1f us\n", name, t
  }' "$csv"
