// SPDX-License-Identifier: MIT
// libvorlixio: byte access to the I/O ports of relay boards on the PC's I/O bus.
//
// In8255 and Out8255 are the interface the program switches and reads the boards through.
// The library serves only ports it has been granted: the ports of the configured boards
// (VorlixIO_GrantBoard), and only inside the window H200-H403, the board addresses the
// configuration accepts (H200 to H400) plus the width of a board's register block, and for
// reading only the ports of a range granted for a listing (VorlixIO_GrantReads). Every other
// call is refused before it reaches the hardware or an installed bus: a refused read gives 0
// (every relay and input off), a refused write does nothing, and the refusal is counted and
// noted as the library's failure, so the program can say why instead of pretending.
//
// The hardware is reached through ioperm()/inb()/outb() on the window only, or through
// /dev/port when ioperm is not available. VorlixIO_OpenHardware takes that access; a program
// holding root or CAP_SYS_RAWIO calls it at start and then drops its privileges: the access
// taken stays with the process. Without it, or when this kernel offers no port access, the
// calls are refused and the failure tells which of the two it was.
//
// A bus can be installed in place of the hardware (VorlixIO_SetBus); tests and demonstrations
// use this to run against a simulated board. The grant check stands in front of it as well, so
// the bus sees exactly what would reach the hardware.
#pragma once

#include <stdint.h>

#if defined(VORLIXIO_BUILDING)
#define VORLIXIO_API __attribute__((visibility("default")))
#else
#define VORLIXIO_API
#endif

// The window of ports the library can ever grant.
#define VORLIXIO_FIRST_PORT 0x200
#define VORLIXIO_BOARD_WIDTH 4 /* an 8255's ports A, B, C and its control register */
#define VORLIXIO_LAST_PORT (0x400 + VORLIXIO_BOARD_WIDTH - 1)

// The state of the hardware access (VorlixIO_HardwareStatus).
#define VORLIXIO_NOT_OPENED 0
#define VORLIXIO_GRANTED 1        /* ioperm or /dev/port works */
#define VORLIXIO_NO_PERMISSION 2  /* EPERM / EACCES: neither root nor CAP_SYS_RAWIO */
#define VORLIXIO_NO_PORT_ACCESS 3 /* ENOSYS and no /dev/port: this kernel offers no port access */

// The way the granted hardware access goes (VorlixIO_HardwareRoute).
#define VORLIXIO_ROUTE_NONE 0     /* not granted (or not opened yet) */
#define VORLIXIO_ROUTE_IOPERM 1   /* ioperm on the window H200-H403 only */
#define VORLIXIO_ROUTE_DEV_PORT 2 /* /dev/port, which reaches every port of the machine */

// Why an access failed (VorlixIO_FailureReason).
#define VORLIXIO_FAIL_NONE 0
#define VORLIXIO_FAIL_NO_PERMISSION 2
#define VORLIXIO_FAIL_NO_PORT_ACCESS 3
#define VORLIXIO_FAIL_OUT_OF_RANGE 4 /* a port no board was granted, or outside the window */
#define VORLIXIO_FAIL_IO_ERROR 5     /* /dev/port was open but the read or write failed */

#ifdef __cplusplus
extern "C" {
#endif

// Reads one byte from an I/O port; the result lies in 0..255 (0 when refused).
VORLIXIO_API int16_t In8255(int16_t port);
// Writes the low byte of value to an I/O port (nothing when refused); returns that byte.
VORLIXIO_API int16_t Out8255(int16_t port, int16_t value);

// 1 when the port lies inside the window H200-H403, else 0.
VORLIXIO_API int VorlixIO_PortInWindow(int16_t port);
// Grants the ports of one board: its output, input and control register (0 = the board has
// none). All given ports must lie inside the window; otherwise none is granted and 0 is
// returned. Grants add up until VorlixIO_RevokeAll.
VORLIXIO_API int VorlixIO_GrantBoard(int16_t output, int16_t input, int16_t control);
// Admits reads (never writes) of every port from first to last, clipped to the window, besides
// the boards' ports, until VorlixIO_RevokeReads or VorlixIO_RevokeAll. For a listing of the
// ports that looks for a card not configured yet; the boards' grants are left as they are.
VORLIXIO_API void VorlixIO_GrantReads(int16_t first, int16_t last);
VORLIXIO_API void VorlixIO_RevokeReads(void);
// Revokes every grant, the reads of VorlixIO_GrantReads too.
VORLIXIO_API void VorlixIO_RevokeAll(void);
VORLIXIO_API int VorlixIO_PortGranted(int16_t port);
// Counts the revocations of the boards' grants (VorlixIO_RevokeAll), read without taking the
// library's lock: grants once given stay until a revocation, so a caller that granted its
// ports and sees the same count again knows they are still in place.
VORLIXIO_API unsigned VorlixIO_GrantRevocations(void);
// Accesses refused so far (not granted, or no hardware access).
VORLIXIO_API unsigned VorlixIO_RefusedCount(void);

// Takes the hardware access to the window (once; later calls give the same answer) and
// returns the VORLIXIO_* status. In8255 / Out8255 call it on first use too.
VORLIXIO_API int VorlixIO_OpenHardware(void);
VORLIXIO_API int VorlixIO_HardwareStatus(void);
// The VORLIXIO_ROUTE_* the access goes: the process holds what the route reaches, even though
// the library serves only the granted ports.
VORLIXIO_API int VorlixIO_HardwareRoute(void);
// 1 when the calls reach something: an installed bus, or the hardware with access granted.
VORLIXIO_API int VorlixIO_AccessGranted(void);

// A replacement for the hardware. in() returns the byte for a port; out() takes a byte.
typedef struct VorlixIOBus {
    void* context;
    uint8_t (*in)(void* context, uint16_t port);
    void (*out)(void* context, uint16_t port, uint8_t value);
} VorlixIOBus;

// Installs a bus (the structure is copied); NULL goes back to the hardware.
VORLIXIO_API void VorlixIO_SetBus(const VorlixIOBus* bus);

// The system calls behind the hardware access, replaceable so that tests can play a kernel
// without ioperm, a user without permission, and make sure no real port is ever touched.
// ioperm() returns 0 or an errno value; open_port() a file descriptor of /dev/port or -errno;
// in() / out() stand for inb/outb (fd < 0) or a one-byte pread/pwrite of /dev/port (fd >= 0)
// and return 0 or an errno value.
typedef struct VorlixIOSystem {
    void* context;
    int (*ioperm)(void* context, unsigned from, unsigned count);
    int (*open_port)(void* context);
    int (*in)(void* context, int fd, uint16_t port, uint8_t* value);
    int (*out)(void* context, int fd, uint16_t port, uint8_t value);
} VorlixIOSystem;

// Installs system calls (copied); NULL goes back to the real ones. Either way the hardware
// access is taken again on next use.
VORLIXIO_API void VorlixIO_SetSystem(const VorlixIOSystem* system);

// 0 while no access failed; otherwise the port of the first failed access, its reason and a
// text telling why and what to do. The text stays valid until the next VorlixIO_ResetFailure().
VORLIXIO_API int VorlixIO_Failed(void);
VORLIXIO_API int VorlixIO_FailedPort(void);
VORLIXIO_API int VorlixIO_FailureReason(void);
VORLIXIO_API const char* VorlixIO_Failure(void);
VORLIXIO_API void VorlixIO_ResetFailure(void);

#ifdef __cplusplus
}
#endif
