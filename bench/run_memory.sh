#!/usr/bin/env bash
# Builds the memory benchmark in Release and prints the calculator's memory over a
# long random session on the Qt back end (offscreen platform unless QT_QPA_PLATFORM
# says otherwise): the monkey acts 10,000 times on one window, and the heap in
# use, the heap malloc holds and the resident set are read after the warm-up and
# at every further tenth, with the growth per action at the end (aim: flat, a
# few bytes per action).
# Usage: bench/run_memory.sh [ACTIONS [SEED]]
# BUILD_DIR (default build-bench-ui, shared with bench/run_ui.sh) may be set, and JOBS
# as for the other scripts (scripts/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-bench-ui}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target bench_monkey_memory >/dev/null
"$build/bench/bench_monkey_memory" "${1:-10000}" "${2:-1}"
