// SPDX-License-Identifier: MIT
#include "clsRunOnBootOnceAlways.h"

#include "modRegAPI.h"

namespace vx {

namespace {

// Adds or removes one named value in the system's start-up keys. The four registering methods
// differ only in the key name they hand to Register, and none of them clears an entry in another
// key; SetRunMeNever goes through all four. The result is 0 even when a registry call fails,
// because the registry functions tell the user themselves.
const QString kValueName = QStringLiteral("VorlixRunMe");

// Follows the path in the value so the entry can be told apart from other programs' entries
// when someone reads the start-up keys. Nothing reads it back.
const QString kMarker = QStringLiteral("vorlixbootmark 0x5652424d");

const QString kBase = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");

QString StartupKey(const char* name) {
    return QStringLiteral("\\") + kBase + QLatin1String(name) + QStringLiteral("\\");
}

void Register(const char* key, const QString& PathAndName) {
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, StartupKey(key), QStringLiteral("String"), kValueName,
                     PathAndName + QLatin1Char(' ') + kMarker);
}

} // namespace

std::int16_t clsRunOnBootOnceAlways::SetRunMeAlways(const QString& PathAndName) {
    Register("Run", PathAndName);
    return 0;
}

std::int16_t clsRunOnBootOnceAlways::SetRunMeOnce(const QString& PathAndName) {
    Register("RunOnce", PathAndName);
    return 0;
}

std::int16_t clsRunOnBootOnceAlways::SetRunMeNever() {
    // Register writes under HKEY_LOCAL_MACHINE alone, but a value of this name under the per-user
    // root is removed too.
    for (const std::uint32_t root : {HKEY_LOCAL_MACHINE_ROOT, HKEY_CURRENT_USER_ROOT}) {
        for (const char* key : {"Run", "RunOnce", "RunServices", "RunServicesOnce"}) {
            const QString keyText = StartupKey(key);
            const QString found = RegistryGetValue(root, keyText, kValueName);
            // Reading first keeps an absent entry quiet: RegistryDeleteValue shows a message when
            // the key or the value is missing.
            if (found != REGKEYNOTFOUND && found != VALUENAMENOTFOUND)
                RegistryDeleteValue(root, keyText, kValueName);
        }
    }
    return 0;
}

std::int16_t clsRunOnBootOnceAlways::SetRunMeAlwaysServices(const QString& PathAndName) {
    Register("RunServices", PathAndName);
    return 0;
}

std::int16_t clsRunOnBootOnceAlways::SetRunMeOnceServices(const QString& PathAndName) {
    Register("RunServicesOnce", PathAndName);
    return 0;
}

} // namespace vx
