// SPDX-License-Identifier: MIT
// The program's version information, as the About and splash windows show it.
#pragma once

#include "appversion_config.h"

#include <QString>

namespace vx {

constexpr int AppMajor = VORLIX_VERSION_MAJOR;
constexpr int AppMinor = VORLIX_VERSION_MINOR;
constexpr int AppRevision = VORLIX_VERSION_REVISION;

inline const QString AppCompanyName = QStringLiteral("Vorlix Relay Controls");

// "Version 1.0.0": major, minor and revision without leading zeros.
inline QString AppVersionText() {
    return QStringLiteral("Version %1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision);
}

} // namespace vx
