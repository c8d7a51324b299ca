# SPDX-License-Identifier: MIT
# The files of this layer; a new file is added here.
set(vx_app_SOURCES
    clsConfiguration.cpp
    clsConfiguration.h
    clsExeOrIDE.cpp
    clsExeOrIDE.h
    clsLoadCustomResource.cpp
    clsLoadCustomResource.h
    clsMRUmostRecentlyUsedFiles.cpp
    clsMRUmostRecentlyUsedFiles.h
    clsPrintScreenOrForm.cpp
    clsPrintScreenOrForm.h
    clsResizeFormCntls.cpp
    clsResizeFormCntls.h
    clsRunOnBootOnceAlways.cpp
    clsRunOnBootOnceAlways.h
    clsWin32Version.cpp
    clsWin32Version.h
    formpositions.cpp
    formpositions.h
    modRegAPI.cpp
    modRegAPI.h
    modRelayStructures.cpp
    modRelayStructures.h)
