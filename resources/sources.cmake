# The files of this folder; a new file is added here.
set(VX_RESOURCES_SOURCES
    icons.cpp
    icons.h
    resdata.cpp
    resdata.h
    stringtable.cpp
    stringtable.h)
