#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file in place and nothing else, the
# desktop's validators accept the desktop entry and the AppStream data, the icons have
# their sizes, the manual pages format without a warning, and the installed evaluator
# runs.
# Usage: check_install.sh BUILD_DIR SCRATCH_DIR APP_ID
set -euo pipefail
build=$1 scratch=$2 id=$3
source "$(dirname "$0")/installed_files.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/opt/calc   # any prefix, not only /usr or /usr/local
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"

diff <(installed_files "$id" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) \
  || fail "the install tree differs from the list (< expected, > installed)"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" > "$scratch/appstream.log" \
  || { cat "$scratch/appstream.log"; fail "appstreamcli validate"; }
for line in "Icon=$id" "Exec=calcbyquor" "GenericName=Calculator" "Categories=Utility;Calculator;" \
            "StartupWMClass=calcbyquor"; do
  grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
done
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$prefix/share/metainfo/$id.metainfo.xml" \
  || fail "the AppStream data does not launch $id.desktop"

for size in 16 32 48 64 128 256; do
  got=$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size} px icon is $got"
done

for page in calcbyquor calcbyquor-eval; do
  warnings=$(zcat "$prefix/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done

out=$("$prefix/bin/calcbyquor-eval" '12+5-3')
[ "$out" = $'14.00\tFixed-2' ] || fail "installed calcbyquor-eval printed '$out'"
echo "install tree of $(installed_files "$id" | wc -l) files checked under $prefix"
