#!/usr/bin/env bash
# The Windows program under Wine on a real X server: types 12+5-3 into the input box
# with xdotool, as a person would, and reads the answer back through the clipboard.
#
# Usage: tests/wine/type_12_5_3.sh [PROGRAM]   (default: build-win/windows/calcbyquor.exe)
# Runs its own Xvfb on a free display, in the Wine prefix WINEPREFIX (scripts/windows.sh
# makes one); needs wine64, xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build-win}/windows/calcbyquor.exe}
[ -f "$program" ] || { echo "type_12_5_3: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools type_12_5_3 Xvfb xdotool xclip "$wine" || exit 1
own_scratch
start_own_xvfb "$work" type_12_5_3 || exit 1

start_wine_program "$program" 'Calculator by Quor-9.0' || {
  echo "type_12_5_3: the window did not appear" >&2
  cat "$work/program.log" >&2
  exit 1
}
sleep 0.5

xdotool type --delay 80 '12+5-3'
sleep 0.8

answer=$(answer_box)
if [ "$answer" != "14.00" ]; then
  echo "type_12_5_3: the answer is '$answer', not '14.00'" >&2
  save_screen type_12_5_3 "${TYPE_SCREENSHOT:-type_12_5_3-failure.png}"
  exit 1
fi
echo "type_12_5_3: typed 12+5-3 into calcbyquor.exe under Wine, read back '14.00'"
