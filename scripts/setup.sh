#!/usr/bin/env bash
# Installs what Calculator by Quor needs on Debian 12, then stops.
# Usage: scripts/setup.sh [run|test|all]   (default: all)
#   run   packages to build and start the calculator
#   test  also the packages the tests, sanitizers, fuzzers and screenshots use
set -euo pipefail

what=${1:-all}

run_pkgs=(cmake g++ make qt6-base-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev poppler-utils locales
           fonts-dejavu-core clang-14 libclang-rt-14-dev xvfb xauth xdotool xclip imagemagick)

case "$what" in
  run) pkgs=("${run_pkgs[@]}") ;;
  test|all) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|all]" >&2; exit 2 ;;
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
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The locale test needs a comma-decimal locale, or it proves nothing.
if [ "$what" != run ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $sudo sed -i 's/^# *de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen
  $sudo locale-gen >/dev/null
fi
