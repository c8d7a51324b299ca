# The test files of this folder; a new file is added here.
set(VX_TESTS_SUPPORT_SOURCES
    confighome.h
    otheruser.cpp
    otheruser.h
    paramnames.h
    portguard.cpp
    portguard.h
    stderrcapture.h
    testenv.cpp
    testenv.h
    testmain.cpp
    unattended.h)
