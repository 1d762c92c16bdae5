# What the scripts that drive a real program on an X server of their own share; they
# source it from the top of the tree.
#
# start_own_xvfb FOLDER NAME [SCREEN]
#   Starts Xvfb on a display number that no other server has (Xvfb picks it and writes
#   it to FOLDER/display), waits until it answers, exports DISPLAY and sets xvfb_pid
#   for the caller's clean-up. The server does not reset when its last client leaves,
#   so a program started just after another one ended finds it as it was. On failure it
#   says so with NAME in front, shows the server's log and returns 1.
start_own_xvfb() {
  local folder=$1 name=$2 screen=${3:-1024x768x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$folder/display" ] && break; sleep 0.05; done
  [ -s "$folder/display" ] || { echo "$name: Xvfb did not start" >&2; cat "$folder/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$folder/display")"
}

# need_tools NAME TOOL...
#   Fails, with NAME in front, naming the first TOOL that is not there.
need_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$name: $tool is missing" >&2; return 1; }
  done
}

# own_scratch
#   A scratch folder in $work, and a clean-up at the script's exit that ends the
#   program ($app_pid) and the server ($xvfb_pid) and removes $work and every path the
#   script adds to also_remove.
own_scratch() {
  work=$(mktemp -d)
  xvfb_pid=""
  app_pid=""
  also_remove=()
  trap own_scratch_finish EXIT
}
own_scratch_finish() {
  set +e
  local pid
  for pid in $app_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work" "${also_remove[@]}"
}

# Debian puts no wine64 on PATH.
wine=/usr/lib/wine/wine64

# start_wine_program PROGRAM TITLE [FOLDER]
#   Starts the Windows program under Wine in FOLDER (default: here), with no earlier
#   run's work to offer (Wine gives it a LOCALAPPDATA of its own inside the prefix,
#   whose recovery folder goes first), waits up to 30 s for its window titled TITLE
#   and gives it the keyboard by hand (there is no window manager). Sets app_pid and
#   window; returns 1 when no window came. Its output goes to $work/program.log.
start_wine_program() {
  local program=$1 title=$2 folder=${3:-.} attempt
  # Now and then a start under Wine shows nothing at all (no window, no output; seen on
  # a loaded two-core machine): that start is ended and the program given a second.
  for attempt in 1 2; do
    rm -rf "${WINEPREFIX:?}/drive_c/users/$(id -un)/AppData/Local/CalcByQuor"
    (cd "$folder" && exec "$wine" "$program") >>"$work/program.log" 2>&1 &
    app_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
    [ -n "$window" ] && break
    kill -9 "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    [ "$attempt" = 2 ] || echo "$(basename "$program") showed no window in 30 s under Wine; once more" >&2
  done
  [ -n "$window" ] || return 1
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$window" 2>/dev/null && break
    sleep 0.1
  done
}

# copy_focused
#   The whole text of the box that has the keyboard, through the clipboard. (xclip
#   stays behind to hold what it set: not with this function's output.)
copy_focused() {
  xclip -selection clipboard -i /dev/null >/dev/null 2>&1
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.4
  xclip -selection clipboard -o 2>/dev/null || true
}

# answer_box
#   From the input box, Tab on to the answer box, and its text.
answer_box() {
  xdotool key --clearmodifiers Tab
  sleep 0.2
  copy_focused
}

# save_screen NAME FILE
#   The whole screen into FILE, for a failure, said with NAME in front.
save_screen() {
  command -v import >/dev/null || return 0
  import -display "$DISPLAY" -window root "$2" 2>/dev/null && echo "$1: the screen is in $2" >&2
  return 0
}
