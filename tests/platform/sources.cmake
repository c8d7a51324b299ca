# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_PLATFORM_SOURCES
    test_atomicfile.cpp
    test_autostart.cpp
    test_clock_local.cpp
    test_controls.cpp
    test_filedialog.cpp
    test_fonts.cpp
    test_forms.cpp
    test_keptboxes.cpp
    test_msgbox_clock.cpp
    test_privileges.cpp
    test_registry.cpp
    test_registry_promises.cpp
    test_richtext.cpp
    test_safefile.cpp
    test_securestart.cpp
    test_startup_services.cpp
    test_statusbar.cpp
    test_unattended.cpp
    test_vbconv.cpp
    test_winpath.cpp)
