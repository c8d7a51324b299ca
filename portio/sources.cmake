# SPDX-License-Identifier: MIT
# The files of the port library; a new file is added here.
set(VX_PORTIO_SOURCES
    vorlixio.cpp
    vorlixio.h)
