#!/usr/bin/env bash
# Builds the undo benchmark in Release and prints its figures: one step undone and
# redone at a full store and a full sheet, on the in-memory and the Qt back end
# (median microseconds; aim: under 1,000), and what 1,000 steps of history hold at
# that store (aim: at most 4 MiB).
# Usage: bench/run_undo.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench-ui) and REPETITIONS (default 5) may be set, and JOBS as
# for the other scripts (scripts/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-bench-ui}
reps=${REPETITIONS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target bench_undo >/dev/null

echo "== undo and redo at a full store ($QT_QPA_PLATFORM platform, median of $reps repetitions)"
"$build/bench/bench_undo" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_filter='Undo|Redo' "$@" | grep -E '_median|^-|Benchmark'
echo "== 1,000 steps of history at a full store"
"$build/bench/bench_undo" --benchmark_filter=History1000Steps "$@" | grep -E 'History|Benchmark'
