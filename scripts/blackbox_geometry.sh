#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A black-box check that windows stay where they were, as a user meets it with a real window
# manager frame: the built program runs under Xvfb with openbox in a throw-away prefix, and the
# clock and the log viewer are opened and closed again and again, over several starts, without
# being moved. The stored outer position and size of each window, read from the hive file, never
# change. Screenshots and the journal go to $OUT (default build/blackbox-geometry). Needs xvfb,
# openbox, xdotool, x11-apps (xwd) and imagemagick.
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
stored() { sed -n "s/^\"$1\"=\"\(.*\)\"\r\?$/\1/p" "$scratch/prefix/system.reg"; }
windows() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
# A loaded machine (the suite under the sanitizers) can take seconds to open or close a window.
waitwin() { # name pattern; sets w
    w=
    for _ in $(seq 300); do
        w=$(windows "$1" | head -1)
        [ -n "$w" ] && return 0
        sleep 0.1
    done
    echo "FAIL no window $1"
    exit 1
}
gone() {
    for _ in $(seq 300); do [ -z "$(windows "$1")" ] && return 0; sleep 0.1; done
    echo "FAIL window $1 did not close"
    exit 1
}
shot() { xwd -root -silent | /usr/bin/convert xwd:- "$out/$1.png"; }
menu() { # keys on the main window
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool key --window "$main" "$@"
}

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
    waitwin '^New$'
    main=$w
    sleep 1
    for round in 1 2; do
        menu alt+h Down Down Return # Help > Time Window (Show)
        waitwin '^Time$'
        sleep 0.5
        [ "$start$round" = 11 ] && shot clock
        menu alt+h Down Down Return # Help > Time Window (Remove)
        gone '^Time$'
        remember frmTime "start $start, round $round"

        menu alt+t Down Return # Tool > View Log File, then open the file it offers
        waitwin '^Select LogFile$'
        sleep 0.3
        xdotool key Return
        waitwin 'Vorlix_.*\.Log$'
        sleep 0.5
        [ "$start$round" = 11 ] && shot viewer
        xdotool windowactivate --sync "$w" 2>/dev/null || true
        xdotool key alt+F4
        gone 'Vorlix_.*\.Log$'
        remember frmLogFileViewer "start $start, round $round"
    done
    kill -TERM "$pid"
    wait "$pid" || true
    remember frmRelay "start $start"
done

echo "journal:"
sed 's/^/    /' "$out/journal.txt"
echo "screenshots in $out"
[ "$failures" = 0 ]
