#!/usr/bin/env bash
# The Windows build: installs the mingw-w64 cross compiler and Wine when missing,
# cross-builds GoogleTest and the project (static runtime), runs every test under Wine
# in a fresh Wine prefix, and compares the Windows build's numbers with the Linux
# build's over generated expressions.
#   BUILD_DIR    the cross build's folder (default build-win)
#   JOBS         compilers and tests run at once (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build-win}
jobs=${JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
wine=/usr/lib/wine/wine64     # Debian puts no wine64 on PATH

# ---- packages
bash scripts/setup.sh test
pkgs=(g++-mingw-w64-x86-64-posix wine wine64 fonts-wine)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ---- a fresh Wine prefix, all of it inside the build folder
mkdir -p "$build"
export WINEPREFIX="$PWD/$build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="   # no offer to install .NET or Gecko
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# One Wine server for the whole run: one that ends when its last program ends drops
# the next program starting at that moment ("recvmsg: Connection reset by peer").
wineserver=/usr/lib/wine/wineserver
"$wineserver" -p
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT
"$wine" wineboot -i >/dev/null 2>&1
# Without a window manager every program waits for one, about 2 s, unless Wine manages
# its windows itself.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

# ---- GoogleTest for Windows, from Debian's sources
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"
gtest="$PWD/$build/googletest"
if [ ! -f "$gtest/lib/libgtest.a" ]; then
  cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

# ---- the project for Windows, and its tests under Wine
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCALC_WITH_QT=OFF -DCMAKE_PREFIX_PATH="$gtest" >/dev/null
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300

# ---- the same numbers as the Linux build
echo "== numbers: Windows against Linux"
reference="$build/linux-reference"
cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=OFF >/dev/null
cmake --build "$reference" -j "$jobs" --target calcbyquor-eval number_agreement >/dev/null
numbers="$build/numbers"
mkdir -p "$numbers"
"$reference/tests/tools/number_agreement" expressions > "$numbers/list.txt"
status=0
for angle in degrees radians; do
  option=$([ "$angle" = radians ] && echo --radians || true)
  "$reference/tools/calcbyquor-eval" --raw $option < "$numbers/list.txt" > "$numbers/linux-$angle.txt" 2>/dev/null
  "$wine" "$build/tools/calcbyquor-eval.exe" --raw $option < "$numbers/list.txt" \
    > "$numbers/windows-$angle.txt" 2>/dev/null
  echo "-- $angle"
  "$reference/tests/tools/number_agreement" compare --$angle "$numbers/list.txt" \
    "$numbers/linux-$angle.txt" "$numbers/windows-$angle.txt" || status=1
  # What a person sees: the results as the window's Floating-14 display shows them.
  "$reference/tools/calcbyquor-eval" --display floating-14 $option < "$numbers/list.txt" \
    > "$numbers/linux-$angle-shown.txt" 2>/dev/null
  "$wine" "$build/tools/calcbyquor-eval.exe" --display floating-14 $option < "$numbers/list.txt" \
    > "$numbers/windows-$angle-shown.txt" 2>/dev/null
  shown=$(diff "$numbers/linux-$angle-shown.txt" "$numbers/windows-$angle-shown.txt" | grep -c '^<' || true)
  echo "displayed in Floating-14: $shown of $(wc -l < "$numbers/list.txt") texts differ"
done
exit $status
