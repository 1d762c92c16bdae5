#!/usr/bin/env bash
# scripts/setup.sh while another package manager holds the package lock: it waits,
# says so once, and goes on when the lock is free; it gives up after APT_LOCK_WAIT
# seconds; any other failure of apt-get ends it at once. apt-get, dpkg-query and sudo
# are stand-ins on PATH, so nothing is installed: every package looks missing, and
# apt-get fails for a lock as often as its counter file says, with apt's own words.
# Usage: setup_waits_for_lock.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
exit 1
EOF
cat >"$work/bin/sudo" <<'EOF'
#!/bin/sh
exec "$@"
EOF
# apt-get SUBCOMMAND...: logs the subcommand; fails with a lock message while
# $STATE/locked-SUBCOMMAND counts down, and as $STATE/fails-SUBCOMMAND says after that.
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/bash
for a in "$@"; do case $a in update|install) sub=$a ;; esac; done
echo "$sub" >>"$STATE/calls"
n=$(cat "$STATE/locked-$sub" 2>/dev/null || echo 0)
if [ "$n" -gt 0 ]; then
  echo $((n - 1)) >"$STATE/locked-$sub"
  if [ "$sub" = update ]; then
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
  else
    echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  fi
  exit 100
fi
if [ -f "$STATE/fails-$sub" ]; then
  cat "$STATE/fails-$sub" >&2
  exit 100
fi
exit 0
EOF
chmod +x "$work/bin/"*

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run NAME LOCKED_UPDATE LOCKED_INSTALL WAIT [FAILS_INSTALL]: a fresh state, then
# setup.sh run; sets status, out (both streams), calls (the subcommands in order).
run() {
  name=$1
  export STATE=$work/$name
  mkdir "$STATE"
  echo "$2" >"$STATE/locked-update"
  echo "$3" >"$STATE/locked-install"
  [ -z "${5:-}" ] || echo "$5" >"$STATE/fails-install"
  status=0
  out=$(PATH="$work/bin:$PATH" APT_LOCK_WAIT=$4 VERBOSE=0 bash "$src/scripts/setup.sh" run 2>&1) || status=$?
  calls=$(tr '\n' ' ' <"$STATE/calls")
}
said_waiting() { grep -c "waiting for another package manager to finish" <<<"$out" || true; }

# Held during the update and again as the packages go in: one wait said, then done.
run held_twice 1 1 60
[ "$status" -eq 0 ] || fail "$name: status $status: $out"
[ "$(said_waiting)" = 1 ] || fail "$name: the wait said $(said_waiting) times: $out"
grep -q "waiting for another package manager to finish: apt-get, process 4242 (at most 1 minute)" <<<"$out" ||
  fail "$name: the wait does not name the holder and the limit: $out"
[ "$calls" = "update update install install " ] || fail "$name: calls $calls"
if grep -q "Could not get lock" <<<"$out"; then fail "$name: a lock error shows though the wait ended well: $out"; fi

# Held for longer than the wait: it gives up, with apt's own message and its status.
SECONDS=0
run held_for_good 1000 0 2
[ "$status" -eq 100 ] || fail "$name: status $status: $out"
[ "$SECONDS" -lt 30 ] || fail "$name: gave up only after $SECONDS s"
[ "$(said_waiting)" = 1 ] || fail "$name: the wait said $(said_waiting) times: $out"
grep -q "still holds the package lock after 2 seconds" <<<"$out" || fail "$name: no word of giving up: $out"
grep -q "It is held by process 4242" <<<"$out" || fail "$name: apt's message is not shown: $out"
[[ "$calls" != *install* ]] || fail "$name: installed after the update failed: $calls"

# Any other failure ends it at once, without a wait.
run other_failure 0 0 60 "E: Unable to locate package qt6-base-dev"
[ "$status" -eq 100 ] || fail "$name: status $status: $out"
[ "$(said_waiting)" = 0 ] || fail "$name: waited for no lock: $out"
[ "$calls" = "update install " ] || fail "$name: calls $calls"
grep -q "Unable to locate package" <<<"$out" || fail "$name: apt's message is not shown: $out"

[ "$failures" -eq 0 ] || exit 1
echo "setup.sh waits for the package lock: all cases passed"
