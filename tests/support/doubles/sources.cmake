# SPDX-License-Identifier: MIT
# The stand-ins tests, benchmarks and fuzz targets put in place of the clock, the message box
# and dialog hosts, the printer and the port bus; a new file is added here.
set(VX_TESTDOUBLES_SOURCES
    pdfprinter.cpp
    pdfprinter.h
    scripteddialogs.cpp
    scripteddialogs.h
    scriptedmsgbox.cpp
    scriptedmsgbox.h
    simbus.cpp
    simbus.h
    testclock.cpp
    testclock.h)
