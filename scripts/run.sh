#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it. With no display it
# says so and starts the command-line evaluator on this terminal instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh run

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_WITH_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target calcbyquor calcbyquor-eval

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): starting the command-line evaluator."
  echo "Type an expression per line, for example 12+5-3; end with Ctrl+D."
  exec "$build/tools/calcbyquor-eval"
fi
exec "$build/shell/calcbyquor" "$@"
