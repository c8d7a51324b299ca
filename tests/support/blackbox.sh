# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# For the black-box scripts that run the built program under a real X server and window manager:
# `blackbox_session DEFAULT_OUT TOOL...` sets prog (the program, $VORLIX or build/dev/vorlix) and
# out (screenshots and journal: $OUT or DEFAULT_OUT, emptied), makes a throw-away HOME, XDG
# folders and prefix in $scratch, skips (exit 77) when Xvfb, openbox, xdotool or one of the named
# tools is missing, and starts Xvfb on a free display with openbox. What the script starts itself
# goes into the array `pids` too: everything in it is killed and $scratch removed at exit.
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
    for tool in Xvfb openbox xdotool "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
    done
    # Xvfb picks a free display and names it on the pipe, so runs side by side never meet.
    exec 3<> <(:)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    read -r -t 20 display <&3 || { echo "FAIL Xvfb did not start"; exit 1; }
    export DISPLAY=:$display
    openbox >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
}

blackbox_cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}
