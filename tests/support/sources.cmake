# SPDX-License-Identifier: MIT
# The test files of this folder; a new file is added here.
set(VX_TESTS_SUPPORT_SOURCES
    confighome.h
    eventcounter.h
    configwindowtest.cpp
    configwindowtest.h
    everywindow.cpp
    everywindow.h
    frmrelay_entry_fixture.h
    frmrelay_fixture.h
    globalsguard.cpp
    globalsguard.h
    otheruser.cpp
    otheruser.h
    paramnames.h
    portguard.cpp
    portguard.h
    printers.h
    relayview.h
    sampleconfig.h
    stderrcapture.h
    testenv.cpp
    testenv.h
    testmain.cpp
    unattended.h
    windowstest.cpp
    windowstest.h)
