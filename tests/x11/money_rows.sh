#!/usr/bin/env bash
# The real program on a real X server, as a person adding up money uses it: each row
# is typed or pasted into a fresh window with xdotool and xclip, and the answer is read
# back through the clipboard. Missing operands, the percent sign, digit grouping, the
# till's rounding, a negative zero, the amount forms a bank statement pastes, and
# notes on the terms.
#
# Usage: tests/x11/money_rows.sh [PROGRAM]   (default: build/shell/calcbyquor)
# A PROGRAM ending in .exe is the Windows program, run under Wine in WINEPREFIX
# (scripts/windows.sh makes one). Runs its own Xvfb; needs xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -f "$program" ] || { echo "money_rows: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools money_rows Xvfb xdotool xclip || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" money_rows || exit 1

title='Calculator by Quor-9.0'
start() {
  if [[ $program == *.exe ]]; then
    start_wine_program "$program" "$title" || return 1
  else
    HOME="$work" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb "$program" >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
    [ -n "$window" ] || return 1
    xdotool windowfocus --sync "$window"
  fi
  sleep 0.5
}
stop() {
  kill -9 "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  rm -rf "$work/state"
}

# how (type or paste), the text (\n and \t as line break and tab), the answer.
rows=(
  "type|12.50+3.99+\$4.00|16.49"
  "type|200*10%|2000.00"
  "type|1,234.56+100|1334.56"
  "type|2.675|2.68"
  "type|0*-1|0.00"
  "paste|(45.00)\n10.00|-35.00"
  "paste|12.50-\n10.00|-2.50"
  "paste|2027-01-02\t12.50\n2027-01-03\t3.00|15.50"
  "paste|1.234,56\n2,5|1237.06"
  "type|12.50 #Lunch (2)+3.75 #taxi|16.25"
  "paste|#Trip\n12.50 #lunch\n3.75 #taxi|16.25"
)

status=0
for row in "${rows[@]}"; do
  IFS='|' read -r how text want <<<"$row"
  start || { echo "money_rows: the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
  if [ "$how" = type ]; then
    xdotool type --delay 60 "$text"
  else
    printf '%b' "$text" | xclip -selection clipboard -i >/dev/null 2>&1
    sleep 0.3
    xdotool key --clearmodifiers ctrl+v
  fi
  sleep 0.6
  # A notice about cells left out of a paste does not take the keyboard.
  got=$(answer_box)
  if [ "$got" = "$want" ]; then
    echo "money_rows: $how '$text' gives $got"
  else
    echo "money_rows: $how '$text' gives '$got', not '$want'" >&2
    save_screen money_rows "money_rows-failure-$((status + 1)).png"
    status=$((status + 1))
  fi
  stop
done
exit $((status > 0))
