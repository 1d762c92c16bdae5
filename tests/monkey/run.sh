#!/usr/bin/env bash
# The seeded random monkey on the real window, under an X server of its own (Xvfb),
# with a scratch HOME and XDG folders. Fails on a crash, a sanitizer report, a
# window that stops answering for 10 s, or a warning of ours on standard error.
# The log of every action is kept in the build folder; a failing run is replayed
# with the same SEED and ACTIONS.
# Usage: tests/monkey/run.sh [BUILD_DIR]   (default build-asan, already configured)
# SEED (default 1), ACTIONS (default 2000), MONKEY_OUT (the folder for the log and
# the standard error, default the build folder; one for each of runs side by side)
# and MONKEY_DISPLAY (an X server to use instead of a new Xvfb) may be set.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build-asan}
seed=${SEED:-1}
actions=${ACTIONS:-2000}
program="$build/tests/monkey/calcbyquor-monkey"
out=${MONKEY_OUT:-$build}
mkdir -p "$out"
log="$out/monkey.log"
errors="$out/monkey.stderr"

cmake --build "$build" -j "${JOBS:-$(nproc)}" --target calcbyquor-monkey >/dev/null

source tests/support/real_program.sh
own_scratch
scratch=$work

display=${MONKEY_DISPLAY:-}
if [ -z "$display" ]; then
  start_own_xvfb "$scratch" monkey 1280x1024x24 || exit 1
  display=$DISPLAY
fi

home="$scratch/home"
mkdir -p "$home"
cp fuzz/seeds/calc_file/example.qor "$home/example.qor"

status=0
DISPLAY=$display QT_QPA_PLATFORM=xcb \
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  LSAN_OPTIONS=suppressions=$PWD/tests/monkey/lsan.supp \
  timeout 900 "$program" --seed "$seed" --actions "$actions" --log "$log" --scratch "$home" \
  2>"$errors" || status=$?

# What may stand on standard error besides the monkey's own lines: the leak
# checker's table of the suppressions it used.
stray=$(grep -vE '^monkey: |^-+$|^Suppressions used:|^ +count +bytes +template|^ +[0-9]+ +[0-9]+ +[^ ]+$|^$' "$errors" || true)
fault=
if grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$errors"; then
  fault="a sanitizer report"
elif grep -q "monkey: FAILED" "$errors"; then
  fault="$(grep -m 1 "monkey: FAILED" "$errors")"
elif [ "$status" -ne 0 ]; then
  fault="exit status $status"
elif [ -n "$stray" ]; then
  fault="output on standard error that is not the monkey's"
fi
if [ -n "$fault" ]; then
  echo "monkey: FAILED ($fault); seed $seed, $actions actions; the last actions ($log):"
  tail -n 15 "$log"
  echo "-- standard error ($errors):"
  grep -v "^monkey: note" "$errors" | head -n 80
  echo "Replay: SEED=$seed ACTIONS=$actions tests/monkey/run.sh $build"
  exit 1
fi
grep "^monkey: seed" "$errors"
