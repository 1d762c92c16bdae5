#!/usr/bin/env bash
# The Windows program's start-up time and memory under Wine, beside a bare Win32 window
# (bench/bare_win32_window: one EDIT, one STATIC) built with the same toolchain, build
# type and runtime linking; both stripped, as they are packaged. Each run goes from
# exec to the shown window drawn (the programs' hook CALCBYQUOR_QUIT_AFTER_SHOW=1
# prints the moment, and the peak working set), RUNS times each (default 9), the two
# interleaved, on an Xvfb of its own, in a Wine prefix of its own with one Wine server
# for all runs. Prints the medians and the ratios (aims: start-up at most 1.15 times
# the bare window's, memory at most 1.5 times).
# Usage: bench/run_win32.sh
# BUILD_DIR (default build-bench-win) is the cross build it makes; WINDOWS_BUILD_DIR
# names an existing one (build-win) to take calcbyquor.exe from instead. What it makes
# besides (the bare window, the stripped copies, a Wine prefix) goes into bench_win32/
# of that build. JOBS as for the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source tests/support/real_program.sh

# Everything it makes stays inside the cross build it uses, a build tree.
build=$(realpath -m -- "${WINDOWS_BUILD_DIR:-${BUILD_DIR:-build-bench-win}}")
runs=${RUNS:-9}
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
strip=${MINGW_STRIP:-x86_64-w64-mingw32-strip}
wineserver=/usr/lib/wine/wineserver
need_tools run_win32 Xvfb "$wine" "$strip"

program_build=$build
if [ -z "${WINDOWS_BUILD_DIR:-}" ]; then
  quietly "$build/configure.log" "$CONFIGURE_NOISE" cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=OFF -DCALC_WITH_TESTS=OFF
  quietly "$build/build.log" "$BUILD_NOISE" cmake --build "$build" -j "$JOBS" --target calcbyquor
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$program_build/CMakeCache.txt")
quietly "$build/bare.log" "$CONFIGURE_NOISE|$BUILD_NOISE" sh -c '
  cmake -S bench/bare_win32_window -B "$1/bench_win32/bare_win32_window" -DCMAKE_TOOLCHAIN_FILE="$2" -DCMAKE_BUILD_TYPE="$3" &&
  cmake --build "$1/bench_win32/bare_win32_window"' sh "$build" "$toolchain" "$build_type"
stripped=$build/bench_win32/stripped
mkdir -p "$stripped"
"$strip" -o "$stripped/calcbyquor.exe" "$program_build/windows/calcbyquor.exe"
"$strip" -o "$stripped/bare_win32_window.exe" "$build/bench_win32/bare_win32_window/bare_win32_window.exe"

own_scratch
finish() {
  "$wineserver" -k >/dev/null 2>&1 || true
  own_scratch_finish
}
trap finish EXIT
start_own_xvfb "$work" run_win32 || exit 1
export WINEPREFIX=$build/bench_win32/wineprefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
fresh=0
[ -d "$WINEPREFIX" ] || fresh=1
mkdir -p "$WINEPREFIX"
"$wineserver" -p
if [ "$fresh" = 1 ]; then
  "$wine" wineboot -i >/dev/null 2>&1
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
fi
recovery=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/CalcByQuor

# One run: "MICROSECONDS PEAK_KIB", from exec to the shown window drawn.
run_once() {
  local exe=$1 started out
  rm -rf "$recovery"
  started=$(date +%s%6N)
  # Into a file, not a pipe: services Wine starts on the way keep a pipe open.
  (cd "$work" && CALCBYQUOR_QUIT_AFTER_SHOW=1 exec "$wine" "$exe") >/dev/null 2>"$work/run.log"
  out=$(tr -d '\r' <"$work/run.log")
  local shown peak
  shown=$(sed -n 's/^shown_unix_us //p' <<<"$out")
  peak=$(sed -n 's/^peak_kib //p' <<<"$out")
  [ -n "$shown" ] && [ -n "$peak" ] || { echo "run_win32: $(basename "$exe") reported nothing: $out" >&2; exit 1; }
  echo "$((shown - started)) $peak"
}
median() { sort -n | awk '{ v[NR] = $1 } END { m = int((NR + 1) / 2); if (NR % 2) print v[m]; else print (v[m] + v[m + 1]) / 2 }'; }

# A first run of each, not counted, so that neither pays for a cold file cache.
run_once "$stripped/bare_win32_window.exe" >/dev/null
run_once "$stripped/calcbyquor.exe" >/dev/null
: > "$work/bare" 
: > "$work/calc"
for _ in $(seq "$runs"); do
  run_once "$stripped/bare_win32_window.exe" >> "$work/bare"
  run_once "$stripped/calcbyquor.exe" >> "$work/calc"
done
bare_us=$(cut -d' ' -f1 "$work/bare" | median)
calc_us=$(cut -d' ' -f1 "$work/calc" | median)
bare_kib=$(cut -d' ' -f2 "$work/bare" | median)
calc_kib=$(cut -d' ' -f2 "$work/calc" | median)
echo "== under Wine, exec to the shown window, median of $runs runs each, interleaved"
printf '  %-28s %8s ms %8s MiB  %s bytes\n' "bare Win32 window" "$(awk -v v="$bare_us" 'BEGIN { printf "%.1f", v / 1000 }')" \
  "$(awk -v v="$bare_kib" 'BEGIN { printf "%.1f", v / 1024 }')" "$(stat -c %s "$stripped/bare_win32_window.exe")"
printf '  %-28s %8s ms %8s MiB  %s bytes\n' "calcbyquor.exe" "$(awk -v v="$calc_us" 'BEGIN { printf "%.1f", v / 1000 }')" \
  "$(awk -v v="$calc_kib" 'BEGIN { printf "%.1f", v / 1024 }')" "$(stat -c %s "$stripped/calcbyquor.exe")"
awk -v cu="$calc_us" -v bu="$bare_us" -v ck="$calc_kib" -v bk="$bare_kib" 'BEGIN {
  printf "  start-up %.2fx the bare window (aim: at most 1.15x)\n", cu / bu
  printf "  memory   %.2fx the bare window (aim: at most 1.5x)\n", ck / bk
}'
