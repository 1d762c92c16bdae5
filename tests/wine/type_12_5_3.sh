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
wine=/usr/lib/wine/wine64
[ -f "$program" ] || { echo "type_12_5_3: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools type_12_5_3 Xvfb xdotool xclip "$wine" || exit 1
own_scratch
start_own_xvfb "$work" type_12_5_3 || exit 1

# No earlier run's work to offer: Wine gives the program its own LOCALAPPDATA, inside
# the prefix, so the recovery folder there goes first.
rm -rf "${WINEPREFIX:?}/drive_c/users/$(id -un)/AppData/Local/CalcByQuor"
"$wine" "$program" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Calculator by Quor-9\.0$' | head -n 1 || true)
[ -n "$window" ] || { echo "type_12_5_3: the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
# There is no window manager: the window gets the keyboard by hand, once it is mapped.
for _ in $(seq 50); do
  xdotool windowfocus --sync "$window" 2>/dev/null && break
  sleep 0.1
done
sleep 0.5

xdotool type --delay 80 '12+5-3'
sleep 0.8

# Tab goes on to the answer box, which then copies all of its text.
xclip -selection clipboard -i /dev/null >/dev/null 2>&1
xdotool key --clearmodifiers Tab
sleep 0.2
xdotool key --clearmodifiers ctrl+a ctrl+c
sleep 0.4
answer=$(xclip -selection clipboard -o 2>/dev/null || true)

if [ "$answer" != "14.00" ]; then
  echo "type_12_5_3: the answer is '$answer', not '14.00'" >&2
  if command -v import >/dev/null; then
    import -display "$DISPLAY" -window root "${TYPE_SCREENSHOT:-type_12_5_3-failure.png}" 2>/dev/null &&
      echo "type_12_5_3: the screen is in ${TYPE_SCREENSHOT:-type_12_5_3-failure.png}" >&2
  fi
  exit 1
fi
echo "type_12_5_3: typed 12+5-3 into calcbyquor.exe under Wine, read back '14.00'"
