// SPDX-License-Identifier: MIT
#include "settings.h"

#include "registry.h"

namespace vx {

namespace {

// Keeps text settings in the registry under HKEY_CURRENT_USER, one key for each application and
// section. Reading, saving and deleting all check both names first and then build the same key
// path, so a refused name never reaches the registry. Saving writes UTF-8 with a closing NUL,
// which reading takes off again. Each key opened here is closed before its function returns.
QString SectionKey(const QString& appName, const QString& section) {
    return ProgramSettingsKey + QLatin1Char('\\') + appName + QLatin1Char('\\') + section;
}

// An application or section name that is empty or holds "\" would address some other key.
bool Addressable(const QString& appName, const QString& section) {
    return !appName.isEmpty() && !section.isEmpty() && !appName.contains(QLatin1Char('\\')) &&
           !section.contains(QLatin1Char('\\'));
}

} // namespace

std::vector<std::pair<QString, QString>> GetAllSettings(const QString& appName, const QString& section) {
    std::vector<std::pair<QString, QString>> out;
    if (!Addressable(appName, section)) return out;
    reg::HKEY key = 0;
    if (reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, SectionKey(appName, section), reg::KEY_QUERY_VALUE, &key) !=
        reg::ERROR_SUCCESS)
        return out;
    for (std::uint32_t i = 0;; ++i) {
        QString name;
        std::uint32_t type = reg::REG_NONE;
        QByteArray data;
        if (reg::RegEnumValue(key, i, &name, &type, &data) != reg::ERROR_SUCCESS) break;
        if (type != reg::REG_SZ) continue;
        // The text ends at the first NUL: the bytes "abc\0" give "abc", while data without a NUL
        // is taken whole.
        const auto nul = data.indexOf('\0');
        out.emplace_back(name, QString::fromUtf8(nul < 0 ? data : data.left(nul)));
    }
    reg::RegCloseKey(key);
    return out;
}

bool SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& setting) {
    if (!Addressable(appName, section)) return false;
    reg::HKEY k = 0;
    if (reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER, SectionKey(appName, section), reg::KEY_ALL_ACCESS, &k) !=
        reg::ERROR_SUCCESS)
        return false;
    QByteArray data = setting.toUtf8();
    data.append('\0');
    // The result is held in a variable so that the key is closed after a failed write too.
    const bool ok = reg::RegSetValueEx(k, key, reg::REG_SZ, data) == reg::ERROR_SUCCESS;
    reg::RegCloseKey(k);
    return ok;
}

bool DeleteSetting(const QString& appName, const QString& section) {
    if (!Addressable(appName, section)) return false;
    return reg::RegDeleteKey(reg::HKEY_CURRENT_USER, SectionKey(appName, section)) == reg::ERROR_SUCCESS;
}

} // namespace vx
