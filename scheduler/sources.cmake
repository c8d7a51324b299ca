# SPDX-License-Identifier: MIT
# The files of this layer; a new file is added here.
set(vx_scheduler_SOURCES
    dailylog.cpp
    dailylog.h
    daycode.cpp
    daycode.h
    entrychecks.cpp
    entrychecks.h
    relaydata.h
    runfile.cpp
    runfile.h
    schedule.cpp
    schedule.h
    statetexts.cpp
    statetexts.h
    switching.cpp
    switching.h
    timeparse.cpp
    timeparse.h
    totaltime.cpp
    totaltime.h)
