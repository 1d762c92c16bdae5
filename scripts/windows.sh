#!/usr/bin/env bash
# The Windows build: installs the mingw-w64 cross compiler and Wine when missing,
# cross-builds GoogleTest and the project (runtime linked in), runs every test under
# Wine in a fresh Wine prefix, and compares the Windows build's numbers with the Linux
# build's over generated expressions.
# Usage: scripts/windows.sh [--verbose]
# It builds in build-win/ (BUILD_DIR to change), the Linux build it compares with in
# build-win/linux-reference/. JOBS and VERBOSE as for the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

build=${BUILD_DIR:-build-win}
wine=/usr/lib/wine/wine64          # Debian puts no wine64 on PATH
wineserver=/usr/lib/wine/wineserver

bash scripts/setup.sh windows

step "a fresh Wine prefix in $build/wineprefix"
mkdir -p "$build"
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no offer to install .NET or Gecko
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One Wine server for the whole run: one that ends with its last program drops the next
# program starting at that moment ("recvmsg: Connection reset by peer"). Its services
# start here, with no test's output to hold open.
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
# Without a window manager every program waits for one, about 2 s, unless Wine manages
# its windows itself.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
gtest="$PWD/$build/googletest"
if [ ! -f "$gtest/lib/libgtest.a" ]; then
  step "cross-build GoogleTest from /usr/src/googletest"
  quietly "$build/googletest.log" "$CONFIGURE_NOISE|$BUILD_NOISE|^-- (Installing|Up-to-date): " sh -c "
    cmake -S /usr/src/googletest -B '$build/googletest-build' -DCMAKE_TOOLCHAIN_FILE='$toolchain' \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX='$gtest' &&
    cmake --build '$build/googletest-build' -j $JOBS &&
    cmake --install '$build/googletest-build'"
fi

step "configure $build/ for Windows"
quietly "$build/configure.log" "$CONFIGURE_NOISE" \
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCALC_WITH_QT=OFF -DCALC_WITH_TESTS=ON -DCMAKE_PREFIX_PATH="$gtest"
step "cross-build everything ($JOBS jobs)"
quietly "$build/build.log" "$BUILD_NOISE" cmake --build "$build" -j "$JOBS"

step "run the tests under Wine"
# Under load, about one test start in a thousand fails at once (within 0.03 s, before
# the program could print anything, so before any of our code ran); such a test gets a
# second run. A test that fails twice fails the script.
run_ctest "$build" --timeout 300 --repeat until-pass:2

step "calcbyquor.exe: one file, stripped under 5 MB"
"${MINGW_STRIP:-x86_64-w64-mingw32-strip}" -o "$build/calcbyquor-stripped.exe" "$build/windows/calcbyquor.exe"
size=$(stat -c %s "$build/calcbyquor-stripped.exe")
echo "calcbyquor.exe: $size bytes stripped"
[ "$size" -lt $((5 << 20)) ] || { echo "calcbyquor.exe is 5 MB or more" >&2; exit 1; }

step "the Windows program under Wine on Xvfb: 12+5-3 typed, the answer read back"
bash tests/wine/type_12_5_3.sh "$build/windows/calcbyquor.exe"

step "the Windows program under Wine on Xvfb: money typed and pasted, the answers read back"
bash tests/x11/money_rows.sh "$build/windows/calcbyquor.exe"

step "the Windows program under Wine on Xvfb: the tape copied with its totals, cleared and pasted back"
bash tests/x11/tape_out.sh "$build/windows/calcbyquor.exe"

step "the Windows program under Wine on Xvfb: the tape by the keyboard, Clear/Save undone and redone"
bash tests/x11/undo_keys.sh "$build/windows/calcbyquor.exe"

step "the Windows program's Save and Open dialogs under Wine on Xvfb, used with the keyboard"
bash tests/wine/save_and_open.sh "$build/windows/calcbyquor.exe" "$build/tests/wine/window_texts.exe"

step "the Windows program under Wine on Xvfb as a screen reader hears it (WinEvents, oleacc)"
bash tests/wine/screen_reader.sh "$build/windows/calcbyquor.exe" "$build/tests/wine/accessible_names.exe"

step "the window layer's contract over the Win32 back end, under Wine on Xvfb"
bash tests/wine/contract.sh "$build/tests/platform/platform_contract_win32.exe"

step "the Windows program at 96 and 192 DPI under Wine on Xvfb: its size, its texts, 12+5-3"
bash tests/wine/scale.sh "$build/windows/calcbyquor.exe" "$build/tests/wine/text_fit.exe" \
  "$build/tests/platform/platform_contract_win32.exe" "$build/scale"

step "printing through GDI into a file under Wine, read back as text (a private cupsd)"
bash tests/wine/print.sh "$build/tests/store/store_print_win32.exe"

step "the Windows numbers against the Linux build's"
reference="$build/linux-reference"
quietly "$reference/configure.log" "$CONFIGURE_NOISE" \
  cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=OFF -DCALC_WITH_TESTS=ON
quietly "$reference/build.log" "$BUILD_NOISE" \
  cmake --build "$reference" -j "$JOBS" --target calcbyquor-eval number_agreement
numbers="$build/numbers"
mkdir -p "$numbers"
# The Windows evaluator under Wine, given a second start when its first fails before it
# wrote anything (the rare failed start the tests meet too).
windows_eval() {
  local out=$1
  shift
  "$wine" "$build/tools/calcbyquor-eval.exe" "$@" < "$numbers/list.txt" > "$out" 2>/dev/null && return 0
  [ -s "$out" ] && return 1
  echo "calcbyquor-eval.exe did not start under Wine; once more"
  "$wine" "$build/tools/calcbyquor-eval.exe" "$@" < "$numbers/list.txt" > "$out" 2>/dev/null
}
"$reference/tests/tools/number_agreement" expressions > "$numbers/list.txt"
status=0
for angle in degrees radians; do
  option=$([ "$angle" = radians ] && echo --radians || true)
  echo "in $angle:"
  "$reference/tools/calcbyquor-eval" --raw $option < "$numbers/list.txt" > "$numbers/linux-$angle.txt" 2>/dev/null
  windows_eval "$numbers/windows-$angle.txt" --raw $option
  "$reference/tests/tools/number_agreement" compare --$angle "$numbers/list.txt" \
    "$numbers/linux-$angle.txt" "$numbers/windows-$angle.txt" || status=1
  # What a person sees: the results as the window's Floating-14 display shows them.
  "$reference/tools/calcbyquor-eval" --display floating-14 $option < "$numbers/list.txt" \
    > "$numbers/linux-$angle-shown.txt" 2>/dev/null
  windows_eval "$numbers/windows-$angle-shown.txt" --display floating-14 $option
  shown=$(diff "$numbers/linux-$angle-shown.txt" "$numbers/windows-$angle-shown.txt" | grep -c '^<' || true)
  echo "shown in Floating-14: $shown of $(wc -l < "$numbers/list.txt") texts differ"
done
exit $status
