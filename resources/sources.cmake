# SPDX-License-Identifier: MIT
# The files of this folder; a new file is added here.
set(VX_RESOURCES_SOURCES
    icons.cpp
    icons.h
    resdata.cpp
    resdata.h
    resids.h
    stringtable.cpp
    stringtable.h)
