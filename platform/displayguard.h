// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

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

// The line printed when no display could be opened, from the platform and display variables.
QString NoDisplayLine(const QString& qpaPlatform, const QString& display, const QString& waylandDisplay);

} // namespace vx
