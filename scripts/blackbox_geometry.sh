#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A black-box check that windows stay where they were, as a user meets it with a real window
# manager frame: the built program runs under Xvfb with openbox in a throw-away prefix, and the
# clock and the log viewer are opened and closed again and again, over several starts, without
# being moved. The stored outer position and size of each window, read from the hive file, never
# change. Screenshots and the journal go to $OUT (default build/blackbox-geometry). Needs xvfb,
# openbox, xdotool, x11-apps (xwd), x11-utils (xprop, xwininfo) and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/support/blackbox.sh
. tests/support/blackbox.sh
# shellcheck source=tests/support/configured_hive.sh
. tests/support/configured_hive.sh
blackbox_session build/blackbox-geometry xwd /usr/bin/convert
# A configuration as the configuration window saves it: emulation mode, logging into c:\.
configured_hive "$scratch/prefix/system.reg" 1

failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
todays_log() { # the newest daily log's name
    local logs
    logs=$(cd "$scratch/prefix/drive_c" 2>/dev/null && find . -maxdepth 1 -name 'Vorlix_*.Log' | sort | tail -n1)
    [ -n "$logs" ] && echo "${logs#./}"
}
stored() { sed -n "s/^\"$1\"=\"\(.*\)\"\r\?$/\1/p" "$scratch/prefix/system.reg"; }

declare -A first
remember() { # window name, round: the first stored value, later ones must equal it
    local v
    v=$(stored "$1")
    if [ -z "${first[$1]:-}" ]; then
        first[$1]=$v
        check "$1 is stored ($v)" [ -n "$v" ]
    else
        check "$1 unchanged after $2 ($v)" [ "$v" = "${first[$1]}" ]
    fi
}

for start in 1 2 3; do
    "$prog" 2>>"$out/journal.txt" &
    pid=$!
    bb_waitwin "$pid" '^New$'
    main=$w
    # The daily log is there once the program has written its first line.
    bb_until 300 todays_log >/dev/null || bb_fail "no daily log in drive_c"
    for round in 1 2; do
        # The window stores its place when it closes, before it goes from the screen.
        bb_menu "$pid" "$main" alt+h Down Down Return # Help > Time Window (Show)
        bb_waitwin "$pid" '^Time$'
        [ "$start$round" = 11 ] && bb_shot "$w" "$out/clock.png"
        bb_menu "$pid" "$main" alt+h Down Down Return # Help > Time Window (Remove)
        bb_gone "$pid" '^Time$'
        remember frmTime "start $start, round $round"

        # Tool > View Log File, and in the file dialog today's log, typed into the name box: the
        # box first holds the configured log name, which is no file, and only now and then the
        # file the list shows once it has been read.
        bb_menu "$pid" "$main" alt+t Down Return
        bb_waitwin "$pid" '^Select LogFile$'
        bb_activate "$w"
        xdotool key alt+n ctrl+a # File name
        xdotool type --delay 20 "$(todays_log)"
        xdotool key Return
        bb_waitwin "$pid" 'Vorlix_.*\.Log$'
        [ "$start$round" = 11 ] && bb_shot "$w" "$out/viewer.png"
        bb_activate "$w"
        xdotool key alt+F4 # the window manager's close
        bb_gone "$pid" 'Vorlix_.*\.Log$'
        remember frmLogFileViewer "start $start, round $round"
    done
    [ "$start" = 1 ] && bb_shot "$main" "$out/main.png"
    kill -TERM "$pid"
    wait "$pid" || true
    remember frmRelay "start $start"
done

echo "journal:"
sed 's/^/    /' "$out/journal.txt"
echo "screenshots in $out"
[ "$failures" = 0 ]
