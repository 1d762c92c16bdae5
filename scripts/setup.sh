#!/usr/bin/env bash
# Installs what Calculator by Quor needs on Debian 12, then stops.
# Usage: scripts/setup.sh [run|test|all|windows]   (default: all)
#   run      packages to build and start the calculator
#   test     also the packages the tests, sanitizers, fuzzers, packaging checks and
#            screenshots use
#   windows  also the Windows cross build's, Wine, and the print server and
#            Ghostscript of its printing test (scripts/windows.sh)
# VERBOSE=1 shows apt-get's output.
set -euo pipefail
source "$(dirname "$0")/common.sh"

what=${1:-all}

run_pkgs=(cmake g++ make qt6-base-dev zlib1g-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev poppler-utils locales
           fonts-dejavu-core clang-14 libclang-rt-14-dev xvfb xauth xdotool xclip imagemagick
           desktop-file-utils appstream dpkg-dev file groff-base)
windows_pkgs=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine cups-daemon cups-client
              ghostscript)

case "$what" in
  run) pkgs=("${run_pkgs[@]}") ;;
  test|all) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  windows) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|all|windows]" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  quiet=-qq
  [ "$verbose" = 1 ] && quiet=""
  $sudo apt-get update $quiet
  if [ "$verbose" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  else
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
else
  step "packages: all ${#pkgs[@]} present"
fi

# The locale test needs a comma-decimal locale, or it proves nothing.
if [ "$what" != run ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  step "generating the de_DE.UTF-8 locale"
  $sudo sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
  $sudo locale-gen >/dev/null
fi
