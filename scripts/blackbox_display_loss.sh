#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A black-box check of a logout while a box is up: the built program runs under its own Xvfb
# with openbox, shows a box, and then SIGTERM and the end of the X server come at once, as when
# the desktop session ends (or the X server ends alone). Every case must end as a logout without a
# box does: status 0 and the journal's "exit" line last, never an abort.
#   damaged-hive      the registry file's damage message, from the running main window
#   damaged-restart   the restart file reader's message, from the running main window
#   not-configured    the first start's question, before the main window
#   other-version     the question about a configuration of another version
#   second-copy       the warning of a second copy, while the first one runs on the same display
#   save-question     File > New's "Save File?" after an edit typed into relay 1's name; the
#                     restart file keeps the edit
# Each case runs ROUNDS times (default 2) in each of the two orders; CASES picks cases by name. The journals go to $OUT
# (default build/blackbox-display). Needs xvfb, openbox, xdotool and x11-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/support/blackbox.sh
. tests/support/blackbox.sh
# shellcheck source=tests/support/configured_hive.sh
. tests/support/configured_hive.sh
blackbox_session build/blackbox-display
rounds=${ROUNDS:-2}
prefix="$scratch/prefix"
failures=0

xvfb=
display_up() { # a new X server with openbox for one case; sets xvfb
    local display
    exec 4<> <(:)
    Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    read -r -t 20 display <&4 || { echo "FAIL Xvfb did not start"; exit 1; }
    exec 4<&-
    export DISPLAY=:$display
    openbox >/dev/null 2>&1 &
    local wm=$!
    pids+=("$wm")
    bb_until 300 bb_wm_running "$wm" || { echo "FAIL openbox did not start on :$display"; exit 1; }
    xdotool mousemove 1279 1023
}

window_of() { # pid, title regex: waits for a visible window of the program; sets w
    bb_until 300 bb_alive_window "$1" "$2"
}
bb_alive_window() {
    kill -0 "$1" 2>/dev/null || return 1
    bb_findwin "$1" "$2"
}

restart_file() { # a restart file cut inside relay 2's record: "Load Time Array Error"
    {
        printf 'FV.2001.05.01|.b0.r7.t5\r\n 0 \r\nRelay 1\r\n1234567\r\n0\r\n'
        printf ' 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n\r\n'
        printf '07:00\r\n09:00\r\n'
        for _ in 1 2 3 4 5; do printf '\r\n\r\n'; done
        printf 'Relay 2\r\n1234567\r\n'
    } >"$prefix/drive_c/VXRestart.run"
}

set_up() { # case: a fresh prefix as the case needs it
    rm -rf "$prefix"
    mkdir -p "$prefix/drive_c"
    case $1 in
    not-configured) ;;
    other-version)
        configured_hive "$prefix/system.reg"
        sed -i 's/FV\.2001\.05\.01|\.b0\.r7\.t5/FV.2001.05.01|.b0.r3.t5/' "$prefix/system.reg"
        ;;
    damaged-hive)
        configured_hive "$prefix/system.reg"
        printf 'this line is no key and no value\r\n' >>"$prefix/system.reg"
        ;;
    damaged-restart)
        configured_hive "$prefix/system.reg"
        restart_file
        ;;
    second-copy | save-question) configured_hive "$prefix/system.reg" ;;
    esac
}

title_of() {
    case $1 in
    not-configured | other-version) echo '^Vorlix is not Configured!$' ;;
    damaged-restart) echo '^Load Time Array Error$' ;;
    save-question) echo '^Save\?$' ;;
    *) echo '^Vorlix$' ;;
    esac
}

# Ends the programs by the order given, and checks how each ended.
check_end() { # case, order; the programs in started, their journals in journals
    local what=$1 order=$2 i rc last
    if [ "$order" = term-and-display ]; then
        kill -TERM "${started[@]}"
        kill "$xvfb"
    else
        kill "$xvfb"
    fi
    for i in "${!started[@]}"; do
        rc=0
        wait "${started[$i]}" || rc=$?
        last=$(grep '^vorlix: ' "${journals[$i]}" | tail -1 || true)
        if [ "$rc" = 0 ] && [ "$last" = "vorlix: exit" ] &&
            ! grep -qE 'AddressSanitizer|malloc|Aborted' "${journals[$i]}"; then
            echo "ok   $what, $order: status 0, the journal ends with exit"
        else
            echo "FAIL $what, $order: status $rc, last journal line: $last"
            sed 's/^/    /' "${journals[$i]}"
            failures=$((failures + 1))
        fi
    done
    wait "$xvfb" 2>/dev/null || true
}

for round in $(seq "$rounds"); do
    for what in ${CASES:-damaged-hive damaged-restart not-configured other-version second-copy save-question}; do
        for order in term-and-display display-alone; do
            set_up "$what"
            display_up
            journal="$out/$what-$order-$round"
            started=()
            journals=()
            if [ "$what" = second-copy ]; then
                "$prog" 2>"$journal.first" &
                started+=($!)
                journals+=("$journal.first")
                window_of "$!" '^New$' || { echo "FAIL $what: the first copy's window did not appear"; exit 1; }
            fi
            "$prog" 2>"$journal" &
            pid=$!
            started+=("$pid")
            journals+=("$journal")
            if [ "$what" = save-question ]; then
                # A new window starts with the focus in relay 1's name.
                window_of "$pid" '^New$' || { echo "FAIL $what: the main window did not appear"; exit 1; }
                bb_activate "$w"
                xdotool key ctrl+a
                xdotool type --delay 20 Hothouse
                xdotool key Tab
                bb_until 300 grep -qs Hothouse "$prefix/drive_c/VXRestart.run" ||
                    { echo "FAIL $what: the edit did not reach the restart file"; exit 1; }
                bb_menu "$pid" "$w" alt+f n
            fi
            if ! window_of "$pid" "$(title_of "$what")"; then
                echo "FAIL $what: the box did not appear"
                sed 's/^/    /' "$journal"
                failures=$((failures + 1))
                kill -KILL "${started[@]}" "$xvfb" 2>/dev/null || true
                wait "${started[@]}" "$xvfb" 2>/dev/null || true
                continue
            fi
            check_end "$what" "$order"
            if [ "$what" = save-question ]; then
                if grep -qs Hothouse "$prefix/drive_c/VXRestart.run"; then
                    echo "ok   $what, $order: the restart file keeps the unsaved edit"
                else
                    echo "FAIL $what, $order: the restart file lost the unsaved edit"
                    failures=$((failures + 1))
                fi
            fi
        done
    done
done
[ "$failures" = 0 ]
