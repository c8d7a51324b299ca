# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_SCHEDULER_SOURCES
    test_dailylog.cpp
    test_entrychecks.cpp
    test_runfile.cpp
    test_schedule.cpp
    test_switching.cpp
    test_tickstopped.cpp
    test_timeparse.cpp
    test_totaltime.cpp)
