// SPDX-License-Identifier: MIT
#include "vorlixio.h"

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
// Reads and writes single bytes on I/O ports behind a grant check. An access passes Admit first,
// then goes to the installed bus or, through HardwareReady, to the hardware, whose access is taken
// on first need. Refusals and I/O errors end in NoteFailure, which keeps the first one until it is
// reset. One State behind one lock holds all of this, while two atomics let callers poll for
// failures and revocations without that lock. Ports have to be granted before they are used.
#define VORLIXIO_HAVE_IOPERM 1
#endif

namespace {

// H403 less H200 plus one gives 516 ports: the size of both bit sets and the count handed to
// ioperm.
constexpr unsigned kWindowCount = VORLIXIO_LAST_PORT - VORLIXIO_FIRST_PORT + 1;

// ---- the real system calls --------------------------------------------------------------

int RealIoperm(void*, unsigned from, unsigned count) {
#if VORLIXIO_HAVE_IOPERM
    // The kernel keeps this permission per thread: threads created afterwards inherit it, those
    // already running do not.
    return ::ioperm(from, count, 1) == 0 ? 0 : errno;
#else
    (void)from;
    (void)count;
    return ENOSYS;
#endif
}

int RealOpenPort(void*) {
    const int fd = ::open("/dev/port", O_RDWR | O_CLOEXEC);
    // Descriptor and error share one int, the error as a negative errno; Open turns the sign back.
    return fd >= 0 ? fd : -errno;
}

int RealIn(void*, int fd, uint16_t port, uint8_t* value) {
    // The port number is the file offset in /dev/port. EIO stands in when a transfer of no bytes
    // leaves errno at zero.
    if (fd >= 0) return ::pread(fd, value, 1, port) == 1 ? 0 : (errno ? errno : EIO);
#if VORLIXIO_HAVE_IOPERM
    *value = inb(port);
    return 0;
#else
    return ENOSYS;
#endif
}

int RealOut(void*, int fd, uint16_t port, uint8_t value) {
    if (fd >= 0) return ::pwrite(fd, &value, 1, port) == 1 ? 0 : (errno ? errno : EIO);
#if VORLIXIO_HAVE_IOPERM
    // outb takes the value before the port, the reverse of this function's own order.
    outb(value, port);
    return 0;
#else
    return ENOSYS;
#endif
}

constexpr VorlixIOSystem kRealSystem{nullptr, RealIoperm, RealOpenPort, RealIn, RealOut};

// ---- state ------------------------------------------------------------------------------

struct State {
    std::mutex lock;
    bool busInstalled = false;
    VorlixIOBus bus{};
    VorlixIOSystem system = kRealSystem;
    int status = VORLIXIO_NOT_OPENED;
    // With -1 here, RealIn and RealOut use inb and outb instead of a file.
    int devPort = -1;    // /dev/port when ioperm could not be had
    std::string openWhy; // the system's answers when the access could not be taken
    // One bit per port, counted from the first port of the window: H300 is bit 256.
    std::bitset<kWindowCount> granted;
    std::bitset<kWindowCount> readable; // read only, besides the granted ports
    // Goes on counting after the first failure is noted, and VorlixIO_ResetFailure leaves it as it
    // is.
    unsigned refused = 0;
    bool failed = false;
    int failedPort = 0;
    int failureReason = VORLIXIO_FAIL_NONE;
    std::string failure;
};

State& state() {
    // Built at the first call, so code running during static initialisation cannot meet it
    // unconstructed.
    static State s;
    return s;
}

// State::failed, readable without the lock: the engine asks on every port access of every tick.
std::atomic<bool> failedSeen{false};
// Bumped by every revocation of the grants, readable without the lock.
std::atomic<unsigned> revocations{0};

bool InWindow(uint16_t port) {
    return port >= VORLIXIO_FIRST_PORT && port <= VORLIXIO_LAST_PORT;
}

bool Granted(const State& s, uint16_t port) {
    // The window test has to come first: a port below the window would wrap to a huge index, and
    // bitset::test throws for an index past the end.
    return InWindow(port) && s.granted.test(port - VORLIXIO_FIRST_PORT);
}

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "H%X", v);
    return buf;
}

std::string WindowText() {
    return Hex(VORLIXIO_FIRST_PORT) + "-" + Hex(VORLIXIO_LAST_PORT);
}

// Expects the lock to be held. Later failures are dropped, so the port, reason and text stay those
// of one access, and the text VorlixIO_Failure points to does not change under its reader.
void NoteFailure(State& s, uint16_t port, int reason, const std::string& why) {
    if (s.failed) return;
    s.failed = true;
    failedSeen.store(true, std::memory_order_release);
    s.failedPort = port;
    s.failureReason = reason;
    s.failure = why;
}

void CloseDevPort(State& s) {
    // Uses the real close(), so a descriptor supplied by a replaced open_port also becomes the
    // library's to close.
    if (s.devPort >= 0) ::close(s.devPort);
    s.devPort = -1;
}

// Takes the access to the window once: ioperm first, /dev/port where ioperm is refused by the
// kernel. A permission refusal on either way means that root or CAP_SYS_RAWIO would help; only
// when neither way exists does this kernel offer no port access at all.
int Open(State& s) {
    // A refusal is as final as a grant: the system is not asked again until VorlixIO_SetSystem
    // puts the status back.
    if (s.status != VORLIXIO_NOT_OPENED) return s.status;
    const int io = s.system.ioperm(s.system.context, VORLIXIO_FIRST_PORT, kWindowCount);
    if (io == 0) return s.status = VORLIXIO_GRANTED;
    const int fd = s.system.open_port(s.system.context);
    if (fd >= 0) {
        s.devPort = fd;
        return s.status = VORLIXIO_GRANTED;
    }
    const int dev = -fd;
    s.openWhy = std::string("ioperm: ") + std::strerror(io) + "; /dev/port: " + std::strerror(dev);
    // ENOSYS from ioperm with EACCES from /dev/port counts as missing permission; ENOSYS with
    // ENOENT counts as no port access.
    const bool permission = io == EPERM || io == EACCES || dev == EPERM || dev == EACCES;
    return s.status = permission ? VORLIXIO_NO_PERMISSION : VORLIXIO_NO_PORT_ACCESS;
}

std::string AccessFailureText(const State& s, uint16_t port) {
    const std::string head = "I/O port " + Hex(port) + " could not be reached: ";
    if (s.status == VORLIXIO_NO_PORT_ACCESS)
        return head + "this kernel offers no access to the I/O ports (" + s.openWhy +
               "). The boards cannot be driven on this machine; use Emulation Mode.";
    return head + "the program has no permission to use the I/O ports (" + s.openWhy +
           "). Run it as root, or through an installed program file that holds the cap_sys_rawio "
           "capability, or use Emulation Mode.";
}

// The check in front of the bus and the hardware alike: true when the access may go on.
bool Admit(State& s, uint16_t port, bool read) {
    // The readable set counts for reads alone, so a port opened by VorlixIO_GrantReads still
    // refuses writes.
    if (Granted(s, port) || (read && InWindow(port) && s.readable.test(port - VORLIXIO_FIRST_PORT)))
        return true;
    ++s.refused;
    NoteFailure(s, port, VORLIXIO_FAIL_OUT_OF_RANGE,
                "I/O port " + Hex(port) +
                    " was refused: it is not a port of a configured board inside the range " + WindowText() +
                    " allowed for boards.");
    return false;
}

bool HardwareReady(State& s, uint16_t port) {
    // Reached only for an admitted port and without a bus, so a simulated board never makes the
    // library ask the system for port access.
    if (Open(s) == VORLIXIO_GRANTED) return true;
    ++s.refused;
    NoteFailure(s, port,
                s.status == VORLIXIO_NO_PORT_ACCESS ? VORLIXIO_FAIL_NO_PORT_ACCESS
                                                    : VORLIXIO_FAIL_NO_PERMISSION,
                AccessFailureText(s, port));
    return false;
}

void NoteIoError(State& s, uint16_t port, int err) {
    NoteFailure(s, port, VORLIXIO_FAIL_IO_ERROR,
                "I/O port " + Hex(port) + " could not be reached: /dev/port: " + std::strerror(err) + ".");
}

} // namespace

extern "C" {

int16_t In8255(int16_t port) {
    State& s = state();
    std::lock_guard guard(s.lock);
    // A port above H7FFF arrives as a negative number; the cast restores it before any comparison.
    const auto p = static_cast<uint16_t>(port);
    if (!Admit(s, p, true)) return 0;
    // The lock stays held during the bus call, so a bus function must not call back into a library
    // function that takes it.
    if (s.busInstalled) return s.bus.in ? s.bus.in(s.bus.context, p) : 0;
    if (!HardwareReady(s, p)) return 0;
    uint8_t b = 0;
    if (const int err = s.system.in(s.system.context, s.devPort, p, &b)) {
        // An I/O error is noted as the failure but does not raise the refused count.
        NoteIoError(s, p, err);
        return 0;
    }
    return b;
}

int16_t Out8255(int16_t port, int16_t value) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const auto p = static_cast<uint16_t>(port);
    const auto v = static_cast<uint8_t>(value & 0xFF);
    // The masked byte comes back whether or not the write went out: H1FF gives 255 even when
    // refused. Success shows only through VorlixIO_Failed.
    if (!Admit(s, p, false)) return v;
    if (s.busInstalled) {
        if (s.bus.out) s.bus.out(s.bus.context, p, v);
    } else if (HardwareReady(s, p)) {
        if (const int err = s.system.out(s.system.context, s.devPort, p, v)) NoteIoError(s, p, err);
    }
    return v;
}

int VorlixIO_PortInWindow(int16_t port) {
    return InWindow(static_cast<uint16_t>(port)) ? 1 : 0;
}

int VorlixIO_GrantBoard(int16_t output, int16_t input, int16_t control) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const int16_t ports[] = {output, input, control};
    // Checking in a loop of its own keeps a bad third port from leaving half a board granted.
    for (int16_t p : ports)
        if (p != 0 && !InWindow(static_cast<uint16_t>(p))) return 0;
    for (int16_t p : ports)
        if (p != 0) s.granted.set(static_cast<uint16_t>(p) - VORLIXIO_FIRST_PORT);
    return 1;
}

void VorlixIO_GrantReads(int16_t first, int16_t last) {
    State& s = state();
    std::lock_guard guard(s.lock);
    const unsigned from = std::max<unsigned>(static_cast<uint16_t>(first), VORLIXIO_FIRST_PORT);
    const unsigned to = std::min<unsigned>(static_cast<uint16_t>(last), VORLIXIO_LAST_PORT);
    // A reversed range, or one wholly outside the window, leaves from above to and admits nothing:
    // H500-H600 is clipped to H500-H403.
    for (unsigned p = from; p <= to; ++p)
        s.readable.set(p - VORLIXIO_FIRST_PORT);
}

void VorlixIO_RevokeReads(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.readable.reset();
}

void VorlixIO_RevokeAll(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    s.granted.reset();
    s.readable.reset();
    // Raised while the lock is held, so a caller that sees the new count and grants its ports
    // again waits for this clearing to finish and keeps them.
    revocations.fetch_add(1, std::memory_order_release);
}

unsigned VorlixIO_GrantRevocations(void) {
    return revocations.load(std::memory_order_acquire);
}

int VorlixIO_PortGranted(int16_t port) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return Granted(s, static_cast<uint16_t>(port)) ? 1 : 0;
}

unsigned VorlixIO_RefusedCount(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.refused;
}

int VorlixIO_OpenHardware(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return Open(s);
}

int VorlixIO_HardwareStatus(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.status;
}

int VorlixIO_HardwareRoute(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    if (s.status != VORLIXIO_GRANTED) return VORLIXIO_ROUTE_NONE;
    return s.devPort >= 0 ? VORLIXIO_ROUTE_DEV_PORT : VORLIXIO_ROUTE_IOPERM;
}

int VorlixIO_AccessGranted(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.busInstalled || s.status == VORLIXIO_GRANTED ? 1 : 0;
}

void VorlixIO_SetBus(const VorlixIOBus* bus) {
    State& s = state();
    std::lock_guard guard(s.lock);
    // The pointer alone decides the route: a bus without in() reads 0 and one without out()
    // swallows writes, and neither falls through to the hardware.
    s.busInstalled = bus != nullptr;
    s.bus = bus ? *bus : VorlixIOBus{};
}

void VorlixIO_SetSystem(const VorlixIOSystem* system) {
    State& s = state();
    std::lock_guard guard(s.lock);
    // Has to go along with the old system calls; a descriptor left behind would send the new ones
    // down the /dev/port way. Grants and a noted failure stay.
    CloseDevPort(s);
    s.system = system ? *system : kRealSystem;
    s.status = VORLIXIO_NOT_OPENED;
    s.openWhy.clear();
}

int VorlixIO_Failed(void) {
    return failedSeen.load(std::memory_order_acquire) ? 1 : 0;
}

int VorlixIO_FailedPort(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.failedPort;
}

int VorlixIO_FailureReason(void) {
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.failureReason;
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
    failedSeen.store(false, std::memory_order_release);
    s.failedPort = 0;
    s.failureReason = VORLIXIO_FAIL_NONE;
    s.failure.clear();
}

} // extern "C"
