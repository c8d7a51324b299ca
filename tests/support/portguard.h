// SPDX-License-Identifier: MIT
// Keeps every test away from the machine's real I/O ports. The test main installs the guard:
// the port library then believes it was granted the ports, so any call that is not stopped
// before the hardware reaches the guard instead of inb/outb, and the guard fails the test.
// A test that plays a kernel of its own installs a FakePortSystem; the guard comes back when
// the fake is destroyed.
#pragma once

#include "portio/vorlixio.h"

#include <cstdint>
#include <vector>

namespace vx::test {

void InstallPortGuard();
// Accesses that reached the guard so far (each one also failed its test).
unsigned PortGuardHits();

// System calls of a made-up kernel: ioperm and /dev/port answer with the errno values given
// (0: granted), and the ports that reach "the hardware" are recorded.
class FakePortSystem {
public:
    FakePortSystem(int iopermErrno, int devPortErrno);
    ~FakePortSystem();
    FakePortSystem(const FakePortSystem&) = delete;
    FakePortSystem& operator=(const FakePortSystem&) = delete;

    struct Access {
        bool write;
        std::uint16_t port;
        std::uint8_t value;
    };
    const std::vector<Access>& accesses() const { return accesses_; }
    int iopermCalls() const { return iopermCalls_; }
    unsigned iopermFrom() const { return iopermFrom_; }
    unsigned iopermCount() const { return iopermCount_; }

private:
    int iopermErrno_;
    int devPortErrno_;
    int iopermCalls_ = 0;
    unsigned iopermFrom_ = 0;
    unsigned iopermCount_ = 0;
    std::vector<Access> accesses_;
};

} // namespace vx::test
