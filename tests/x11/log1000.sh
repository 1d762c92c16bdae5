#!/usr/bin/env bash
# The real program on a real X server: types log(1000) into the input box with
# xdotool, as a person would, then reads the input box and the answer back through
# the clipboard. The messages that a half-typed log( once raised must neither have
# taken the keyboard nor be left on screen.
#
# Usage: tests/x11/log1000.sh [PROGRAM]   (default: build/shell/calcbyquor)
# Runs its own Xvfb on a free display; needs xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -x "$program" ] || { echo "log1000: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools log1000 Xvfb xdotool xclip || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" log1000 || exit 1

# A home and a state folder of its own: nothing of the person's is read or written,
# and no work left by an earlier run is offered.
HOME="$work" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Calculator by Quor-9\.0$' | head -n 1)
[ -n "$window" ] || { echo "log1000: the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
# There is no window manager: the window gets the keyboard by hand.
xdotool windowfocus --sync "$window"
sleep 0.3

xdotool type --delay 60 'log(1000)'
sleep 0.5

input=$(copy_focused)
answer=$(answer_box)

status=0
if [ "$input" != "log(1000)" ]; then
  echo "log1000: the input box holds '$input', not 'log(1000)'" >&2
  status=1
fi
if [ "$answer" != "3.00" ]; then
  echo "log1000: the answer is '$answer', not '3.00'" >&2
  status=1
fi
for caption in "Natural Log Error" "Base 10 Log Error"; do
  if xdotool search --name "^$caption\$" >/dev/null 2>&1; then
    echo "log1000: a window titled '$caption' is still there" >&2
    status=1
  fi
done
[ "$status" -eq 0 ] || save_screen log1000 "${LOG1000_SCREENSHOT:-log1000-failure.png}"
[ "$status" -eq 0 ] && echo "log1000: typed log(1000), read back 'log(1000)' and '3.00', no message left"
exit "$status"
