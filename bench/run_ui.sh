#!/usr/bin/env bash
# Builds the window benchmarks in Release and prints the calculator's figures on the
# Qt back end (offscreen platform unless QT_QPA_PLATFORM says otherwise):
#   - one keystroke through the change path to the result box, with 0 and 29 boxes
#     (median microseconds; aim: under 100 at 29 boxes, also with marks shown), the
#     window keeping its recovery file as the program does;
#   - the recovery file of a full store written after a change (aim: under 5 ms);
#   - 1,000 lines pasted into the input, from the paste to the answer, plain numbers and
#     the mixed forms people copy (aim: under 50 ms);
#   - a window created and shown inside a running QApplication;
#   - the real program from main to its first shown window, read from the
#     program's benchmark hook CALCBYQUOR_QUIT_AFTER_SHOW=1 (aim: under 30 ms);
#   - the whole process from exec to quit, and its peak memory (maximum resident
#     set), each beside a bare Qt 6 window built on its own (aim: within 10 MiB).
# Usage: bench/run_ui.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench-ui), REPETITIONS (default 5) and RUNS (default 20) may be
# set, and JOBS as for the other scripts (scripts/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-bench-ui}
reps=${REPETITIONS:-5}
runs=${RUNS:-20}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# The program's runs keep their recovery files in a scratch state folder, never in
# the user's (where one left by an earlier run would stop a start with its question).
state_home=$(mktemp -d)
export XDG_STATE_HOME="$state_home"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target bench_ui calcbyquor >/dev/null
cmake -S bench/bare_qt_window -B "$build/bare_qt_window" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/bare_qt_window" -j "$JOBS" >/dev/null

program="$build/shell/calcbyquor"
bare="$build/bare_qt_window/bare_qt_window"

echo "== window benchmarks ($QT_QPA_PLATFORM platform, median of $reps repetitions)"
csv=$(mktemp)
trap 'rm -f "$csv"; rm -rf "$state_home"' EXIT
"$build/bench/bench_ui" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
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

# Median of a column of numbers.
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "n/a"; exit } m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'; }

# Wall time of one run from exec to exit, in microseconds.
wall_us() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

startup=() bare_startup=() program_wall=() bare_wall=()
for _ in $(seq "$runs"); do
  startup+=("$(CALCBYQUOR_QUIT_AFTER_SHOW=1 "$program" 2>&1 >/dev/null | awk '/^startup_us/ { print $2 }')")
  program_wall+=("$(CALCBYQUOR_QUIT_AFTER_SHOW=1 wall_us "$program")")
  bare_startup+=("$("$bare" 2>&1 >/dev/null | awk '/^startup_us/ { print $2 }')")
  bare_wall+=("$(wall_us "$bare")")
done

echo "== the program (median of $runs runs)"
printf "  %-28s %10s us   (bare Qt window: %s us)\n" "main to first shown window" \
  "$(printf '%s\n' "${startup[@]}" | median)" "$(printf '%s\n' "${bare_startup[@]}" | median)"
printf "  %-28s %10s us   (bare Qt window: %s us)\n" "exec to quit" \
  "$(printf '%s\n' "${program_wall[@]}" | median)" "$(printf '%s\n' "${bare_wall[@]}" | median)"

if [ -x /usr/bin/time ]; then
  rss() { /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1; }
  program_kib=$(for _ in 1 2 3; do CALCBYQUOR_QUIT_AFTER_SHOW=1 rss "$program"; done | median)
  bare_kib=$(for _ in 1 2 3; do rss "$bare"; done | median)
  awk -v p="$program_kib" -v b="$bare_kib" 'BEGIN {
    printf "  %-28s %10.1f MiB  (bare Qt window: %.1f MiB, difference %.1f MiB)\n", "peak memory (max RSS)",
      p / 1024, b / 1024, (p - b) / 1024 }'
else
  echo "  peak memory: /usr/bin/time is missing (Debian package time)"
fi
