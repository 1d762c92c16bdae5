#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the evaluator's figures: ns per
# evaluation, the ratio to the same arithmetic in C++, the 100-term sum against the
# from_chars and strtod loops, muparser where it was found, and heap allocations per
# evaluation (which must be 0).
# Usage: bench/run.sh [extra Google Benchmark options]
# BUILD_DIR (default build-bench) and REPETITIONS (default 5) may be set.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-bench}
reps=${REPETITIONS:-5}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCALC_WITH_BENCH=ON -DCALC_WITH_QT=OFF \
  -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j 8 --target bench_engine >/dev/null

csv=$(mktemp)
trap 'rm -f "$csv"' EXIT
"$build/bench/bench_engine" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_format=csv "$@" >"$csv" 2>/dev/null

# Medians of the CPU time per evaluation, in ns.
awk -F, '
  NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  {
    name = $1; gsub(/"/, "", name)
    if ($col["error_occurred"] == "true") { err = err "  " name ": " $col["error_message"] "\n"; next }
    if (name !~ /_median$/) next
    sub(/^BM_/, "", name); sub(/_median$/, "", name)
    t = $col["cpu_time"]
    if ($col["time_unit"] == "us") t *= 1000; else if ($col["time_unit"] == "ms") t *= 1e6
    ns[name] = t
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
    printf "\n100-term sum (%s): evaluator %.0f ns, from_chars loop %.0f ns (ratio %.2f), strtod loop %.0f ns (ratio %.2f)\n", \
           chars["Eval_Sum100"] " characters", ns["Eval_Sum100"], ns["Reference_Sum100FromChars"], \
           ns["Eval_Sum100"] / ns["Reference_Sum100FromChars"], ns["Reference_Sum100Strtod"], \
           ns["Eval_Sum100"] / ns["Reference_Sum100Strtod"]
    if (!("Muparser_Sum100" in ns)) print "muparser: not found at build time (libmuparser-dev), not timed"
    if (err != "") { printf "\nbenchmarks that failed:\n%s", err; bad = 1 }
    if (bad) { print "FAILED: an error above, or the evaluator allocated"; exit 1 }
  }' "$csv"
