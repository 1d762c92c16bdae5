#!/usr/bin/env bash
# GDI printing through the Win32 back end into a file, read back as text, under Wine
# on an Xvfb of its own: a private cupsd (its own configuration, listening only on a
# socket in a scratch folder) holds one PostScript queue, which Wine finds through
# CUPS_SERVER. StartDoc's output file gets the PostScript Wine's driver writes for that
# printer, so no job ever reaches the queue; Ghostscript reads the text back.
#
# Usage: tests/wine/print.sh [PROGRAM]   (default: build-win/tests/store/store_print_win32.exe)
# In the Wine prefix WINEPREFIX (scripts/windows.sh makes one); needs cupsd and lpadmin
# (cups-daemon, cups-client), gs (ghostscript) and Xvfb. The scratch folder is
# print/ beside the program's build folder, made afresh.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build-win}/tests/store/store_print_win32.exe}
[ -f "$program" ] || { echo "print: no program at $program" >&2; exit 1; }
source tests/support/real_program.sh
need_tools print Xvfb cupsd lpadmin gs "$wine" || exit 1

work="$PWD/$(dirname "$program")/print"
rm -rf "$work"
mkdir -p "$work"/{cups,cache,spool,state,tmp,log,files}
chmod 700 "$work"
xvfb_pid=""
cupsd_pid=""
finish() {
  set +e
  for pid in $cupsd_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
}
trap finish EXIT

start_own_xvfb "$work/log" print || exit 1

cat >"$work/cups-files.conf" <<CONF
ServerRoot $work/cups
StateDir $work/state
CacheDir $work/cache
RequestRoot $work/spool
TempDir $work/tmp
DataDir /usr/share/cups
ServerBin /usr/lib/cups
AccessLog $work/log/access_log
ErrorLog $work/log/error_log
PageLog $work/log/page_log
FileDevice Yes
SystemGroup $(id -gn)
CONF
# Anyone who reaches the socket may do anything: only this run does.
cat >"$work/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cupsd -f -c "$work/cupsd.conf" -s "$work/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$work/cups.sock"

for _ in $(seq 100); do [ -S "$CUPS_SERVER" ] && break; sleep 0.05; done
[ -S "$CUPS_SERVER" ] || { echo "print: cupsd did not start" >&2; cat "$work/log/cupsd.out" >&2; exit 1; }

# A plain PostScript printer; its device is never written to.
printer=CalcTestPS
lpadmin -p "$printer" -E -v file:/dev/null -P tests/wine/plain_postscript.ppd >"$work/log/lpadmin.log" 2>&1 || {
  cat "$work/log/lpadmin.log" "$work/log/error_log" >&2
  echo "print: lpadmin could not add the printer" >&2
  exit 1
}

CALC_TEST_PRINTER="$printer" PRINT_FOLDER="$work/files" GHOSTSCRIPT="$(command -v gs)" \
  timeout 300 "$wine" "$program" >"$work/log/test.log" 2>&1 || {
  cat "$work/log/test.log"
  echo "print: printing through GDI failed (its files are in $work)" >&2
  exit 1
}
grep -E '^\[  PASSED  \]' "$work/log/test.log" | sed 's/^/print: /'
