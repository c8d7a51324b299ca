# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_APP_SOURCES
    test_configuration.cpp
    test_formpositions.cpp
    test_hexport.cpp
    test_loadcustomresource.cpp
    test_modregapi.cpp
    test_mru.cpp
    test_printscreenorform.cpp
    test_resizeformcntls.cpp
    test_resources.cpp
    test_runonboot.cpp
    test_win32version.cpp)
