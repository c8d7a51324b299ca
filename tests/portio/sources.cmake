# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_PORTIO_SOURCES
    test_vorlixio.cpp)
