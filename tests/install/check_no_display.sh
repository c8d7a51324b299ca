#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed program started where no display can be reached (over ssh, from a service) says
# so in one line and nothing else, naming the display it tried, and ends with exit status 1
# instead of aborting; a platform chosen by QT_QPA_PLATFORM still starts it.
#   check_no_display.sh <build folder>
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/support/configured_hive.sh
. "$source_dir/tests/support/configured_hive.sh"
scratch=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
VORLIX_BUILD="$build" bash "$source_dir/scripts/install.sh" "$scratch/usr" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; fail "install.sh"; }
program=$scratch/usr/bin/vorlix
mkdir -p "$scratch"/{home,config,data,runtime,prefix}
chmod 0700 "$scratch/runtime"
# A user's session without any display; takes the place of the calling shell.
session() {
    exec env -i PATH=/usr/bin:/bin HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" \
        XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime" VORLIX_HOME="$scratch/prefix" "$@"
}
cases=(
    "|needs a graphical session, but no display is set (DISPLAY and WAYLAND_DISPLAY are empty)"
    "DISPLAY=:93|needs a graphical session, but could not open the X display \":93\" (DISPLAY)"
    "WAYLAND_DISPLAY=wayland-93|needs a graphical session, but could not open the Wayland display \"wayland-93\" (WAYLAND_DISPLAY)"
    "DISPLAY=:93 QT_QPA_PLATFORM=xcb|needs a graphical session, but could not open the X display \":93\" (DISPLAY), platform \"xcb\" (QT_QPA_PLATFORM)"
)
for c in "${cases[@]}"; do
    vars=${c%%|*}
    want="vorlix: ${c#*|}"
    rc=0
    # shellcheck disable=SC2086 # the variables are words of their own
    (session $vars "$program") >"$scratch/out" 2>"$scratch/err" || rc=$?
    [ "$rc" = 1 ] || fail "[$vars] exit status $rc, not 1: $(cat "$scratch/err")"
    # Alone: what a root start says of the ports comes only once a display is open.
    [ "$(cat "$scratch/err")" = "$want" ] || fail "[$vars] said: $(cat "$scratch/err")"
    [ ! -s "$scratch/out" ] || fail "[$vars] wrote to stdout: $(cat "$scratch/out")"
done

# QT_QPA_PLATFORM named on purpose: the program starts.
configured_hive "$scratch/prefix/system.reg"
session QT_QPA_PLATFORM=offscreen "$program" 2>"$scratch/err" &
pid=$!
wait_for_start "$pid" "$scratch/err" || fail "the program did not start offscreen: $(cat "$scratch/err")"
! grep -q 'graphical session' "$scratch/err" || fail "offscreen: $(cat "$scratch/err")"
if [ "$(id -u)" -eq 0 ]; then
    grep -q '^vorlix: port access' "$scratch/err" || fail "offscreen as root: no port access line: $(cat "$scratch/err")"
fi
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" = 0 ] || fail "offscreen: SIGTERM ended the program with exit $rc"
echo "start without a display: ok"
