#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it. With no display it
# says so and starts the command-line evaluator on this terminal instead.
# Usage: scripts/run.sh [--verbose] [CALCBYQUOR-ARGUMENT ...]
# It builds in build-run/ (BUILD_DIR to change), a folder of its own, so that it and
# scripts/test.sh never undo each other's settings. VERBOSE=1 or --verbose shows the
# installer's and the build's whole output.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
if [ "${1:-}" = --verbose ]; then shift; fi

bash scripts/setup.sh run

build=${BUILD_DIR:-build-run}
step "configure $build/ (RelWithDebInfo, the Qt window, no tests)"
quietly "$build/configure.log" "$CONFIGURE_NOISE" \
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=OFF \
  -DCALC_WITH_BENCH=OFF -DCALC_WITH_FUZZ=OFF -DCALC_SANITIZE=OFF
step "build calcbyquor and calcbyquor-eval"
quietly "$build/build.log" "$BUILD_NOISE" \
  cmake --build "$build" -j "$JOBS" --target calcbyquor calcbyquor-eval

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting the command-line evaluator."
  echo "Type an expression per line, for example 12+5-3; end with Ctrl+D."
  exec "$build/tools/calcbyquor-eval"
fi
step "start $build/shell/calcbyquor"
exec "$build/shell/calcbyquor" "$@"
