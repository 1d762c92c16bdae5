#!/usr/bin/env bash
# The Debian package: cpack makes it from the build tree (nothing is rebuilt), it names
# the libraries the programs need, it holds the install tree under /usr, and the
# evaluator runs from a scratch root that dpkg -x unpacked it into.
# Usage: check_package.sh BUILD_DIR SCRATCH_DIR APP_ID VERSION
set -euo pipefail
build=$1 scratch=$2 id=$3 version=$4
source "$(dirname "$0")/installed_files.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" > "$scratch/cpack.log" \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$scratch/out/calcbyquor_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch/out")"

[ "$(dpkg-deb -f "$deb" Package)" = calcbyquor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -Fqx "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$scratch/root"
diff <(installed_files "$id" | sed 's|^|usr/|' | sort) <(cd "$scratch/root" && find . -type f -printf '%P\n' | sort) \
  || fail "the package's files differ from the install list (< expected, > packaged)"

out=$("$scratch/root/usr/bin/calcbyquor-eval" '12+5-3' '-5+3')
[ "$out" = $'14.00\tFixed-2\n-2.00\tFixed-2' ] || fail "packaged calcbyquor-eval printed '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$scratch/root/usr/bin/calcbyquor" --version)
[ "$out" = "calcbyquor $version" ] || fail "packaged calcbyquor --version printed '$out'"
echo "$(basename "$deb"): Depends: $depends"
