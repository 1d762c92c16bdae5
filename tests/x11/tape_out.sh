#!/usr/bin/env bash
# The tape out of the real program and back in, on a real X server: Display > Running
# Totals turned on from the keyboard (and kept in the settings file), terms typed, Edit >
# Copy Tape (Ctrl+Shift+C) read from the clipboard, the sheet cleared with its Clear
# button, and the tape pasted back into the empty input gives the same answer; a note
# typed on the first term goes along. Then Clear/Save (Ctrl+Enter) and Edit > Undo
# (Ctrl+Z) bring the same tape back.
#
# Usage: tests/x11/tape_out.sh [PROGRAM]   (default: build/shell/calcbyquor)
# A PROGRAM ending in .exe is the Windows program, run under Wine in WINEPREFIX
# (scripts/windows.sh makes one). Runs its own Xvfb; needs xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -f "$program" ] || { echo "tape_out: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools tape_out Xvfb xdotool xclip || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" tape_out || exit 1

title='Calculator by Quor-9.0'
if [[ $program == *.exe ]]; then
  settings="${WINEPREFIX:?}/drive_c/users/$(id -un)/AppData/Roaming/CalcByQuor"
  also_remove+=("$settings")
else
  settings="$work/config/CalcByQuor"
fi
rm -rf "$settings"

start() {
  if [[ $program == *.exe ]]; then
    start_wine_program "$program" "$title" || return 1
  else
    HOME="$work" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
      "$program" >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
    [ -n "$window" ] || return 1
    xdotool windowfocus --sync "$window"
  fi
  sleep 0.5
}
fail() {
  echo "tape_out: $*" >&2
  save_screen tape_out tape_out-failure.png
  tail -n 20 "$work/program.log" >&2 || true
  exit 1
}

start || fail "the window did not appear"
# Alt+D opens the Display menu, R chooses Running Totals.
xdotool key --clearmodifiers --delay 200 alt+d r
sleep 0.5
grep -qx 'running_totals = true' "$settings/settings.ini" 2>/dev/null || fail "the settings file does not hold the choice"
echo "tape_out: Running Totals on, kept in the settings file"

xdotool type --delay 60 '12.50 #lunch+3.99-1+4'
sleep 0.5
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.5
tape=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)
want=$(printf '12.50 #lunch\t12.50\n+3.99\t16.49\n-1\t15.49\n+4\n= 19.49')
[ "$tape" = "$want" ] || fail "Copy Tape gave '$tape', not '$want'"
echo "tape_out: Copy Tape holds the terms, the note, their totals and '= 19.49'"
# The clipboard stays with the program; keep a copy to put back should it lose it.
printf '%s\n' "$tape" >"$work/tape.txt"

# Shift+Tab from the input reaches the Clear button; Space presses it.
xdotool key --clearmodifiers --delay 200 shift+Tab space
sleep 0.5
cleared=$(answer_box)
[ "$cleared" = "0.00" ] || fail "Clear left the answer '$cleared'"
xdotool key --clearmodifiers shift+Tab
sleep 0.2

xclip -selection clipboard -i "$work/tape.txt" >/dev/null 2>&1
sleep 0.3
xdotool key --clearmodifiers ctrl+v
sleep 0.6
got=$(answer_box)
[ "$got" = "19.49" ] || fail "the tape pasted back gives '$got', not 19.49"
xdotool key --clearmodifiers shift+Tab
sleep 0.2
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.5
again=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)
[ "$again" = "$want" ] || fail "the tape pasted back copies as '$again'"
echo "tape_out: pasted back into the empty input, the tape gives the same sheet and 19.49"

xdotool key --clearmodifiers ctrl+Return
sleep 0.6
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.5
stored=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)
[ "$stored" != "$want" ] || fail "Clear/Save (Ctrl+Enter) left the sheet as it was"
xdotool key --clearmodifiers ctrl+z
sleep 0.6
xdotool key --clearmodifiers ctrl+shift+c
sleep 0.5
undone=$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)
[ "$undone" = "$want" ] || fail "Ctrl+Z after Clear/Save gives the tape '$undone', not '$want'"
echo "tape_out: Clear/Save by Ctrl+Enter, undone by Ctrl+Z, gives the same tape back"
