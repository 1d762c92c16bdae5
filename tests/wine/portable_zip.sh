#!/usr/bin/env bash
# The portable Windows zip: one folder holding the program, the command-line
# evaluator, the README and the licence, the programs stripped; unpacked anywhere, the
# evaluator and the window program (under Wine on Xvfb) answer 12+5-3 with 14.00, and
# a run writes nothing beside them.
#
# Usage: tests/wine/portable_zip.sh ZIP   (dist/CalcByQuor-VERSION-windows-x64.zip)
# Runs its own Xvfb, in the Wine prefix WINEPREFIX (scripts/windows.sh makes one);
# needs wine64, unzip, the mingw-w64 binutils, xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

say() { echo "portable_zip: $*" >&2; }
[ $# -eq 1 ] || { say "usage: tests/wine/portable_zip.sh ZIP"; exit 2; }
zip=$(realpath -- "$1")
[ -f "$zip" ] || { say "no zip at $zip"; exit 1; }
[ -n "${WINEPREFIX:-}" ] || { say "WINEPREFIX is not set (scripts/windows.sh makes a prefix)"; exit 1; }
source tests/support/real_program.sh
nm=${MINGW_NM:-x86_64-w64-mingw32-nm}
need_tools portable_zip Xvfb xdotool xclip unzip "$nm" "$wine" || exit 1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

own_scratch
fail() {
  say "$*"
  save_screen portable_zip "${ZIP_SCREENSHOT:-portable_zip-failure.png}"
  exit 1
}

version=$(basename "$zip" | sed -n 's/^CalcByQuor-\(.*\)-windows-x64\.zip$/\1/p')
[ -n "$version" ] || fail "the zip's name $(basename "$zip") says no version"
folder=CalcByQuor-$version
listing=$(unzip -Z1 "$zip" | sort | tr '\n' ' ')
want="$folder/ $folder/LICENSE.txt $folder/README.txt $folder/calcbyquor-eval.exe $folder/calcbyquor.exe "
[ "$listing" = "$want" ] || fail "the zip holds: $listing"
unzip -q "$zip" -d "$work/unpacked"
here=$work/unpacked/$folder
for program in calcbyquor calcbyquor-eval; do
  [ "$("$nm" "$here/$program.exe" 2>&1)" = "$nm: $here/$program.exe: no symbols" ] || fail "$program.exe is not stripped"
done
grep -q 'Permission is hereby granted' "$here/LICENSE.txt" || fail "LICENSE.txt holds no licence"
[ "$(head -n 1 "$here/README.txt")" = $'# Calculator by Quor\r' ] || fail "README.txt is not the README with Windows line ends"
before=$(cd "$here" && find . | sort)

out=$(cd "$here" && "$wine" ./calcbyquor-eval.exe '12+5-3' 2>&1 | tr -d '\r')
[ "$out" = $'14.00\tFixed-2' ] || fail "calcbyquor-eval.exe from the zip printed '$out'"

start_own_xvfb "$work" portable_zip || exit 1
start_wine_program "$here/calcbyquor.exe" "Calculator by Quor-$version" "$here" \
  || { cat "$work/program.log" >&2; fail "the window of calcbyquor.exe from the zip did not appear"; }
sleep 0.5
xdotool type --delay 80 '12+5-3'
sleep 0.8
answer=$(answer_box)
[ "$answer" = "14.00" ] || fail "calcbyquor.exe from the zip answered '$answer' to 12+5-3, not 14.00"
# Its work goes to the recovery folder in the user's profile, never beside it.
sleep 1.5
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
after=$(cd "$here" && find . | sort)
[ "$before" = "$after" ] || fail "a run wrote beside the programs: $(diff <(echo "$before") <(echo "$after") | grep '^>')"
rm -rf "${WINEPREFIX:?}/drive_c/users/$(id -un)/AppData/Local/CalcByQuor"
echo "portable_zip: $(basename "$zip") holds the four files, stripped; both programs answered 14.00 from it," \
  "and wrote nothing beside themselves"
