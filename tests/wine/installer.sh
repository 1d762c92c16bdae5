#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh Wine prefix of its own, as a person uses
# it: msiexec /i quietly; the files, the Start-menu shortcut, the .qor file type and the
# entry to remove it are there; the program started from the shortcut's target answers
# 12+5-3 with 14.00; a .qor file opened through its file type (wine start on the file)
# shows its calculation; installing the same version again, and then a newer one
# (made here from the same description with the version raised), leaves one copy; and
# msiexec /x leaves no file, shortcut or registry key of ours behind.
#
# Usage: tests/wine/installer.sh MSI WXS [WINDOW_TEXTS]
#   MSI          the installer scripts/package.sh made (dist/CalcByQuor-VERSION-x64.msi)
#   WXS          its description (BUILD/packaging/calcbyquor.wxs of the Windows build)
#   WINDOW_TEXTS reads a window's controls (default: build-win/tests/wine/window_texts.exe)
# Runs its own Xvfb; needs wine64, wixl, msitools, xvfb, xdotool and xclip.
set -euo pipefail
cd "$(dirname "$0")/../.."

say() { echo "installer: $*" >&2; }
[ $# -ge 2 ] || { say "usage: tests/wine/installer.sh MSI WXS [WINDOW_TEXTS]"; exit 2; }
msi=$(realpath -- "$1")
wxs=$(realpath -- "$2")
texts=$(realpath -- "${3:-${BUILD_DIR:-build-win}/tests/wine/window_texts.exe}")
for f in "$msi" "$wxs" "$texts"; do [ -f "$f" ] || { say "no file $f"; exit 1; }; done
source tests/support/real_program.sh
need_tools installer Xvfb xdotool xclip wixl msiextract msiinfo "$wine" || exit 1
wineserver=/usr/lib/wine/wineserver

own_scratch
finish() {
  "$wineserver" -k >/dev/null 2>&1 || true
  own_scratch_finish
}
trap finish EXIT
fail() {
  say "$*"
  save_screen installer "${INSTALLER_SCREENSHOT:-installer-failure.png}"
  exit 1
}

start_own_xvfb "$work" installer || exit 1
export WINEPREFIX=$work/prefix WINEDEBUG=-all
# No offer to install .NET or Gecko, and no menu entries on this machine's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$WINEPREFIX"
"$wineserver" -p
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

user_home=$WINEPREFIX/drive_c/users/$(id -un)
install_dir=$user_home/AppData/Local/Programs/CalcByQuor
shortcut="$user_home/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Calculator by Quor.lnk"
data_folder=$user_home/AppData/Local/CalcByQuor   # the person's work, not the program's files
version=$(msiinfo export "$msi" Property | awk -F'\t' '$1 == "ProductVersion" { print $2 }' | tr -d '\r')
title="Calculator by Quor-$version"

windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }
msiexec() {
  local status=0
  "$wine" msiexec "$@" >>"$work/msiexec.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/msiexec.log" >&2; fail "msiexec $* ended with $status"; }
}
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
# Every entry of the lists of installed programs that names this one, "key<TAB>version".
installed_entries() {
  local root key
  for root in 'HKCU' 'HKLM'; do
    for key in $("$wine" reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 2>/dev/null |
                 tr -d '\r' | grep -i 'Uninstall\\' || true); do
      "$wine" reg query "$key" /v DisplayName 2>/dev/null | grep -q 'Calculator by Quor' || continue
      printf '%s\t%s\n' "$key" \
        "$("$wine" reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ { print $3 }')"
    done
  done
}
# What we install, as it is now: files, the shortcut, our keys.
inventory() {
  (cd "$WINEPREFIX/drive_c" && find . -ipath '*calcbyquor*' -not -path "./users/$(id -un)/AppData/Local/CalcByQuor*" \
     -not -path "./users/$(id -un)/files/*" | sort)
  for key in 'HKCR\.qor' 'HKCR\CalcByQuor.Calculation' 'HKCU\Software\Quor' \
             'HKCU\Software\Classes\.qor' 'HKCU\Software\Classes\CalcByQuor.Calculation' \
             'HKLM\Software\Classes\.qor' 'HKLM\Software\Classes\CalcByQuor.Calculation' \
             'HKLM\Software\Classes\Wow6432Node\.qor' 'HKLM\Software\Quor'; do
    ! has_key "$key" || echo "key $key"
  done
  installed_entries
}
expect_one_copy() {
  local want=$1 entries
  entries=$(installed_entries)
  [ "$(grep -c . <<<"$entries")" = 1 ] || fail "installed programs list, not one entry: $entries"
  [ "$(cut -f2 <<<"$entries")" = "$want" ] || fail "the installed version is '$(cut -f2 <<<"$entries")', not $want"
  [ "$(ls "$install_dir" | sort | tr '\n' ' ')" = "LICENSE.txt README.txt calcbyquor-eval.exe calcbyquor.exe " ] \
    || fail "the install folder holds: $(ls -A "$install_dir")"
  got=$("$wine" reg query 'HKCU\Software\Quor\CalcByQuor' /v Version 2>/dev/null | tr -d '\r' | awk '/Version/ { print $3 }')
  [ "$got" = "$want" ] || fail "HKCU\\Software\\Quor\\CalcByQuor says version '$got', not $want"
}

before=$(inventory)
[ -z "$before" ] || fail "the fresh prefix has something of ours already: $before"

# --- install ---
msiexec /i "$(windows_path "$msi")" /qn
[ -f "$install_dir/calcbyquor.exe" ] || fail "no $install_dir/calcbyquor.exe after msiexec /i"
[ -f "$shortcut" ] || fail "no Start-menu shortcut at $shortcut"
expect_one_copy "$version"
# The file type as programs see it (HKEY_CLASSES_ROOT: a per-user install writes the
# user's classes there).
[ "$("$wine" reg query 'HKCR\.qor' /ve 2>/dev/null | tr -d '\r' | awk '/REG_SZ/ { print $3 }')" = CalcByQuor.Calculation ] \
  || fail ".qor is not of the type CalcByQuor.Calculation"
open_command=$("$wine" reg query 'HKCR\CalcByQuor.Calculation\shell\open\command' /ve 2>/dev/null | tr -d '\r')
grep -qiF 'AppData\Local\Programs\CalcByQuor\calcbyquor.exe" "%1"' <<<"$open_command" \
  || fail "the .qor file type opens with: $open_command"
has_key 'HKCR\CalcByQuor.Calculation\DefaultIcon' || fail "the .qor file type has no icon"

# --- the program from the shortcut's target ---
# The target's path, as the link keeps it (in single-byte and in UTF-16 text).
link_texts() { strings -n 8 "$shortcut"; strings -e l -n 8 "$shortcut"; }
target=$(link_texts | grep -ioE '[A-Z]:\\.*\\calcbyquor\.exe' | head -n 1 || true)
[ -n "$target" ] || fail "the shortcut names no calcbyquor.exe: $(link_texts | head -n 5)"
target_unix=$("$wine" winepath -u "$target" 2>/dev/null | tr -d '\r')
[ "$(realpath "$target_unix")" = "$(realpath "$install_dir/calcbyquor.exe")" ] \
  || fail "the shortcut's target $target is not the installed program"
start_wine_program "$target_unix" "$title" "$install_dir" || { cat "$work/program.log" >&2; fail "no window from the shortcut's target"; }
sleep 0.5
xdotool type --delay 80 '12+5-3'
sleep 0.8
answer=$(answer_box)
[ "$answer" = "14.00" ] || fail "the installed program answered '$answer' to 12+5-3, not 14.00"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
for _ in $(seq 50); do xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || break; sleep 0.1; done

# --- a .qor file opened through its file type ---
rm -rf "$data_folder"   # nothing for the Restore question to offer
mkdir -p "$user_home/files"
printf 'Calculator by Quor 1\r\n\r\n7\r\n+8\r\n-1=14.00\r\nSaved: 1/1/2027 9:00 AM\r\n\r\n' > "$user_home/files/sum.qor"
(cd "$user_home/files" && "$wine" start /unix "$user_home/files/sum.qor") >>"$work/program.log" 2>&1
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title//./\\.}\$" | head -n 1 || true)
[ -n "$window" ] || { cat "$work/program.log" >&2; fail "wine start on a .qor file opened no window"; }
sheet=""
for _ in $(seq 50); do
  sheet=$("$wine" "$texts" "$title" 2>/dev/null | tr -d '\r' | awk -F'\t' '$1 == "Edit" { print $2 }' | sort | tr '\n' ' ')
  [ "$sheet" = "+8 -1 14.00 7 " ] && break
  sleep 0.1
done
[ "$sheet" = "+8 -1 14.00 7 " ] || fail "the .qor opened through its file type shows: '$sheet'"
in_use=$("$wine" "$texts" "$title" 2>/dev/null | tr -d '\r' | awk -F'\t' '$1 == "Static" && $2 ~ /\.qor$/ { print $2 }')
[[ "$in_use" == *'\files\sum.qor' ]] || fail "the file in use is '$in_use'"
# All of it is in its file: Exit asks nothing.
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.3
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do xdotool search --onlyvisible --name "^${title//./\\.}\$" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --onlyvisible --name "^${title//./\\.}\$" >/dev/null 2>&1 || fail "Exit did not end the program"

# --- the same version again, then a newer one: one copy each time ---
msiexec /i "$(windows_path "$msi")" /qn
expect_one_copy "$version"
newer_version=$version.1
mkdir -p "$work/newer"
msiextract -C "$work/newer/extracted" "$msi" >/dev/null
for f in calcbyquor.exe calcbyquor-eval.exe README.txt LICENSE.txt; do
  found=$(find "$work/newer/extracted" -name "$f" | head -n 1)
  [ -n "$found" ] || fail "msiextract found no $f in the installer"
  cp "$found" "$work/newer/"
done
cp windows/calcbyquor.ico "$work/newer/"
sed -e "s/Version=\"$version\"/Version=\"$newer_version\"/" \
    -e "s/<Product Id=\"[^\"]*\"/<Product Id=\"$(cat /proc/sys/kernel/random/uuid)\"/" \
    -e "s/Value=\"$version\"/Value=\"$newer_version\"/" "$wxs" > "$work/newer/calcbyquor.wxs"
(cd "$work/newer" && wixl -a x64 -D Stage=. -o newer.msi calcbyquor.wxs) >"$work/wixl.log" 2>&1 \
  || { cat "$work/wixl.log" >&2; fail "wixl could not make the newer installer"; }
msiexec /i "$(windows_path "$work/newer/newer.msi")" /qn
expect_one_copy "$newer_version"
[ -f "$shortcut" ] || fail "no Start-menu shortcut after the upgrade"

# --- remove ---
msiexec /x "$(windows_path "$work/newer/newer.msi")" /qn
left=$(inventory)
[ -z "$left" ] || fail "msiexec /x left behind:
$left"
[ ! -e "$shortcut" ] || fail "msiexec /x left the shortcut"
echo "installer: $(basename "$msi") installed under Wine, answered 14.00 from its shortcut's target, opened a .qor" \
  "through its file type, reinstalled and upgraded to $newer_version in place, and removed without a trace"
