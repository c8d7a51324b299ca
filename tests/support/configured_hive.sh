# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# For the shell tests that start the program: `configured_hive FILE [LOGGING]` writes a system.reg
# as the configuration window saves it (emulation mode; logging into c:\ when LOGGING is 1, off
# by default), so a start asks nothing.
configured_hive() {
    # shellcheck disable=SC1003 # 'c:\\' is the hive's escaped c:\
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n'
        printf '"%s"="%s"\r\n' LoggingOnOff "${2:-0}" RunNoBoards 1 ConfigVersion 'FV.2001.05.01|.b0.r7.t5' \
            LogFilePath 'c:\\' LogFileName VorlixLog.Log DataFilePath 'c:\\' DataFileName New.run WarnOverLapTime 0 \
            ColorRelayON 49152 ColorRelayOFF 4210752 ColorTimeON 65535 ColorTimeOFF 16777215 \
            ColorManualON 65535 ColorManualOFF 14737632 ColorInputON 49152 ColorInputOFF 14737632 \
            ColorTTimeBkgrnd 14737632 ColorNameBkgrnd 16777215 ChipSetType1 ' ' BaseAddress1 0 InputAddress1 0 \
            CntlAddress1 0 PortConfigValue1 0 LogBoard1 1 ResetOnExit1 0
        for i in 1 2 3 4 5 6 7 8; do
            printf '"%s"="%s"\r\n' "ColorRelayGroup$i" 13684944 "Brd1RNam$i" "Relay $i"
        done
    } >"$1"
}

# `wait_for_start PID JOURNAL` waits (up to 30 s) for the program's start line; false when the
# program ended first or never got there.
wait_for_start() {
    for _ in $(seq 300); do
        grep -q '^vorlix: start: ' "$2" 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
