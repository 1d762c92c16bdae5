#!/usr/bin/env bash
# The Windows program under Wine as a screen reader reads it: types 12+ so that a box
# pops and ,5 so that the input is marked, then asks every control's accessible object
# for its name and description through oleacc (tests/wine/accessible_names.cpp).
#
# Usage: tests/wine/screen_reader.sh [PROGRAM [ACCESSIBLE_NAMES]]
#   (defaults: build-win/windows/calcbyquor.exe, build-win/tests/wine/accessible_names.exe)
# Runs its own Xvfb, in the Wine prefix WINEPREFIX (scripts/windows.sh makes one).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build-win}
program=${1:-$build/windows/calcbyquor.exe}
reader=${2:-$build/tests/wine/accessible_names.exe}
for f in "$program" "$reader"; do [ -f "$f" ] || { echo "screen_reader: no $f" >&2; exit 1; }; done
source tests/support/real_program.sh
need_tools screen_reader Xvfb xdotool "$wine" || exit 1
own_scratch
start_own_xvfb "$work" screen_reader || exit 1

start_wine_program "$program" 'Calculator by Quor-9.0' || {
  echo "screen_reader: the window did not appear" >&2
  cat "$work/program.log" >&2
  exit 1
}
sleep 0.5
xdotool type --delay 80 '12+5,5'
sleep 0.8

"$wine" "$reader" 'Calculator by Quor-9.0' >"$work/names.txt" 2>"$work/reader.log" || {
  echo "screen_reader: accessible_names.exe found no window" >&2
  cat "$work/reader.log" >&2
  exit 1
}
tr -d '\r' <"$work/names.txt" >"$work/names"

status=0
want() {  # CLASS NAME [DESCRIPTION-START]
  if ! awk -F'\t' -v c="$1" -v n="$2" -v d="${3:-}" \
      'tolower($1) == tolower(c) && $2 == n && index($3, d) == 1 { found = 1 } END { exit !found }' "$work/names"; then
    echo "screen_reader: no $1 named '$2'${3:+ described as '$3...'}" >&2
    status=1
  fi
}
want Button 'Clear/Save'
want Button 'Clear'
want Static 'Degrees'
want Static 'Fixed-2'
want Edit 'Term 1 of 1'
want Edit 'Input' 'Not used: ",5"'
want Edit 'Answer' 'Part of the calculation was not used'
if [ "$status" -ne 0 ]; then
  echo "screen_reader: what oleacc read:" >&2
  cat "$work/names" >&2
  exit 1
fi
echo "screen_reader: under Wine, oleacc reads every control's name and the marks' texts:"
sed 's/^/  /' "$work/names"
