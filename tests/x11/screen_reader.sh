#!/usr/bin/env bash
# The real program as a screen reader hears it, through AT-SPI on a real X server: a
# D-Bus session of its own with the accessibility bus, the program with Qt's bridge
# on, and tests/x11/screen_reader.py as the client (names, the answer's change as an
# event, a mark's text, a notice's alert).
#
# Usage: tests/x11/screen_reader.sh [PROGRAM]   (default: build/shell/calcbyquor)
# Needs xvfb, xdotool, dbus-run-session, at-spi2-core and python3 with gi's Atspi.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build}/shell/calcbyquor}
[ -x "$program" ] || { echo "screen_reader: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools screen_reader Xvfb xdotool dbus-run-session python3 || { echo "(scripts/setup.sh installs them)" >&2; exit 1; }
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "screen_reader: $launcher is missing (at-spi2-core)" >&2; exit 1; }
# Debian's own python3, where its gi and Atspi are (another python3 may come first on PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null \
  || { echo "screen_reader: python3's Atspi is missing (gir1.2-atspi-2.0)" >&2; exit 1; }
own_scratch
start_own_xvfb "$work" screen_reader || exit 1

# Inside the session: the accessibility bus, then the program (a home and a state
# folder of its own, so that no earlier work is offered), then the client.
status=0
HOME="$work" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work" dbus-run-session -- bash -c '
  set -u
  python=$4
  "$1" --launch-immediately >"$2/bus.log" 2>&1 &
  bus=$!
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 "$3" >"$2/program.log" 2>&1 &
  app=$!
  timeout 20 xdotool search --sync --name "^Calculator by Quor-9\.0\$" >/dev/null
  status=0
  timeout 60 "$python" tests/x11/screen_reader.py || status=$?
  kill $app $bus 2>/dev/null
  wait $app $bus 2>/dev/null
  exit $status
' screen_reader "$launcher" "$work" "$program" "$python" || status=$?
if [ "$status" -ne 0 ]; then
  echo "screen_reader: the program said:" >&2
  cat "$work/program.log" >&2 || true
fi
exit "$status"
