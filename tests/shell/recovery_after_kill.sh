#!/usr/bin/env bash
# The real program under Xvfb, as a person would use it: type 12+5, wait two seconds,
# kill it with SIGKILL, start it again, press Escape at the question (the work stays),
# start it again, answer Yes and read 17.00 back from the result box. With its lock file
# removed, a second program started beside it asks nothing and leaves its work alone.
# Kill it once more, answer No, kill it, and the next start asks nothing. Then a plain
# kill (SIGTERM) and the display going away, each right after typing, leave that typing
# in the recovery file. Scratch XDG_STATE_HOME and HOME folders of its own; an X server
# of its own.
# Usage: recovery_after_kill.sh PROGRAM
# Exits 77 (skipped) when Xvfb, xdotool or xclip is missing.
set -euo pipefail

program=$1
source "$(dirname "$0")/../support/real_program.sh"
need_tools skipped Xvfb xdotool xclip 2>&1 || exit 77

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# An X server of its own.
start_own_xvfb "$scratch" recovery_after_kill || exit 1
xvfb=$xvfb_pid
pids+=("$xvfb")
unset QT_QPA_PLATFORM
export XDG_STATE_HOME="$scratch/state" HOME="$scratch/home"
mkdir -p "$HOME"
state="$XDG_STATE_HOME/CalcByQuor"

fail() {
  echo "FAIL: $*"
  ls -la "$state" 2>/dev/null || true
  echo "-- the program's output:"
  tail -n 40 "$scratch/program.log" 2>/dev/null || true
  exit 1
}

# Sends the program the signal $1 and waits for its end (quietly: bash would say how
# it died).
stop() { { kill "$1" "$app"; wait "$app"; } 2>/dev/null || true; }

# Starts the program; its pid in $app.
start() {
  "$program" >>"$scratch/program.log" 2>&1 &
  app=$!
  pids+=("$app")
}

# The id of the first visible window whose name matches $1, waiting up to 20 seconds.
window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

main_window() { window '^Calculator by Quor' || fail "the main window did not appear"; }

# Answers the Restore question with a key: Return takes the default (Yes), n is No,
# Escape is "not now".
answer() {
  local box
  box=$(window '^Restore$') || fail "the program did not ask to restore"
  xdotool windowfocus --sync "$box"
  xdotool key --delay 100 "$1"
}

# The result box's text: Tab from the input box to it, select all, copy; then back to
# the input box. Reading it also shows that every key typed before has been taken.
result_box() {
  local w got=""
  w=$(main_window)
  xdotool windowfocus --sync "$w"
  printf '' | xclip -selection clipboard
  xdotool key --delay 50 Tab ctrl+a ctrl+c
  for _ in $(seq 100); do
    got=$(xclip -o -selection clipboard 2>/dev/null || true)
    [ -n "$got" ] && break
    sleep 0.05
  done
  xdotool key shift+Tab
  printf '%s' "$got"
}

# 1. Type, wait, kill.
start
w=$(main_window)
xdotool windowfocus --sync "$w"
xdotool type --delay 80 '12+5'
sleep 2
stop -9
ls "$state"/run-*.qor >/dev/null 2>&1 || fail "no recovery file after two seconds"

# 2. Escape at the question keeps the work for the next start.
left=$(ls "$state"/run-*.qor)
start
answer Escape
main_window >/dev/null
[ "$(ls "$state"/run-*.qor 2>/dev/null)" = "$left" ] || fail "the recovery file did not stay after Escape"
echo "Escape: the work stays for the next start"
stop -9

# 3. Start again: Yes puts 12+5 back.
start
answer Return
got=$(result_box)
[ "$got" = "17.00" ] || fail "the result box reads '$got' after Yes, not 17.00"
echo "Yes: the result box reads $got"

# 4. Its lock file removed, the program still holds its work: a second one started
#    beside it asks nothing, and leaves the first one's files alone.
first=$app
work=$(ls "$state"/run-*.qor)
[ "$(printf '%s\n' "$work" | wc -l)" = 1 ] || fail "not one recovery file after Yes: $work"
# The restored work is written again within a second of the Yes (the timer): wait
# until the file has settled, or that catching up would look like the second start's.
before=$(cat "$work")
for _ in $(seq 30); do
  sleep 0.2
  now=$(cat "$work" 2>/dev/null || true)
  [ "$now" = "$before" ] && [ "$(stat -c %Y "$work")" -lt "$(date +%s)" ] && break
  before=$now
done
rm -f "${work%.qor}.lock"
start
mains() { xdotool search --onlyvisible --name '^Calculator by Quor' 2>/dev/null | wc -l; }
for _ in $(seq 200); do
  xdotool search --onlyvisible --name '^Restore$' >/dev/null 2>&1 && fail "the second start offered the living program's work"
  [ "$(mains)" -ge 2 ] && break
  sleep 0.1
done
[ "$(mains)" -ge 2 ] || fail "the second program's window did not appear"
[ -f "$work" ] && [ "$(cat "$work")" = "$before" ] || fail "the second start touched the living program's recovery file"
echo "lock file removed: a second start leaves the living program's work alone"
stop -9
app=$first
stop -9

# 5. The restored work is this run's own now, so it is offered again, its lock file gone
#    or not; No removes it.
start
answer n
main_window >/dev/null
sleep 1
stop -9
if ls "$state"/run-*.qor >/dev/null 2>&1; then fail "a recovery file is left after No"; fi

# The recovery file's work, in one line.
recovered() { cat "$state"/run-*.qor 2>/dev/null | tr '\n' ' '; }

# 6. Nothing is asked now: the main window comes up straight away. A plain kill
#    (SIGTERM) ends the program at once, with what was typed just before in the file
#    (on a machine that is not too busy, sooner than the file's own timer).
start
w=$(main_window)
sleep 0.5
if xdotool search --onlyvisible --name '^Restore$' >/dev/null 2>&1; then fail "asked again after No"; fi
echo "No: the next start asks nothing"
xdotool windowfocus --sync "$w"
xdotool type --delay 80 '1+1'
[ "$(result_box)" = "2.00" ] || fail "1+1 did not reach the sheet"
stop -TERM
case "$(recovered)" in
  *"1 +1=2.00 "*) echo "SIGTERM: the file holds the last keystroke" ;;
  *) fail "after SIGTERM the recovery file holds '$(recovered)'" ;;
esac

# 7. The display going away (the desktop session ended under the program) keeps the
#    work too.
start
answer n
w=$(main_window)
xdotool windowfocus --sync "$w"
xdotool type --delay 80 '3+9'
[ "$(result_box)" = "12.00" ] || fail "3+9 did not reach the sheet"
kill -TERM "$xvfb"
wait "$xvfb" 2>/dev/null || true
wait "$app" 2>/dev/null || true
case "$(recovered)" in
  *"3 +9=12.00 "*) echo "display gone: the file holds the last keystroke" ;;
  *) fail "after the display went the recovery file holds '$(recovered)'" ;;
esac
echo "PASS"
