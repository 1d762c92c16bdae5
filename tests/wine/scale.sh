#!/usr/bin/env bash
# The Windows program at 96 and at 192 DPI (Wine's own setting, LogPixels), under Wine
# on an Xvfb of its own:
#   - text_fit.exe lays the calculator's window out on the Win32 back end and measures
#     it from inside: the window is 300 pixels wide times the scale, and every text of
#     every control fits in it at start, in each display and angle mode, with the
#     variables shown and with terms popped;
#   - the program itself: its X window is 300 pixels wide at 96 DPI and 600 at 192, the
#     screenshot of it at 192 is twice as wide as at 96 (both kept for the eye), and
#     12+5-3 typed into it reads back 14.00;
#   - the window layer's contract suite over the Win32 back end at 192 DPI, on a screen
#     as large as a 200% monitor's: every rectangle the callers set reads back as set.
#
# Usage: tests/wine/scale.sh [PROGRAM [TEXT_FIT [CONTRACT [SCREENSHOT_FOLDER]]]]
#   (defaults: build-win/windows/calcbyquor.exe, build-win/tests/wine/text_fit.exe,
#   build-win/tests/platform/platform_contract_win32.exe, build-win/scale).
# 96 DPI runs in the Wine prefix WINEPREFIX (scripts/windows.sh makes one); 192 in a
# copy of it beside it, removed at the end, so that every other test keeps 96.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${BUILD_DIR:-build-win}
program=${1:-$build/windows/calcbyquor.exe}
text_fit=${2:-$build/tests/wine/text_fit.exe}
contract=${3:-$build/tests/platform/platform_contract_win32.exe}
shots=${4:-$build/scale}
for f in "$program" "$text_fit" "$contract"; do
  [ -f "$f" ] || { echo "scale: no program at $f" >&2; exit 1; }
done
[ -d "${WINEPREFIX:-}" ] || { echo "scale: WINEPREFIX is no Wine prefix" >&2; exit 1; }
source tests/support/real_program.sh
need_tools scale Xvfb xdotool xclip import identify "$wine" || exit 1
own_scratch
start_own_xvfb "$work" scale 1280x1024x24 || exit 1
mkdir -p "$shots"

base_prefix=$WINEPREFIX
scaled_prefix="$base_prefix-192"
wineserver=/usr/lib/wine/wineserver
scaled_server=""
finish() {
  # The copy's own Wine server, which scripts/windows.sh's clean-up does not know.
  [ -z "$scaled_server" ] || WINEPREFIX="$scaled_prefix" "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scaled_prefix"  # some 700 MB
  own_scratch_finish
}
trap finish EXIT

# The 192 DPI prefix: a copy of the fresh one (much quicker than a wineboot), told its
# screen has 192 pixels an inch. Wine reads that as each program starts.
rm -rf "$scaled_prefix"
cp -a "$base_prefix" "$scaled_prefix"
WINEPREFIX="$scaled_prefix" "$wineserver" -p
scaled_server=1
WINEPREFIX="$scaled_prefix" "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f \
  >/dev/null 2>&1

status=0
declare -A shot_width
for dpi in 96 192; do
  export WINEPREFIX=$base_prefix
  [ "$dpi" = 96 ] || export WINEPREFIX=$scaled_prefix

  if ! timeout 120 "$wine" "$text_fit" "$dpi" >"$work/fit-$dpi.log" 2>&1; then
    sed "s/^/scale: $dpi DPI: /" "$work/fit-$dpi.log" >&2
    status=1
  else
    sed -n "1p;\$p" "$work/fit-$dpi.log" | sed "s/^/scale: $dpi DPI: /"
  fi

  start_wine_program "$program" 'Calculator by Quor-9.0' || {
    echo "scale: $dpi DPI: the window did not appear" >&2
    cat "$work/program.log" >&2
    exit 1
  }
  sleep 0.5
  width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
  want=$((300 * dpi / 96))
  if [ "$width" != "$want" ]; then
    echo "scale: $dpi DPI: the window is $width pixels wide, not $want" >&2
    status=1
  fi
  import -display "$DISPLAY" -window "$window" "$shots/window-$dpi.png"
  shot_width[$dpi]=$(identify -format %w "$shots/window-$dpi.png")

  xdotool type --delay 80 '12+5-3'
  sleep 0.8
  answer=$(answer_box)
  if [ "$answer" != "14.00" ]; then
    echo "scale: $dpi DPI: 12+5-3 reads back '$answer', not '14.00'" >&2
    import -display "$DISPLAY" -window "$window" "$shots/window-$dpi-typed.png"
    status=1
  fi
  echo "scale: $dpi DPI: the window is $width pixels wide; 12+5-3 reads back '$answer'"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
done

if [ "${shot_width[192]}" != $((2 * ${shot_width[96]})) ]; then
  echo "scale: the screenshot at 192 DPI is ${shot_width[192]} pixels wide, at 96 ${shot_width[96]}" >&2
  status=1
fi
echo "scale: screenshots ${shot_width[96]} and ${shot_width[192]} pixels wide, in $shots"

WINEPREFIX=$scaled_prefix bash tests/wine/contract.sh "$contract" 2048x1536x24 | sed 's/^contract:/scale: 192 DPI: contract:/' ||
  status=1
exit $status
