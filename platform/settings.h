// SPDX-License-Identifier: MIT
// The per-user program settings of the forms toolkit: values addressed by application name,
// section and value name, kept where the Windows platform keeps them, in
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace vx {

inline const QString ProgramSettingsKey = QStringLiteral("Software\\VB and VBA Program Settings");

// Every text value of a section as (name, text), in the order stored; empty when there is none.
std::vector<std::pair<QString, QString>> GetAllSettings(const QString& appName, const QString& section);
// Writes one value, creating the section when needed. False when it could not be written.
bool SaveSetting(const QString& appName, const QString& section, const QString& key, const QString& setting);
// Deletes a whole section. False when there was none or it could not be deleted.
bool DeleteSetting(const QString& appName, const QString& section);

} // namespace vx
