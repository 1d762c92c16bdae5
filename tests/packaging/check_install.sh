#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file in place and nothing else, the
# desktop's validators accept the desktop entry and the AppStream data, the .qor file
# type is known by its name and by its first bytes, the icons have their sizes, the
# manual pages format without a warning, and the installed evaluator runs.
# Usage: check_install.sh BUILD_DIR SCRATCH_DIR APP_ID VERSION
set -euo pipefail
build=$1 scratch=$2 id=$3 version_wanted=$4
source "$(dirname "$0")/installed_files.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/opt/calc   # any prefix, not only /usr or /usr/local
cmake --install "$build" --prefix "$prefix" > "$scratch/install.log"

diff <(installed_files "$id" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) \
  || fail "the install tree differs from the list (< expected, > installed)"

desktop=$prefix/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
metainfo=$prefix/share/metainfo/$id.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" > "$scratch/appstream.log" \
  || { cat "$scratch/appstream.log"; fail "appstreamcli validate"; }
# Nothing but the placeholder desktop id, which stays until the project has a domain.
# AppStream before 1.0 does not know the developer tag with its id, which 1.0 asks for
# in place of developer_name.
allowed="cid-maybe-not-rdns"
appstream_version=$(appstreamcli --version | sed -n 's/^AppStream version: //p')
[ "${appstream_version%%.*}" -ge 1 ] 2>/dev/null || allowed="$allowed|unknown-tag developer"
remarks=$(grep -E '^[EWIP]: ' "$scratch/appstream.log" | grep -vE "^I: $id:[0-9]+: ($allowed)( |\$)" || true)
[ -z "$remarks" ] || { cat "$scratch/appstream.log"; fail "appstreamcli validate --pedantic: $remarks"; }
mime_type=application/x-calcbyquor
for line in "Icon=$id" "Exec=calcbyquor %f" "MimeType=$mime_type;" "GenericName=Calculator" \
            "Categories=Utility;Calculator;" "StartupWMClass=calcbyquor"; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks $line"
done
for part in "<launchable type=\"desktop-id\">$id.desktop</launchable>" "<project_license>MIT</project_license>" \
            "<mediatype>$mime_type</mediatype>" "<binary>calcbyquor</binary>" "<binary>calcbyquor-eval</binary>" \
            '<content_rating type="oars-1.1"/>' '<developer id="'; do
  grep -qF "$part" "$metainfo" || fail "the AppStream data lacks $part"
done
release=$(grep -o '<release [^>]*>' "$metainfo" | head -n 1)
grep -qE "^<release version=\"${version_wanted//./\\.}\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\">\$" <<<"$release" \
  || fail "the AppStream data's newest release is not $version_wanted with its date: '$release'"

# The file type: update-mime-database into a scratch data folder, then the desktop's
# own query (as GNOME answers it, through GIO) on files written here: by the name, and
# by the first bytes of a calculation file saved without the ending.
data=$scratch/data
mkdir -p "$data/mime/packages" "$scratch/files"
cp "$prefix/share/mime/packages/$id.xml" "$data/mime/packages/"
update-mime-database "$data/mime" || fail "update-mime-database"
grep -qF "<icon name=\"$id\"/>" "$data/mime/packages/$id.xml" || fail "the file type names no icon"
printf 'Calculator by Quor 1\n\n12\n+5=17.00\nSaved: 3/5/2024 3:07 PM\n\n' > "$scratch/files/sum.qor"
cp "$scratch/files/sum.qor" "$scratch/files/sum-without-ending"
printf 'some notes\n' > "$scratch/files/notes.txt"
query() {
  XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME="$scratch/no-user-data" XDG_DATA_DIRS="$data:/usr/share" \
    xdg-mime query filetype "$1" 2>/dev/null
}
for file in sum.qor sum-without-ending; do
  got=$(query "$scratch/files/$file")
  [ "$got" = "$mime_type" ] || fail "xdg-mime query filetype $file: '$got', not $mime_type"
done
got=$(query "$scratch/files/notes.txt")
[ "$got" = text/plain ] || fail "xdg-mime query filetype notes.txt: '$got', not text/plain"

# The copyright file is machine-readable and carries the licence.
copyright=$prefix/share/doc/calcbyquor/copyright
head -n 1 "$copyright" | grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable"
grep -qxF ' Permission is hereby granted, free of charge, to any person obtaining a copy' "$copyright" \
  || fail "the copyright file lacks the licence's text"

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
