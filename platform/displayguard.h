// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

namespace vx {

// Held while the QApplication is made. When Qt can open no display (started over ssh, from a
// service), the program prints one line saying what it tried and ends with status 1, instead of
// Qt's abort with its advice to reinstall. What Qt says while it starts is held back and passed
// on once the application is made, so a start that works says the same as before.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

// Held while the program runs. When the connection to the X server breaks (the server ended
// under the program, as at a logout), Qt tells it and then ends the process with exit(1) from
// wherever the program is - inside a box's event loop, inside the start - so the process tears
// down its static objects while its windows, a box and Qt's own threads still use them, and it
// may abort. Once Qt's message is out, onLoss runs on the GUI thread instead and must end the
// process itself; it runs once, and never from another thread.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> onLoss);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

// The line printed when no display could be opened, from the platform and display variables.
QString NoDisplayLine(const QString& qpaPlatform, const QString& display, const QString& waylandDisplay);

} // namespace vx
