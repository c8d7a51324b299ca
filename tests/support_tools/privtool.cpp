// SPDX-License-Identifier: MIT
// A program for the privilege tests: starts as the program does (port access, then dropping
// privileges) and prints what it holds afterwards:
//   <ok> <ruid> <euid> <rgid> <egid> <rawio> <any capability> <port status>
// Given a program file, it then starts that program the way the about window starts System
// Info, and prints 1 or 0 after the line for whether it was started.
// The port library runs on made-up system calls here: the tool never takes real port access.
#include "platform/privileges.h"
#include "platform/winpath.h"
#include "portio/vorlixio.h"
#include "windows/frmAbout.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    const VorlixIOSystem fake{nullptr, [](void*, unsigned, unsigned) { return 0; },
                              [](void*) { return -ENOENT; },
                              [](void*, int, uint16_t, uint8_t*) { return EIO; },
                              [](void*, int, uint16_t, uint8_t) { return EIO; }};
    VorlixIO_SetSystem(&fake);
    const bool ok = vx::privileges::TakePortsAndDropPrivileges();
    const vx::privileges::Facts f = vx::privileges::Ops().Gather();
    std::printf("%d %u %u %u %u %d %d %d", ok ? 1 : 0, ::getuid(), ::geteuid(), ::getgid(), ::getegid(),
                f.rawio ? 1 : 0, f.anyCapability ? 1 : 0, VorlixIO_HardwareStatus());
    if (argc > 1)
        std::printf(" %d", vx::StartProgram(vx::winpath::fromHost(QFile::decodeName(argv[1]))) ? 1 : 0);
    std::printf("\n");
    return ok ? 0 : 1;
}
