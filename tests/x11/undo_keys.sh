#!/usr/bin/env bash
# The real program on a real X server, driven by the keyboard alone: terms typed and
# popped with Enter, Ctrl+Enter (Clear/Save) stores them, Ctrl+Z takes that back, and
# the terms are read back box by box (Up walks the column) through the clipboard; then
# Ctrl+Y stores them again.
#
# Usage: tests/x11/undo_keys.sh [PROGRAM]   (default: build/shell/calcbyquor)
# A PROGRAM ending in .exe is the Windows program, run under Wine in WINEPREFIX
# (scripts/windows.sh makes one). Runs its own Xvfb; needs xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -f "$program" ] || { echo "undo_keys: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools undo_keys Xvfb xdotool xclip || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" undo_keys || exit 1

title='Calculator by Quor-9.0'
if [[ $program == *.exe ]]; then
  start_wine_program "$program" "$title" || exit 1
else
  HOME="$work" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb "$program" >>"$work/program.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
  [ -n "$window" ] || { echo "undo_keys: the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
fi
sleep 0.5

status=0
expect() {  # what, got, wanted
  if [ "$2" = "$3" ]; then
    echo "undo_keys: $1: '$2'"
  else
    echo "undo_keys: $1: '$2', not '$3'" >&2
    save_screen undo_keys "undo_keys-failure-$((status + 1)).png"
    status=$((status + 1))
  fi
}

xdotool type --delay 60 "12.50"
xdotool key --clearmodifiers Return
xdotool type --delay 60 "3.99"
xdotool key --clearmodifiers Return
xdotool type --delay 60 "4"
sleep 0.3
xdotool key --clearmodifiers ctrl+Return
sleep 0.5
expect "after Clear/Save the input carries" "$(copy_focused)" "20.49"
xdotool key --clearmodifiers ctrl+z
sleep 0.5
expect "Ctrl+Z gives back the input" "$(copy_focused)" "+4"
xdotool key --clearmodifiers Up
sleep 0.2
expect "the newest box" "$(copy_focused)" "+3.99"
xdotool key --clearmodifiers Up
sleep 0.2
expect "the oldest box" "$(copy_focused)" "12.50"
xdotool key --clearmodifiers Down Down ctrl+y
sleep 0.5
expect "Ctrl+Y stores them again" "$(copy_focused)" "20.49"

kill -9 "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
exit $((status > 0))
