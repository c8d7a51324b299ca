// SPDX-License-Identifier: MIT
#include "winversion.h"

#include "runmemory.h"
#include "vberror.h"

#include <cstring>

namespace vx::sys {

namespace {
// Answers the version query with fixed numbers, which two settings shared by the functions below
// can alter: one replaces the platform id, the other turns the call into an error.
std::optional<std::uint32_t> platformOverride;
bool fails = false;
const run::Piece overrides("version answers", [] {
    platformOverride.reset();
    fails = false;
});
} // namespace

int GetVersionExA(OSVERSIONINFO* info) {
    if (fails) throw VbError(453, QStringLiteral("Can't find DLL entry point GetVersionExA in kernel32"));
    // The caller has to set the size field beforehand; it is only read here.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) return 0;
    // Windows 98 Second Edition.
    info->dwMajorVersion = 4;
    info->dwMinorVersion = 10;
    info->dwBuildNumber = 2222;
    info->dwPlatformId = platformOverride.value_or(VER_PLATFORM_WIN32_WINDOWS);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // Copies two characters without a terminator; the cleared buffer supplies it.
    std::memcpy(info->szCSDVersion, " A", 2);
    return 1;
}

void setPlatformIdOverride(std::optional<std::uint32_t> platformId) {
    platformOverride = platformId;
}

void setGetVersionFails(bool f) {
    fails = f;
}

} // namespace vx::sys
