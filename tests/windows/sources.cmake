# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_WINDOWS_SOURCES
    test_board_h400.cpp
    test_daycode_agreement.cpp
    test_everywindow.cpp
    test_frmConfigHalves.cpp
    test_frmConfiguration.cpp
    test_frmrelay_controls.cpp
    test_frmrelay_entry.cpp
    test_frmrelay_file.cpp
    test_frmrelay_groups.cpp
    test_frmrelay_lifecycle.cpp
    test_frmrelay_menus.cpp
    test_frmrelay_ports.cpp
    test_frmrelay_schedulechanges.cpp
    test_frmrelay_tick.cpp
    test_frmrelay_unattended.cpp
    test_globalsguard.cpp
    test_keptmessages.cpp
    test_logwindows.cpp
    test_restart_damage.cpp
    test_secondary_windows.cpp
    test_startup.cpp)
