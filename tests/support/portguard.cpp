// SPDX-License-Identifier: MIT
#include "portguard.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace vx::test {

namespace {

// Replaces the system calls beneath the port library. The guard grants access, so that a stray
// port access arrives at its own handlers, which count it and fail the running test. A
// FakePortSystem takes the guard's place while it lives, recording calls through its context
// pointer, and its destructor installs the guard again.
unsigned hits = 0;

int GuardIoperm(void*, unsigned, unsigned) {
    return 0;
}
int GuardOpenPort(void*) {
    return -ENOENT;
}
int GuardIn(void*, int, std::uint16_t port, std::uint8_t* value) {
    ++hits;
    // This failure is not fatal: the test runs on, so the read still needs a value.
    ADD_FAILURE() << "a test reached the real I/O port " << std::hex << port << " (inb)";
    *value = 0;
    return 0;
}
int GuardOut(void*, int, std::uint16_t port, std::uint8_t value) {
    ++hits;
    ADD_FAILURE() << "a test reached the real I/O port " << std::hex << port << " (outb of " << int(value)
                  << ")";
    return 0;
}

} // namespace

// A failure the library noted in one test is no failure of the next one.
class ForgetPortFailures : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { VorlixIO_ResetFailure(); }
};

void InstallPortGuard() {
    const VorlixIOSystem guard{nullptr, GuardIoperm, GuardOpenPort, GuardIn, GuardOut};
    VorlixIO_SetSystem(&guard);
    // Each FakePortSystem destructor comes through here again; without the flag every pass would
    // add another listener.
    static bool listening = false;
    if (!listening) {
        listening = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetPortFailures);
    }
}

unsigned PortGuardHits() {
    return hits;
}

FakePortSystem::FakePortSystem(int iopermErrno, int devPortErrno)
    : iopermErrno_(iopermErrno), devPortErrno_(devPortErrno) {
    VorlixIOSystem sys;
    sys.context = this;
    sys.ioperm = [](void* c, unsigned from, unsigned count) {
        auto* self = static_cast<FakePortSystem*>(c);
        ++self->iopermCalls_;
        self->iopermFrom_ = from;
        self->iopermCount_ = count;
        // The errno is returned as it is, whereas open_port gives a descriptor or a negated errno:
        // 13 here would be -13 there.
        return self->iopermErrno_;
    };
    sys.open_port = [](void* c) {
        auto* self = static_cast<FakePortSystem*>(c);
        // A descriptor the library may close; in() and out() below never read or write it.
        return self->devPortErrno_ == 0 ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -self->devPortErrno_;
    };
    sys.in = [](void* c, int, std::uint16_t port, std::uint8_t* value) {
        // Reads are logged with value 0, although the caller receives 0x5A.
        static_cast<FakePortSystem*>(c)->accesses_.push_back({false, port, 0});
        *value = 0x5A;
        return 0;
    };
    sys.out = [](void* c, int, std::uint16_t port, std::uint8_t value) {
        static_cast<FakePortSystem*>(c)->accesses_.push_back({true, port, value});
        return 0;
    };
    VorlixIO_SetSystem(&sys);
}

FakePortSystem::~FakePortSystem() {
    // Brings back the guard even if another fake was installed before this one.
    InstallPortGuard();
}

} // namespace vx::test
