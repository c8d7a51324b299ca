# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# For the black-box scripts that run the built program under a real X server and window manager:
# `blackbox_session DEFAULT_OUT TOOL...` sets prog (the program, $VORLIX or build/dev/vorlix) and
# out (screenshots and journal: $OUT or DEFAULT_OUT, emptied), makes a throw-away HOME, XDG
# folders and prefix in $scratch, skips (exit 77) when Xvfb, openbox, xdotool, xprop, xwininfo
# or one of the named tools is missing, and starts Xvfb on a free display with openbox. What the
# script starts itself goes into the array `pids` too: everything in it is killed and $scratch
# removed at exit.
#
# The program is driven as a person drives it: keys are typed through the X server's test
# extension into the window that has the focus (never sent to a window with `xdotool --window`,
# which the toolkit takes for another window's keys once a menu is open), the window is
# activated first, and each step waits for what the person would see before going on - the
# window, the open menu, the window gone - rather than for a number of seconds, which a loaded
# machine overruns.
blackbox_session() {
    # shellcheck disable=SC2034 # read by the calling script
    prog=$(realpath "${VORLIX:-build/dev/vorlix}")
    out=$(realpath -m "${OUT:-$1}")
    shift
    mkdir -p "$out"
    rm -f "$out"/*.png "$out"/journal.txt
    scratch=$(mktemp -d)
    pids=()
    trap blackbox_cleanup EXIT
    mkdir -p "$scratch"/{home,config,data,runtime,prefix}
    chmod 700 "$scratch/runtime"
    export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
    export XDG_RUNTIME_DIR="$scratch/runtime" VORLIX_HOME="$scratch/prefix"
    unset QT_QPA_PLATFORM
    local tool display
    for tool in Xvfb openbox xdotool xprop xwininfo "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
    done
    # Xvfb picks a free display and names it on the pipe once it takes connections, so runs side
    # by side never meet.
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    read -r -t 30 display <&3 || { echo "FAIL Xvfb did not start"; exit 1; }
    export DISPLAY=:$display
    openbox >/dev/null 2>&1 &
    local wm=$!
    pids+=("$wm")
    # The window manager is there once it has put up its check window on the root.
    bb_until 300 bb_wm_running "$wm" || { echo "FAIL openbox did not start"; exit 1; }
    # The pointer where a person leaves it while typing: in a corner, over no window.
    xdotool mousemove 1279 1023
}

bb_wm_running() { # openbox pid
    kill -0 "$1" 2>/dev/null || return 1
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

blackbox_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}

# `bb_until TENTHS COMMAND...`: true as soon as the command succeeds, polled every tenth of a
# second; false when it has not after TENTHS polls. A loaded machine (the suite under the
# sanitizers beside it) can take seconds to open or close a window, hence the long limits below.
bb_until() {
    local n=$1
    shift
    for _ in $(seq "$n"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# `bb_fail MESSAGE`: ends the run with the message, leaving a picture of every window of the
# program on the screen in $out (fail-<window>.png) to show what the script met instead.
bb_fail() {
    echo "FAIL $1"
    local w
    for w in $(xdotool search --all --onlyvisible --class '^Vorlix$' 2>/dev/null); do
        xwd -id "$w" -silent 2>/dev/null | /usr/bin/convert xwd:- "$out/fail-$w.png" 2>/dev/null || true
        echo "     window $w: $(xdotool getwindowname "$w" 2>/dev/null || true), picture fail-$w.png"
    done
    exit 1
}

# `bb_windows PID PATTERN`: the mapped windows of the program whose title matches.
bb_windows() {
    xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null || true
}

# `bb_waitwin PID PATTERN`: waits for a mapped window of the program with that title; sets w.
bb_waitwin() {
    w=
    bb_until 300 bb_findwin "$1" "$2" && return 0
    bb_fail "no window $2"
}
bb_findwin() {
    w=$(bb_windows "$1" "$2" | head -1)
    [ -n "$w" ]
}

# `bb_gone PID PATTERN`: waits until no window of the program with that title is mapped.
bb_gone() {
    bb_until 300 bb_nowin "$1" "$2" && return 0
    bb_fail "window $2 did not close"
}
bb_nowin() { [ -z "$(bb_windows "$1" "$2")" ]; }

# `bb_activate WINDOW`: raises the window and gives it the keyboard as a click on it would, and
# waits until it has the X input focus, which is where typed keys go.
bb_activate() {
    xdotool windowactivate "$1" 2>/dev/null || true
    bb_until 300 bb_focused "$1" && return 0
    bb_fail "window $1 ($(xdotool getwindowname "$1" 2>/dev/null)) did not get the focus"
}
bb_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# `bb_menu PID WINDOW OPENER KEY...`: in the program's WINDOW, types OPENER (alt+h for the Help
# menu), waits for the menu to be open, then types the keys that pick an entry, and waits for
# the menu to close again.
bb_menu() {
    local pid=$1 win=$2 opener=$3
    shift 3
    bb_activate "$win"
    xdotool key "$opener"
    bb_until 300 bb_menu_open "$pid" || bb_fail "the menu of $opener did not open"
    xdotool key "$@"
    bb_until 300 bb_menu_closed "$pid" || bb_fail "the menu of $opener did not close after $*"
}
# An open menu is a window of the program that the window manager does not frame (its type
# property says a menu only now and then); the pointer rests in a corner, away from anything that
# would show a tool tip, the only other such window.
bb_menus() {
    local m
    for m in $(bb_windows "$1" ''); do
        xwininfo -id "$m" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$m"
    done
    return 0
}
bb_menu_open() { [ -n "$(bb_menus "$1")" ]; }
bb_menu_closed() { [ -z "$(bb_menus "$1")" ]; }

# `bb_shot WINDOW FILE`: a picture of the window (its contents, as the toolkit painted them) as a
# PNG, once it has something painted and two pictures in a row are alike; for the person reading
# the results, so it never fails the run.
bb_colours() { /usr/bin/convert xwd:"$1" -format %k info: 2>/dev/null || echo 1; }
bb_shot() {
    local raw=$scratch/shot.xwd prev=$scratch/shot.prev
    rm -f "$prev"
    for _ in $(seq 100); do
        if xwd -id "$1" -silent >"$raw" 2>/dev/null && [ -s "$raw" ]; then
            if [ -f "$prev" ] && cmp -s "$raw" "$prev" && [ "$(bb_colours "$raw")" -gt 1 ]; then
                break
            fi
            mv -f "$raw" "$prev"
        fi
        sleep 0.1
    done
    [ -f "$raw" ] || raw=$prev
    if [ -f "$raw" ]; then /usr/bin/convert xwd:"$raw" "$2" 2>/dev/null || true; fi
}
