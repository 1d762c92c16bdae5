#!/usr/bin/env bash
# The Windows program's real Save and Open dialogs under Wine on a real X server, used
# with the keyboard as a person would: a stored calculation and one on the sheet, the
# first Save on the default file (cancelled once, then taken), Save As under a name
# typed into the dialog, the file read on disk, Exit; then a second run opens that file
# through the Open dialog, and the answer comes back through the clipboard.
#
# Usage: tests/wine/save_and_open.sh [PROGRAM [WINDOW_TEXTS]]
#   (defaults: build-win/windows/calcbyquor.exe, build-win/tests/wine/window_texts.exe)
# Runs its own Xvfb on a free display, in the Wine prefix WINEPREFIX (scripts/windows.sh
# makes one; the default file C:\CalcByQuor\Saved.qor is written inside it); needs
# wine64, xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build-win}
program=$(realpath "${1:-$build/windows/calcbyquor.exe}")
texts=$(realpath "${2:-$build/tests/wine/window_texts.exe}")
say() { echo "save_and_open: $*" >&2; }
[ -f "$program" ] || { say "no program at $program"; exit 1; }
[ -f "$texts" ] || { say "no window_texts.exe at $texts"; exit 1; }
source tests/support/real_program.sh
need_tools save_and_open Xvfb xdotool xclip "$wine" || exit 1
[ -n "${WINEPREFIX:-}" ] || { say "WINEPREFIX is not set (scripts/windows.sh makes a prefix)"; exit 1; }
default_folder="$WINEPREFIX/drive_c/CalcByQuor"
if [ -e "$default_folder" ]; then
  say "$default_folder is there already: this test writes the default file, in a prefix of its own"
  exit 1
fi

own_scratch
also_remove+=("$default_folder")

fail() {
  say "$*"
  save_screen save_and_open "${SAVE_OPEN_SCREENSHOT:-save_and_open-failure.png}"
  exit 1
}

start_own_xvfb "$work" save_and_open || exit 1

title='Calculator by Quor-9.0'
# The program starts in a folder of its own: a dialog that falls back on the current
# folder would save there, where it is seen.
mkdir "$work/cwd" "$work/files"
mine_unix="$work/files/mine.qor"
mine="Z:${mine_unix//\//\\}"   # drive Z: is the Unix root

start_program() {
  start_wine_program "$program" "$title" "$work/cwd" || { cat "$work/program.log" >&2; fail "the window did not appear"; }
  await_keyboard "$window"
  sleep 0.4
}

# The controls' texts of the window with this title, one a line: "class<TAB>text".
controls() { "$wine" "$texts" "$1" 2>/dev/null | tr -d '\r'; }

# Waits until the window has the keyboard, as a person waits for it. Wine hands it
# over itself when a dialog opens or closes, but a moment later than the window shows
# or goes, and keys sent before then are lost; with no window manager, a window that
# does not get it soon gets it by hand.
await_keyboard() {
  for i in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    [ "$i" = 20 ] && xdotool windowfocus "$1" 2>/dev/null
    sleep 0.1
  done
  fail "the window '$(xdotool getwindowname "$1" 2>/dev/null)' did not get the keyboard"
}

# Waits until a dialog with this title is there and has the keyboard.
await_dialog() {
  local found=""
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "the window '$1' is not there"
  await_keyboard "$found"
}

# Waits until the dialog with this title has gone and the main window has the keyboard.
await_gone() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && fail "the window '$1' is still there"
  await_keyboard "$window"
}

await_file() {
  for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done
  fail "no file $1"
}

# The file in use, as the bar under the menus shows it.
file_in_use() { controls "$title" | awk -F'\t' '$1 == "Static" && $2 ~ /\.qor$/ { print $2 }'; }

# --- the first run: a stored calculation, one on the sheet, Save and Save As ---
start_program
# 7*6 stored with Clear/Save (two Tabs from the input), then 12+5-3 typed over the
# 42.00 it leaves in the input (Wine's edit boxes take no Ctrl+A).
xdotool type --delay 60 '7*6'
xdotool key --clearmodifiers Tab Tab space
sleep 0.3
xdotool key --clearmodifiers End shift+Home
xdotool type --delay 60 '12+5-3'
sleep 0.3

# The first Save asks for a name: the default file, offered in its own folder although
# that folder is still to be made. Cancel leaves nothing behind.
xdotool key --clearmodifiers ctrl+s
await_dialog 'Save File As'
offered=$(controls 'Save File As')
grep -qx $'ComboBox\tCalcByQuor' <<<"$offered" || fail "the Save dialog is not in CalcByQuor: $(grep -m1 ComboBox <<<"$offered")"
grep -qx $'Edit\tSaved.qor' <<<"$offered" || fail "the Save dialog does not offer Saved.qor"
xdotool key Escape
await_gone 'Save File As'
# The dialog's window goes a moment before the call that showed it returns.
for _ in $(seq 50); do [ -e "$default_folder" ] || break; sleep 0.1; done
[ ! -e "$default_folder" ] || fail "the cancelled Save left $default_folder behind"
# Enter takes the name offered.
xdotool key --clearmodifiers ctrl+s
await_dialog 'Save File As'
xdotool key Return
await_gone 'Save File As'
await_file "$default_folder/Saved.qor"
[ "$(file_in_use)" = 'C:\CalcByQuor\Saved.qor' ] || fail "the file in use is '$(file_in_use)', not C:\\CalcByQuor\\Saved.qor"

# Save As under a name typed over the one offered (it is selected).
xdotool key --clearmodifiers ctrl+shift+s
await_dialog 'Save File As'
xdotool type --delay 20 "$mine"
xdotool key Return
await_gone 'Save File As'
await_file "$mine_unix"
[ "$(file_in_use)" = "$mine" ] || fail "the file in use is '$(file_in_use)', not $mine"
leftovers=$(ls -A "$work/cwd")
[ -z "$leftovers" ] || fail "a file was saved in the program's current folder: $leftovers"

# What the file holds, the dates of the saves left out.
expected=$'Calculator by Quor 2\n\n7*6=42.00\n\n12\n+5\n-3=14.00'
held=$(grep -v '^Saved: ' "$mine_unix")
[ "$held" = "$expected" ] || fail "$mine_unix holds:
$(cat "$mine_unix")"
cmp -s "$mine_unix" "$default_folder/Saved.qor" ||
  [ "$(grep -v '^Saved: ' "$default_folder/Saved.qor")" = "$expected" ] ||
  fail "Saved.qor and mine.qor hold different calculations"

# Everything is saved: Exit asks nothing and the program ends.
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  xdotool search --name '^Reminder$' >/dev/null 2>&1 && fail "Exit asked to save work that was saved"
  fail "the program did not end on Exit"
fi
wait "$app_pid" 2>/dev/null || true
app_pid=""

# --- the second run: Open through the dialog ---
start_program
xdotool key --clearmodifiers ctrl+o
await_dialog 'Open File'
xdotool type --delay 20 "$mine"
xdotool key Return
await_gone 'Open File'
for _ in $(seq 50); do [ "$(file_in_use)" = "$mine" ] && break; sleep 0.1; done
[ "$(file_in_use)" = "$mine" ] || fail "the file in use after Open is '$(file_in_use)', not $mine"
# The sheet as saved: the terms in boxes, the last one back in the input.
sheet=$(controls "$title" | awk -F'\t' '$1 == "Edit" { print $2 }' | sort | tr '\n' ' ')
[ "$sheet" = "+5 -3 12 14.00 " ] || fail "the sheet after Open holds: $sheet"

answer=$(answer_box)
[ "$answer" = "14.00" ] || fail "the answer after Open is '$answer', not '14.00'"

echo "save_and_open: saved C:\\CalcByQuor\\Saved.qor and $mine through the Save dialog, opened it again" \
  "through the Open dialog, read back '14.00'"
