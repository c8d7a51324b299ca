// SPDX-License-Identifier: MIT
// The Windows version query. This port runs where the program expects to run, so the host
// answers as a member of the Windows 95 family (platform id 1); tests may make it answer as
// another platform, or make the call itself fail.
#pragma once

#include <cstdint>
#include <optional>

namespace vx::sys {

constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// The version record: five 32-bit numbers and a 128-character service-pack text, 148 bytes.
struct OSVERSIONINFO {
    std::uint32_t dwOSVersionInfoSize = 0;
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVERSIONINFO) == 148);

// Fills the record; 0 (record unchanged) when its size field is not 148. Raises a VbError when
// a test made the call fail.
int GetVersionExA(OSVERSIONINFO* info);

// For tests: answer with this platform id (nothing: the host's answer again).
void setPlatformIdOverride(std::optional<std::uint32_t> platformId);
// For tests: the call raises a run-time error instead of answering.
void setGetVersionFails(bool fails);

} // namespace vx::sys
