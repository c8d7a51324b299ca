// SPDX-License-Identifier: MIT
// A program for the privilege tests: starts as the program does (port access, then dropping
// privileges) and prints what it holds afterwards:
//   <ok> <ruid> <euid> <rgid> <egid> <rawio> <any capability>
// The port library runs on made-up system calls here: the tool never takes real port access.
#include "platform/privileges.h"
#include "portio/vorlixio.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main() {
    const VorlixIOSystem fake{nullptr, [](void*, unsigned, unsigned) { return 0; },
                              [](void*) { return -ENOENT; },
                              [](void*, int, uint16_t, uint8_t*) { return EIO; },
                              [](void*, int, uint16_t, uint8_t) { return EIO; }};
    VorlixIO_SetSystem(&fake);
    const bool ok = vx::privileges::TakePortsAndDropPrivileges();
    const vx::privileges::Facts f = vx::privileges::Ops().Gather();
    std::printf("%d %u %u %u %u %d %d %d\n", ok ? 1 : 0, ::getuid(), ::geteuid(), ::getgid(), ::getegid(),
                f.rawio ? 1 : 0, f.anyCapability ? 1 : 0, VorlixIO_HardwareStatus());
    return ok ? 0 : 1;
}
