#!/usr/bin/env bash
# The Windows program under Wine as a screen reader reads it, as far as Wine's oleacc
# goes (tests/wine/accessible_names.cpp): listens to the program's WinEvents while
# 12+5 is typed and hears the answer change to 17.00, and while asin2 is typed hears
# the notice's alert; then asks every control's accessible object for its name. Wine
# reads the names of the labels and the buttons; the names and descriptions the
# program gives the boxes go to Dynamic Annotation, which Wine takes and drops.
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
"$wine" "$reader" --listen 12 'Calculator by Quor-9.0' >"$work/heard.txt" 2>"$work/listener.log" &
listener=$!
for _ in $(seq 100); do grep -q listening "$work/heard.txt" 2>/dev/null && break; sleep 0.1; done
xdotool type --delay 80 '12+5'
sleep 1
xdotool type --delay 80 '+asin2'
wait "$listener" || true
tr -d '\r' <"$work/heard.txt" >"$work/heard"

"$wine" "$reader" 'Calculator by Quor-9.0' >"$work/names.txt" 2>"$work/reader.log" || {
  echo "screen_reader: accessible_names.exe found no window" >&2
  cat "$work/reader.log" >&2
  exit 1
}
tr -d '\r' <"$work/names.txt" >"$work/names"

status=0
want() {  # CLASS NAME
  if ! awk -F'\t' -v c="$1" -v n="$2" 'tolower($1) == tolower(c) && $2 == n { found = 1 } END { exit !found }' \
      "$work/names"; then
    echo "screen_reader: no $1 named '$2'" >&2
    status=1
  fi
}
want Button 'Clear/Save'
want Button 'Clear'
want Static 'Degrees'
want Static 'Extended-2'  # the mode label of the ERROR that asin2 gives
grep -qx $'value\t17.00' "$work/heard" || { echo "screen_reader: the answer's change to 17.00 was not heard" >&2; status=1; }
grep -q $'^alert\t.*Error' "$work/heard" || { echo "screen_reader: no notice was announced as an alert" >&2; status=1; }
if [ "$status" -ne 0 ]; then
  echo "screen_reader: what was heard:" >&2
  cat "$work/heard" >&2
  echo "screen_reader: what oleacc read:" >&2
  cat "$work/names" >&2
  exit 1
fi
echo "screen_reader: under Wine, heard the answer change to 17.00 and the notice '$(grep -m1 $'^alert' "$work/heard" | cut -f2)' as an alert"
echo "screen_reader: oleacc read the labels' and buttons' names: $(awk -F'\t' '$2 != "" { printf "%s%s", sep, $2; sep = ", " }' "$work/names")"
