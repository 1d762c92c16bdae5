#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Usage: scripts/test.sh [--verbose]
# It builds in build/ (BUILD_DIR to change) and states every option it needs, so that
# whatever configured the folder before, all tests are built and run; CMAKE_ARGS adds
# CMake options, CTEST_ARGS ctest options. A run that finds no test fails. VERBOSE=1
# or --verbose shows the whole output of every step.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

bash scripts/setup.sh all

# The Qt tests want a runtime folder of their own; without one each says so.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
export QT_QPA_PLATFORM=offscreen

build=${BUILD_DIR:-build}
step "configure $build/ (the Qt window and the tests${CMAKE_ARGS:+; $CMAKE_ARGS})"
# shellcheck disable=SC2086 # CMAKE_ARGS is a list of options
quietly "$build/configure.log" "$CONFIGURE_NOISE" \
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_QT=ON -DCALC_WITH_TESTS=ON \
  -DCALC_WITH_BENCH=OFF -DCALC_WITH_FUZZ=OFF -DCALC_SANITIZE=OFF ${CMAKE_ARGS:-}
step "build everything ($JOBS jobs)"
quietly "$build/build.log" "$BUILD_NOISE" cmake --build "$build" -j "$JOBS"

step "run the tests"
# shellcheck disable=SC2086 # CTEST_ARGS is a list of options
run_ctest "$build" ${CTEST_ARGS:-}
