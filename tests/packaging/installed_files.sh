# Sourced by the install and package checks: what an install holds, relative to its
# prefix, given the program's desktop id.
installed_files() {
  local id=$1
  printf '%s\n' \
    bin/calcbyquor \
    bin/calcbyquor-eval \
    "share/applications/$id.desktop" \
    "share/metainfo/$id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$id.svg" \
    "share/mime/packages/$id.xml" \
    share/doc/calcbyquor/copyright \
    share/doc/calcbyquor/changelog.gz \
    share/man/man1/calcbyquor.1.gz \
    share/man/man1/calcbyquor-eval.1.gz
  for size in 16 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/$id.png"
  done
}

# The width and height of a PNG file, from its header.
png_size() {
  local w h
  w=$(od -An -tu4 --endian=big -j16 -N4 "$1" | tr -d ' ')
  h=$(od -An -tu4 --endian=big -j20 -N4 "$1" | tr -d ' ')
  echo "${w}x${h}"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
