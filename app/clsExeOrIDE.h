// SPDX-License-Identifier: MIT
// Tells whether the program runs as its release program file or as its development build.
#pragma once

#include <QString>
#include <cstdint>

namespace vx {

class clsExeOrIDE {
public:
    // True when the last seven characters of the running program's file name, upper-cased,
    // are the name of a development build's program file (DevBuildNameDebug or
    // DevBuildNameDebugAlt). hInstance names the module; this program has only its own.
    bool RunningInIDE(std::intptr_t hInstance);
    bool RunningInEXE(std::intptr_t hInstance);
};

// "vorlixd": the debug build's program file with the debug postfix; "vxdebug": a debug build
// copied aside under that name.
inline const QString DevBuildNameDebug = QStringLiteral("VORLIXD");
inline const QString DevBuildNameDebugAlt = QStringLiteral("VXDEBUG");

} // namespace vx
