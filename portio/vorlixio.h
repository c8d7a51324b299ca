// libvorlixio: byte access to the I/O ports of relay boards on the PC's I/O bus.
//
// In8255 and Out8255 are the whole interface the program uses. On Linux the library reaches
// ports 0x000-0x3FF with ioperm()/inb()/outb() when the process may (root or CAP_SYS_RAWIO),
// otherwise through /dev/port when that can be opened for writing. When neither works the
// calls do nothing (reads give 0) and VorlixIO_Failure() says why, so the caller can tell the
// user instead of pretending the board answered.
//
// A bus can be installed in place of the hardware (VorlixIO_SetBus); tests and demonstrations
// use this to run against a simulated board.
#pragma once

#include <stdint.h>

#if defined(VORLIXIO_BUILDING)
#define VORLIXIO_API __attribute__((visibility("default")))
#else
#define VORLIXIO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Reads one byte from an I/O port; the result lies in 0..255.
VORLIXIO_API int16_t In8255(int16_t port);
// Writes the low byte of value to an I/O port; returns the byte written.
VORLIXIO_API int16_t Out8255(int16_t port, int16_t value);

// A replacement for the hardware. in() returns the byte for a port; out() takes a byte.
typedef struct VorlixIOBus {
    void* context;
    uint8_t (*in)(void* context, uint16_t port);
    void (*out)(void* context, uint16_t port, uint8_t value);
} VorlixIOBus;

// Installs a bus (the structure is copied); NULL goes back to the hardware.
VORLIXIO_API void VorlixIO_SetBus(const VorlixIOBus* bus);

// 0 while every hardware access so far worked (or a bus is installed); otherwise the port of
// the first access that could not be made. The text tells why and how to grant access; it
// stays valid until the next VorlixIO_ResetFailure().
VORLIXIO_API int VorlixIO_Failed(void);
VORLIXIO_API int VorlixIO_FailedPort(void);
VORLIXIO_API const char* VorlixIO_Failure(void);
VORLIXIO_API void VorlixIO_ResetFailure(void);

#ifdef __cplusplus
}
#endif
