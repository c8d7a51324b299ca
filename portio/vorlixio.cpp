#include "vorlixio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define VORLIXIO_HAVE_IOPERM 1
#endif

namespace {

enum class Access { Unknown, Ioperm, DevPort, None };

struct State {
    std::mutex lock;
    bool busInstalled = false;
    VorlixIOBus bus{};
    Access access = Access::Unknown;
    int devPort = -1;
    bool failed = false;
    int failedPort = 0;
    std::string failure;
};

State& state() {
    static State s;
    return s;
}

constexpr unsigned kHighestPort = 0x3FF;

void noteFailure(State& s, uint16_t port, const std::string& why) {
    if (s.failed) return;
    s.failed = true;
    s.failedPort = port;
    char head[96];
    std::snprintf(head, sizeof head, "I/O port H%X could not be reached: ", port);
    s.failure = head + why;
}

// Chooses the way to the ports on first use.
void openAccess(State& s, uint16_t port) {
    if (s.access != Access::Unknown) return;
    std::string why;
#if VORLIXIO_HAVE_IOPERM
    if (ioperm(0, kHighestPort + 1, 1) == 0) {
        s.access = Access::Ioperm;
        return;
    }
    why = std::string("ioperm: ") + std::strerror(errno) + "; ";
#endif
    s.devPort = ::open("/dev/port", O_RDWR | O_CLOEXEC);
    if (s.devPort >= 0) {
        s.access = Access::DevPort;
        return;
    }
    why += std::string("/dev/port: ") + std::strerror(errno) + ". ";
    why += "Run the program as root, or grant it the capability with "
           "'setcap cap_sys_rawio+ep' on the program file, or use Emulation Mode.";
    s.access = Access::None;
    noteFailure(s, port, why);
}

bool portInRange(State& s, uint16_t port) {
    if (port <= kHighestPort) return true;
    noteFailure(s, port, "the port lies outside the range H0-H3FF that the library serves.");
    return false;
}

uint8_t hardwareIn(State& s, uint16_t port) {
    openAccess(s, port);
    if (!portInRange(s, port)) return 0;
    switch (s.access) {
#if VORLIXIO_HAVE_IOPERM
    case Access::Ioperm:
        return inb(port);
#endif
    case Access::DevPort: {
        uint8_t b = 0;
        if (::pread(s.devPort, &b, 1, port) != 1) noteFailure(s, port, std::strerror(errno));
        return b;
    }
    default:
        noteFailure(s, port, "no access to the I/O ports.");
        return 0;
    }
}

void hardwareOut(State& s, uint16_t port, uint8_t value) {
    openAccess(s, port);
    if (!portInRange(s, port)) return;
    switch (s.access) {
#if VORLIXIO_HAVE_IOPERM
    case Access::Ioperm:
        outb(value, port);
        return;
#endif
    case Access::DevPort:
        if (::pwrite(s.devPort, &value, 1, port) != 1) noteFailure(s, port, std::strerror(errno));
        return;
    default:
        noteFailure(s, port, "no access to the I/O ports.");
        return;
    }
}

} // namespace

extern "C" {

int16_t In8255(int16_t port) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const auto p = static_cast<uint16_t>(port);
    if (s.busInstalled) return s.bus.in ? s.bus.in(s.bus.context, p) : 0;
    return hardwareIn(s, p);
}

int16_t Out8255(int16_t port, int16_t value) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const auto p = static_cast<uint16_t>(port);
    const auto v = static_cast<uint8_t>(value & 0xFF);
    if (s.busInstalled) {
        if (s.bus.out) s.bus.out(s.bus.context, p, v);
    } else {
        hardwareOut(s, p, v);
    }
    return v;
}

void VorlixIO_SetBus(const VorlixIOBus* bus) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.busInstalled = bus != nullptr;
    s.bus = bus ? *bus : VorlixIOBus{};
}

int VorlixIO_Failed(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.failed ? 1 : 0;
}

int VorlixIO_FailedPort(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.failedPort;
}

const char* VorlixIO_Failure(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.failure.c_str();
}

void VorlixIO_ResetFailure(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.failed = false;
    s.failedPort = 0;
    s.failure.clear();
    if (s.access == Access::None) s.access = Access::Unknown;
}

} // extern "C"
