#!/usr/bin/env bash
# Installs what Calculator by Quor needs on Debian 12, then stops.
# Usage: scripts/setup.sh [run|test|all|windows|package]   (default: all)
#   run      packages to build and start the calculator
#   test     also the packages the tests, sanitizers, fuzzers, packaging checks (lintian,
#            the file type's tools) and screenshots use
#   windows  also the Windows cross build's, Wine, and the print server and
#            Ghostscript of its printing test (scripts/windows.sh)
#   package  also the Windows installer's maker and reader, wixl and msitools
#            (scripts/package.sh)
# VERBOSE=1 shows apt-get's output. While another package manager holds the package
# lock, it waits up to APT_LOCK_WAIT seconds (default 300) and says so.
set -euo pipefail
source "$(dirname "$0")/common.sh"

what=${1:-all}

run_pkgs=(cmake g++ make qt6-base-dev zlib1g-dev)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev poppler-utils locales
           fonts-dejavu-core clang-14 libclang-rt-14-dev xvfb xauth xdotool xclip imagemagick qt6ct
           desktop-file-utils appstream dpkg-dev file groff-base lintian shared-mime-info xdg-utils
           libglib2.0-bin at-spi2-core dbus-x11 python3-pyatspi gir1.2-atspi-2.0)
windows_pkgs=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 fonts-wine cups-daemon cups-client
              ghostscript)
package_pkgs=(msitools wixl)

case "$what" in
  run) pkgs=("${run_pkgs[@]}") ;;
  test|all) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  windows) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}") ;;
  package) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" "${windows_pkgs[@]}" "${package_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|all|windows|package]" >&2; exit 2 ;;
esac

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# apt-get gives up at once when another package manager holds one of its locks: the
# package lists' while an update runs, dpkg's while packages go in. apt's own
# DPkg::Lock::Timeout covers dpkg's only, not the lists lock of apt-get update, and
# waits without a word under -qq. So a call that failed for a lock is tried again,
# until APT_LOCK_WAIT seconds have passed since the first wait, and the wait is said
# once. A lock is taken before anything is done, so trying again is safe.
lock_wait=${APT_LOCK_WAIT:-300}
if [ "$lock_wait" -eq 60 ]; then
  lock_wait_text="1 minute"
elif [ "$lock_wait" -gt 60 ] && [ $((lock_wait % 60)) -eq 0 ]; then
  lock_wait_text="$((lock_wait / 60)) minutes"
else
  lock_wait_text="$lock_wait seconds"
fi
waiting_since=""
apt_get() {
  local err status holder
  err=$(mktemp)
  while :; do
    status=0
    $sudo apt-get "$@" 2>"$err" || status=$?
    if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock' "$err"; then
      break
    fi
    if [ -z "$waiting_since" ]; then
      waiting_since=$SECONDS
      holder=$(sed -nE 's/.*held by process ([0-9]+) \(([^)]*)\).*/: \2, process \1/p' "$err" | head -n 1)
      step "waiting for another package manager to finish${holder} (at most $lock_wait_text)"
    fi
    if [ $((SECONDS - waiting_since)) -ge "$lock_wait" ]; then
      echo "$0: another package manager still holds the package lock after $lock_wait_text; try again once it is done" >&2
      break
    fi
    sleep 1
  done
  cat "$err" >&2
  rm -f "$err"
  return "$status"
}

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
  apt_get update $quiet
  if [ "$verbose" = 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends "${missing[@]}"
  else
    DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
