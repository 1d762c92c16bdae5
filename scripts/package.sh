#!/usr/bin/env bash
# Builds every package of the program into dist/: the Debian package, the Windows
# installer (an MSI, made with wixl) and the portable Windows zip, and SHA256SUMS of
# the three. Installs what is missing first (scripts/setup.sh package).
# Usage: scripts/package.sh [--verbose]
# It builds folders of its own, build-pkg/ (Linux) and build-pkg-win/ (the Windows
# cross build), optimised as the tested builds and without tests; the packaged
# programs are stripped. LINUX_BUILD_DIR and WINDOWS_BUILD_DIR name builds to package
# instead, as .ci/run does with the builds it has just tested; DIST
# changes the output folder. JOBS and VERBOSE as for the other scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bash scripts/setup.sh package

dist=$(realpath -m -- "${DIST:-dist}")
linux=${LINUX_BUILD_DIR:-build-pkg}
windows=${WINDOWS_BUILD_DIR:-build-pkg-win}

if [ -z "${LINUX_BUILD_DIR:-}" ]; then
  step "configure $linux/ (optimised as the tested builds, the Qt window, no tests)"
  quietly "$linux/configure.log" "$CONFIGURE_NOISE" \
    cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF \
    -DCALC_WITH_BENCH=OFF -DCALC_WITH_FUZZ=OFF -DCALC_SANITIZE=OFF
  step "build the Linux programs ($JOBS jobs)"
  quietly "$linux/build.log" "$BUILD_NOISE" cmake --build "$linux" -j "$JOBS"
fi
if [ -z "${WINDOWS_BUILD_DIR:-}" ]; then
  step "configure $windows/ for Windows (optimised, no tests)"
  quietly "$windows/configure.log" "$CONFIGURE_NOISE" \
    cmake -S . -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=OFF -DCALC_WITH_TESTS=OFF
  step "cross-build the Windows programs ($JOBS jobs)"
  quietly "$windows/build.log" "$BUILD_NOISE" cmake --build "$windows" -j "$JOBS" --target calcbyquor calcbyquor-eval
fi

# The one version, as the build has it from the top CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")
windows_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows/CMakeCache.txt")
[ -n "$version" ] || { echo "$0: no version in $linux/CMakeCache.txt" >&2; exit 1; }
[ "$version" = "$windows_version" ] \
  || { echo "$0: $linux/ is version $version, $windows/ $windows_version: build both from one tree" >&2; exit 1; }

# Only what an earlier run put there goes: DIST may name a folder that holds more.
mkdir -p "$dist"
rm -f -- "$dist"/calcbyquor_*.deb "$dist"/CalcByQuor-*.msi "$dist"/CalcByQuor-*.zip "$dist/SHA256SUMS"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "the Debian package"
quietly "$linux/package-deb.log" '^CPack(Deb)?: ' cpack -G DEB --config "$linux/CPackConfig.cmake" -B "$scratch/deb"
deb=calcbyquor_${version}_$(dpkg --print-architecture).deb
cp "$scratch/deb/$deb" "$dist/"
# A package with an error or a warning, pedantic ones too, is not one to hand out.
lintian --pedantic --tag-display-limit 0 "$dist/$deb" > "$linux/package-lintian.log" 2>&1 || true
if grep -qE '^[EWXP]: ' "$linux/package-lintian.log"; then
  grep -E '^[EWXP]: ' "$linux/package-lintian.log" >&2
  echo "$0: lintian --pedantic finds fault with $dist/$deb" >&2
  exit 1
fi

# What both Windows packages hold: the programs stripped, and the README and the
# licence with the line ends Notepad expects. Every file carries the release's date.
step "the Windows files, stripped"
stage=$scratch/CalcByQuor-$version
mkdir -p "$stage"
strip=${MINGW_STRIP:-x86_64-w64-mingw32-strip}
for built in windows/calcbyquor.exe tools/calcbyquor-eval.exe; do
  [ -f "$windows/$built" ] || { echo "$0: no $windows/$built" >&2; exit 1; }
  "$strip" -o "$stage/$(basename "$built")" "$windows/$built"
done
sed 's/$/\r/' README.md > "$stage/README.txt"
sed 's/$/\r/' LICENSE > "$stage/LICENSE.txt"
release_date=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' \
  "$linux"/packaging/*.metainfo.xml | head -n 1)
[ -n "$release_date" ] || { echo "$0: no release date in the AppStream data of $linux/" >&2; exit 1; }
touch -d "$release_date 00:00:00 UTC" "$stage"/* "$stage"

step "the portable zip"
zip_name=CalcByQuor-$version-windows-x64.zip
(cd "$scratch" && TZ=UTC zip -q -X -r "$zip_name" "CalcByQuor-$version")
cp "$scratch/$zip_name" "$dist/"

step "the Windows installer (wixl)"
msi_name=CalcByQuor-$version-x64.msi
cp windows/calcbyquor.ico "$scratch/calcbyquor.ico"
mkdir -p "$scratch/msi-stage"
cp "$stage"/* "$scratch/calcbyquor.ico" "$scratch/msi-stage/"
wxs=$(realpath -- "$windows/packaging/calcbyquor.wxs")
quietly "$windows/package-msi.log" '^$' \
  sh -c 'cd "$1" && wixl -a x64 -D Stage=. -o "$2" "$3"' sh "$scratch/msi-stage" "$dist/$msi_name" "$wxs"

step "SHA256SUMS"
(cd "$dist" && sha256sum -- "$deb" "$msi_name" "$zip_name" > SHA256SUMS)
for file in "$deb" "$msi_name" "$zip_name"; do
  printf '%s: %s bytes\n' "$dist/$file" "$(stat -c %s "$dist/$file")"
done
