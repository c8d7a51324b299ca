#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A black-box check of how the program ends on a signal, as an unattended machine meets it: the
# built program runs under Xvfb with openbox in a throw-away prefix, and SIGTERM ends it.
#   1. SIGTERM with a saved (here: empty, unchanged) schedule: exit 0, no restart file; the next
#      start shows "New" and the daily log has no "System Crashed" line.
#   2. An edit typed into relay 1's name, then SIGTERM: the restart file is kept; the next start
#      shows the restart caption with the edit back.
#   3. kill -9 stays a crash: the restart file stays and the next start restarts.
# Screenshots and the journal go to $OUT (default build/blackbox). Needs xvfb, openbox, xdotool,
# x11-apps (xwd), x11-utils (xprop, xwininfo) and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/support/blackbox.sh
. tests/support/blackbox.sh
# shellcheck source=tests/support/configured_hive.sh
. tests/support/configured_hive.sh
blackbox_session build/blackbox xwd /usr/bin/convert
# A configuration as the configuration window saves it: emulation mode, logging into c:\.
configured_hive "$scratch/prefix/system.reg" 1

restart="$scratch/prefix/drive_c/VXRestart.run"
failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
logs() { cat "$scratch"/prefix/drive_c/Vorlix_*.Log 2>/dev/null || true; }

pid=
start() { # starts the program and waits for its main window; sets pid and win
    "$prog" 2>>"$out/journal.txt" &
    pid=$!
    bb_waitwin "$pid" '^(New|AUTOMATIC RESTART following System Crash)$'
    win=$w
}
caption() { xdotool getwindowname "$win"; }
shot() { bb_shot "$win" "$out/$1.png"; }
stop() { # signal; sets rc
    kill "-$1" "$pid"
    rc=0
    wait "$pid" || rc=$?
}

# 1. A saved schedule: SIGTERM is File > Exit.
start
shot 1-running
check "first start shows New" [ "$(caption)" = New ]
# The desktop finds the menu entry (and its icon) of a window by the window's class.
wmclass=$(sed -n 's/^StartupWMClass=//p' resources/install/org.vorlix.Vorlix.desktop)
# shellcheck disable=SC2016 # the inner shell expands it
check "the window's class is the menu entry's StartupWMClass ($wmclass)" \
    bash -c '[ -n "$1" ] && xprop -id "$2" WM_CLASS | grep -q ", \"$1\"\$"' _ "$wmclass" "$win"
stop TERM
check "SIGTERM ends with exit code 0" [ "$rc" = 0 ]
check "no restart file is left" [ ! -e "$restart" ]
start
shot 2-after-sigterm
check "the next start shows New" [ "$(caption)" = New ]
check "the log has no System Crashed line" bash -c "! grep -q 'System Crashed' <<<\"\$1\"" _ "$(logs)"

# 2. Unsaved edits: SIGTERM keeps them in the restart file.
# A new window starts with the focus in relay 1's name.
bb_activate "$win"
xdotool key ctrl+a
xdotool type --delay 20 Hothouse
xdotool key Tab
check "the edit is in the restart file" bb_until 300 grep -qs Hothouse "$restart"
shot 3-edited
stop TERM
check "SIGTERM with unsaved edits ends with exit code 0" [ "$rc" = 0 ]
check "the restart file is kept" grep -qs Hothouse "$restart"
check "the log tells why it was kept" bash -c "grep -q 'Close SIGTERM: the schedule has unsaved changes, restart file kept' <<<\"\$1\"" _ "$(logs)"
start
shot 4-restarted
check "the next start shows the restart caption" [ "$(caption)" = "AUTOMATIC RESTART following System Crash" ]

# 3. kill -9 stays a crash.
stop KILL
check "after kill -9 the restart file stays" grep -qs Hothouse "$restart"
start
shot 5-after-kill9
check "after kill -9 the next start restarts" [ "$(caption)" = "AUTOMATIC RESTART following System Crash" ]
stop TERM

echo "journal:"
sed 's/^/    /' "$out/journal.txt"
echo "screenshots in $out"
[ "$failures" = 0 ]
