#!/usr/bin/env bash
# The contrast a person sees in the real window, on a light desktop palette and on a
# dark one: screenshots of the program under Xvfb, and each text read off them against
# its background (tests/x11/contrast_measure.py, WCAG 2's ratio). The input, a term
# box, the answer, a box marked as not used, a hinted box and a notice each need 4.5:1;
# the focus ring 3:1 against the control it frames and the ground around it, on the
# input and on every control Tab reaches, a button among them.
#
# The dark palette is the "darker" colour scheme of Debian's qt6ct platform theme, as a
# person who picked it in qt6ct has it; the light one is Qt's own.
#
# Usage: tests/x11/contrast.sh [PROGRAM]   (default: build/shell/calcbyquor)
# Needs xvfb, xdotool, xclip, imagemagick, python3 and qt6ct. SHOTS=DIR keeps the
# screenshots there.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -f "$program" ] || { echo "contrast: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools contrast Xvfb xdotool xclip import convert python3 || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
scheme=/usr/share/qt6ct/colors/darker.conf
[ -f "$scheme" ] || { echo "contrast: no $scheme (scripts/setup.sh installs qt6ct)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" contrast || exit 1
measurer=tests/x11/contrast_measure.py
shots=${SHOTS:-$work/shots}
mkdir -p "$shots" "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=$scheme
custom_palette=true
style=Fusion
CONF

title='Calculator by Quor-9.0'
client_height=146  # the sheet with up to three boxes
palette=""
start() {
  local theme=(QT_QPA_PLATFORMTHEME=)
  [ "$palette" = dark ] && theme=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config")
  rm -rf "$work/state"
  env HOME="$work" XDG_STATE_HOME="$work/state" QT_QPA_PLATFORM=xcb "${theme[@]}" "$program" \
    >>"$work/program.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
  [ -n "$window" ] || { echo "contrast: the window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wx=$X wy=$Y ww=$WIDTH
  top=$((Y + HEIGHT - client_height))  # the client area, under the menu bar's rows
}
stop() {
  kill -9 "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}
shot() {
  sleep 0.6
  import -window root "$shots/$palette-$1.png"
  convert "$shots/$palette-$1.png" "$work/$1.ppm"
  echo "$work/$1.ppm"
}
# A box of the column at client row y, less its frame and the ring.
box() { echo "$((wx + 18)) $((top + $1 + 3)) 159 14"; }

results=()
# measure IMAGE < JOBS: each figure, with the palette in front, into results.
measure() {
  local name value about
  python3 "$measurer" "$1" >"$work/measured"
  while read -r name value about; do
    results+=("$palette $name $value $about")
  done <"$work/measured"
}

for palette in light dark; do
  # A plain sheet: two terms, the input, the answer; the keyboard in the input.
  start
  xdotool type --delay 60 '12.50+3.75+5'
  image=$(shot plain)
  measure "$image" <<JOBS
text term $(box 75)
text input $(box 95)
text answer $(box 117)
ring ring-input $((wx + 15)) $((top + 95)) 165 20
JOBS
  ring=$(python3 - "$image" $((wx + 95)) $((top + 95)) <<'PY'
import sys
sys.path.insert(0, "tests/x11")
from contrast_measure import Image
img = Image(sys.argv[1])
print("%d,%d,%d" % img.at(int(sys.argv[2]), int(sys.argv[3])))
PY
)
  # Every control Tab reaches shows the ring.
  for stop_no in 1 2 3 4 5 6; do
    xdotool key --clearmodifiers Tab
    image=$(shot "tab-$stop_no")
    measure "$image" <<<"findring ring-tab-$stop_no $ring $wx $wy $ww $((top + client_height - wy))"
  done
  stop

  # A hinted box (*1.19, which works on the term above only) over an input marked as not
  # used ($4.00): text that is not used marks the rest of the column too.
  start
  xdotool type --delay 60 '12.50+'
  xdotool key --clearmodifiers BackSpace
  xdotool type --delay 60 '*1.19+$4.00'
  image=$(shot marks)
  measure "$image" <<JOBS
text hinted $(box 75)
text marked $(box 95)
JOBS
  stop

  # A notice: a paste that leaves a date out says so without taking the keyboard.
  start
  printf '2027-01-02\t12.50\n' | xclip -selection clipboard -i >/dev/null 2>&1
  sleep 0.3
  xdotool key --clearmodifiers ctrl+v
  sleep 0.6
  notice=$(xdotool search --onlyvisible --name '^Paste$' | head -n 1 || true)
  if [ -z "$notice" ]; then
    results+=("$palette notice 0 (no notice came)")
  else
    eval "$(xdotool getwindowgeometry --shell "$notice")"
    image=$(shot notice)
    # Its text, above the OK button.
    measure "$image" <<<"text notice $((X + 4)) $((Y + 4)) $((WIDTH - 8)) 28"
  fi
  stop
done

status=0
button=0
for line in "${results[@]}"; do
  read -r pal name value about <<<"$line"
  need=4.5
  [[ $name == ring* ]] && need=3
  if python3 -c "import sys; sys.exit(0 if float('$value') >= $need else 1)"; then
    echo "contrast: $pal $name $value:1 ($about)"
  else
    echo "contrast: $pal $name $value:1 is below $need:1 ($about)" >&2
    status=1
  fi
  # A ring that stands in the band right of the column is round a button.
  if [[ $name == ring-tab-* && $about =~ \ at\ ([0-9]+), ]] && [ "${BASH_REMATCH[1]}" -ge $((wx + 187)) ]; then
    button=$((button + 1))
  fi
done
[ "$button" -gt 0 ] || { echo "contrast: Tab reached no button with a ring" >&2; status=1; }
exit $status
