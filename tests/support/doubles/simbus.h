// SPDX-License-Identifier: MIT
// A simulated I/O bus for tests and demonstrations: 64 K ports, each remembering the last byte
// written to it (the output latch of an 8255 reads back), with ports that can be declared
// inputs, whose reads give a byte the test sets. Every access is recorded in order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "portio/vorlixio.h"

namespace vorlixio {

struct PortAccess {
    enum Kind : std::uint8_t { In, Out };
    Kind kind;
    std::uint16_t port;
    std::uint8_t value; // byte read or written
    bool operator==(const PortAccess&) const = default;
};

std::string toString(const PortAccess& a);
std::string toString(const std::vector<PortAccess>& log);

class SimulatedBus {
public:
    SimulatedBus();
    ~SimulatedBus();
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    // Makes In8255/Out8255 use this bus until it is destroyed or uninstalled. The library's
    // grant check stays in front of it: only granted ports reach the bus.
    void install();
    void uninstall();

    // A port declared an input reads the byte given here, whatever was written to it.
    void setInput(std::uint16_t port, std::uint8_t value);
    void clearInput(std::uint16_t port);
    // Sets the latch of a port without recording an access (another program's doing).
    void poke(std::uint16_t port, std::uint8_t value) { latch_[port] = value; }
    std::uint8_t latch(std::uint16_t port) const { return latch_[port]; }

    const std::vector<PortAccess>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Accesses that wrote, in order.
    std::vector<PortAccess> writes() const;
    std::size_t accessCount() const { return log_.size(); }

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);

private:
    std::array<std::uint8_t, 65536> latch_{};
    std::array<std::int16_t, 65536> input_{}; // -1: not an input, else the byte
    std::vector<PortAccess> log_;
    bool installed_ = false;
};

} // namespace vorlixio
