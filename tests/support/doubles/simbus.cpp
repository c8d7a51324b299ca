// SPDX-License-Identifier: MIT
#include "simbus.h"

#include "portio/vorlixio.h"

#include <cstdio>

namespace vorlixio {

// Models the I/O ports in memory behind the port library's bus callbacks. A write sets the port's
// latch; a read gives the declared input byte or, without one, the latch. Both go into one log,
// which toString renders as text.
std::string toString(const PortAccess& a) {
    char buf[32];
    // A write of 5 to port 0x300 gives "out 300=05".
    std::snprintf(buf, sizeof buf, "%s %X=%02X", a.kind == PortAccess::In ? "in" : "out", a.port, a.value);
    return buf;
}

std::string toString(const std::vector<PortAccess>& log) {
    std::string s;
    for (const auto& a : log) {
        if (!s.empty()) s += ", ";
        s += toString(a);
    }
    return s;
}

SimulatedBus::SimulatedBus() {
    // Zero is a valid input byte, so the zeroed array alone would make every port an input.
    input_.fill(-1);
}

SimulatedBus::~SimulatedBus() {
    uninstall();
}

void SimulatedBus::install() {
    VorlixIOBus bus;
    bus.context = this;
    bus.in = [](void* c, uint16_t port) { return static_cast<SimulatedBus*>(c)->read(port); };
    bus.out = [](void* c, uint16_t port, uint8_t v) { static_cast<SimulatedBus*>(c)->write(port, v); };
    VorlixIO_SetBus(&bus);
    installed_ = true;
}

void SimulatedBus::uninstall() {
    // A bus that was never installed must not remove one that another object set.
    if (!installed_) return;
    VorlixIO_SetBus(nullptr);
    installed_ = false;
}

void SimulatedBus::setInput(std::uint16_t port, std::uint8_t value) {
    input_[port] = value;
}

void SimulatedBus::clearInput(std::uint16_t port) {
    input_[port] = -1;
}

std::vector<PortAccess> SimulatedBus::writes() const {
    std::vector<PortAccess> w;
    for (const auto& a : log_)
        if (a.kind == PortAccess::Out) w.push_back(a);
    return w;
}

std::uint8_t SimulatedBus::read(std::uint16_t port) {
    const std::uint8_t v = input_[port] >= 0 ? static_cast<std::uint8_t>(input_[port]) : latch_[port];
    log_.push_back({PortAccess::In, port, v});
    return v;
}

void SimulatedBus::write(std::uint16_t port, std::uint8_t value) {
    latch_[port] = value;
    log_.push_back({PortAccess::Out, port, value});
}

} // namespace vorlixio
