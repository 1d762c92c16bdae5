#!/usr/bin/env bash
# The window layer's contract suite over the Win32 back end, under Wine on an Xvfb of
# its own.
#
# Usage: tests/wine/contract.sh [PROGRAM [SCREEN]]
#   (default: build-win/tests/platform/platform_contract_win32.exe, 1024x768x24)
# In the Wine prefix WINEPREFIX (scripts/windows.sh makes one). A prefix set to a higher
# DPI wants a screen as much larger, as a monitor at that scale has: the system keeps a
# window no larger than the screen.
set -euo pipefail
cd "$(dirname "$0")/../.."

program=${1:-${BUILD_DIR:-build-win}/tests/platform/platform_contract_win32.exe}
[ -f "$program" ] || { echo "contract: no program at $program" >&2; exit 1; }

source tests/support/real_program.sh
own_scratch
start_own_xvfb "$work" contract "${2:-1024x768x24}" || exit 1

timeout 300 "$wine" "$program" >"$work/contract.log" 2>&1 || {
  cat "$work/contract.log"
  echo "contract: the Win32 back end broke its contract" >&2
  exit 1
}
grep -E '^\[  PASSED  \]' "$work/contract.log" | sed 's/^/contract: /'
