// SPDX-License-Identifier: MIT
// Which Windows platform the program runs on.
#pragma once

#include "platform/winversion.h"

#include <QString>

namespace vx {

class clsWin32Version {
public:
    // "95" for the Windows 95 family (95, 98, ME), "NT" for the NT family, "Unknown" for any
    // other platform; "" after a run-time error, which it reports itself.
    QString getVersion32();

private:
    sys::OSVERSIONINFO OSInfo_;
};

} // namespace vx
