# Sourced by the scripts: one line per step, with the step's full output kept in a
# log. VERBOSE=1 in the environment, or --verbose as a script's first argument, shows
# all of it as it comes instead. JOBS sets how many jobs build and test at once
# (default: one per core).

case "${VERBOSE:-0}" in
  0|"") verbose=0 ;;
  *) verbose=1 ;;
esac
if [ "${1:-}" = --verbose ]; then
  verbose=1
fi
# The scripts this one calls show the same; make's own VERBOSE means verbose when set
# to anything at all, so it is only set for verbose.
if [ "$verbose" = 1 ]; then
  export VERBOSE=1
else
  unset VERBOSE
fi

# How many compile and test jobs run at once.
JOBS=${JOBS:-$(nproc)}

step() { echo "-- $*"; }

# quietly LOG NOISE COMMAND...: runs COMMAND with its output in LOG, then prints the
# lines of LOG that do not match the extended regular expression NOISE (so warnings
# always show). When COMMAND fails and those lines are few, the log's end follows.
# Verbose: COMMAND's output as it comes, and no log.
quietly() {
  local log=$1 noise=$2
  shift 2
  if [ "$verbose" = 1 ]; then
    "$@"
    return
  fi
  mkdir -p "$(dirname "$log")"
  local status=0
  "$@" > "$log" 2>&1 || status=$?
  local shown
  shown=$(grep -Ev "$noise" "$log" || true)
  [ -z "$shown" ] || printf '%s\n' "$shown"
  if [ "$status" -ne 0 ]; then
    if [ "$(printf '%s' "$shown" | grep -c .)" -lt 3 ]; then
      tail -n 30 "$log"
    fi
    echo "failed (status $status); the whole output is in $log" >&2
    return "$status"
  fi
}

# run_ctest BUILD [CTEST OPTIONS...]
#   Every test of BUILD, JOBS at once; a run that finds no test fails. Quiet: a line
#   for each test that fails, with its output, and ctest's summary (VERBOSE shows all).
run_ctest() {
  local build=$1
  shift
  local passed='^ *([0-9]+/[0-9]+ )?Test +#[0-9]+: .* Passed +[0-9.]+ sec$|^ +Start +[0-9]+: '
  if [ "$verbose" = 1 ]; then
    ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$JOBS" "$@"
  else
    ctest --test-dir "$build" --no-tests=error --output-on-failure -j "$JOBS" "$@" | { grep -Ev "$passed" || true; }
  fi
}

# What CMake and make print for every step that went well.
CONFIGURE_NOISE='^-- |^$'
BUILD_NOISE='^\[ *[0-9]+%\] |^Consolidate compiler generated dependencies|^gmake(\[[0-9]+\])?: (Entering|Leaving) directory|^$'
