#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the evaluator's figures: ns per
# evaluation, the ratio to the same arithmetic in C++, the 100-term sum against the
# from_chars and strtod loops, muparser where it was found, and heap allocations per
# evaluation (which must be 0).
# On a shared machine other work only ever slows a run down, so each figure is the
# fastest of REPETITIONS rounds, and each round runs every benchmark once, so that
# a busy spell does not fall on one side of a ratio only.
# Usage: bench/run.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench) and REPETITIONS (default 10) may be set, and JOBS
# as for the other scripts (scripts/common.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-bench}
reps=${REPETITIONS:-10}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=OFF \
  -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$JOBS" --target bench_engine >/dev/null

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
for ((round = 0; round < reps; round++)); do
  "$build/bench/bench_engine" --benchmark_format=csv "$@" 2>/dev/null | { [ "$round" = 0 ] && cat || tail -n +2; } >>"$csv"
done

# The fastest run's CPU time per evaluation, in ns.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  {
    name = $1; gsub(/"/, "", name)
    if ($col["error_occurred"] == "true") { err = err "  " name ": " $col["error_message"] "\n"; next }
    if (name ~ /_(mean|median|stddev|cv)$/) next
    sub(/^BM_/, "", name)
    t = $col["cpu_time"]
    if ($col["time_unit"] == "us") t *= 1000; else if ($col["time_unit"] == "ms") t *= 1e6
    if (!(name in ns) || t < ns[name]) ns[name] = t
    if ("allocs" in col && $col["allocs"] != "") allocs[name] = $col["allocs"]
    if ("chars" in col && $col["chars"] != "") chars[name] = $col["chars"]
  }
  END {
    n = split("ShortSum Functions Sum100 Elliptic", cases, " ")
    printf "%-10s %14s %12s %10s %14s %14s %8s\n", "text", "evaluator ns", "C++ ns", "eval/C++", "muparser ns", "muparser/eval", "allocs"
    bad = 0
    for (i = 1; i <= n; i++) {
      c = cases[i]
      mu = ("Muparser_" c in ns) ? sprintf("%14.1f %14.1f", ns["Muparser_" c], ns["Muparser_" c] / ns["Eval_" c]) \
                                 : sprintf("%14s %14s", "-", "-")
      printf "%-10s %14.1f %12.1f %10.1f %s %8s\n", c, ns["Eval_" c], ns["Native_" c], \
             ns["Eval_" c] / ns["Native_" c], mu, allocs["Eval_" c]
      if (allocs["Eval_" c] + 0 != 0) bad = 1
    }
    printf "\n100-term sum (%s): evaluator %.0f ns, from_chars loop %.0f ns (ratio %.2f, at most 1.7 wanted), strtod loop %.0f ns (ratio %.2f)\n", \
           chars["Eval_Sum100"] " characters", ns["Eval_Sum100"], ns["Reference_Sum100FromChars"], \
           ns["Eval_Sum100"] / ns["Reference_Sum100FromChars"], ns["Reference_Sum100Strtod"], \
           ns["Eval_Sum100"] / ns["Reference_Sum100Strtod"]
    if (!("Muparser_Sum100" in ns)) print "muparser: not found at build time (libmuparser-dev), not timed"
    if (err != "") { printf "\nbenchmarks that failed:\n%s", err; bad = 1 }
    if (bad) { print "FAILED: an error above, or the evaluator allocated"; exit 1 }
  }' "$csv"
