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
prog=$(realpath "${VORLIX:-build/dev/vorlix}")
out=$(realpath -m "${OUT:-build/blackbox-geometry}")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/journal.txt
scratch=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch"/{home,config,data,runtime,prefix}
chmod 700 "$scratch/runtime"
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime" VORLIX_HOME="$scratch/prefix"
unset QT_QPA_PLATFORM
for tool in Xvfb openbox xdotool xwd /usr/bin/convert; do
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

# A configuration as the configuration window saves it: emulation mode, logging into c:\.
{
    printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n'
    printf '"%s"="%s"\r\n' LoggingOnOff 1 RunNoBoards 1 ConfigVersion 'FV.2001.05.01|.b0.r7.t5' \
        LogFilePath 'c:\\' LogFileName VorlixLog.Log DataFilePath 'c:\\' DataFileName New.run WarnOverLapTime 0 \
        ColorRelayON 49152 ColorRelayOFF 4210752 ColorTimeON 65535 ColorTimeOFF 16777215 \
        ColorManualON 65535 ColorManualOFF 14737632 ColorInputON 49152 ColorInputOFF 14737632 \
        ColorTTimeBkgrnd 14737632 ColorNameBkgrnd 16777215 ChipSetType1 ' ' BaseAddress1 0 InputAddress1 0 \
        CntlAddress1 0 PortConfigValue1 0 LogBoard1 1 ResetOnExit1 0
    for i in 1 2 3 4 5 6 7 8; do
        printf '"%s"="%s"\r\n' "ColorRelayGroup$i" 13684944 "Brd1RNam$i" "Relay $i"
    done
} >"$scratch/prefix/system.reg"

failures=0
check() { # description, command...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
stored() { sed -n "s/^\"$1\"=\"\(.*\)\"\r\?$/\1/p" "$scratch/prefix/system.reg"; }
windows() { xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null || true; }
waitwin() { # name pattern; sets w
    w=
    for _ in $(seq 100); do
        w=$(windows "$1" | head -1)
        [ -n "$w" ] && return 0
        sleep 0.1
    done
    echo "FAIL no window $1"
    exit 1
}
gone() { for _ in $(seq 100); do [ -z "$(windows "$1")" ] && return 0; sleep 0.1; done; return 1; }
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
