// SPDX-License-Identifier: MIT
// The settings store: loads the configuration record from HKEY_LOCAL_MACHINE
// "SOFTWARE\Vorlix\Config" and writes it back, whole or one value at a time.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vx {

inline const QString ConfigKeyRead = QStringLiteral("SOFTWARE\\Vorlix\\Config");
inline const QString ConfigKeyWrite = QStringLiteral("\\SOFTWARE\\Vorlix\\Config\\");
inline const QString StartupKeyRead = QStringLiteral("SOFTWARE\\Vorlix\\Startup");

// A text that does not convert, or a number that does not fit its field. what() is the
// standard message of the failure ("Type mismatch", "Overflow", "Subscript out of range").
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The conversions of the settings store; they throw ConversionError.
std::int16_t ConvertToInt16(const QString& text);
std::int32_t ConvertToInt32(const QString& text);

class clsConfiguration {
public:
    QString ConfigurationLoadInstallPath();
    QString ConfigurationLoadInstallName();
    QString ConfigurationLoadVersionFromReg();
    std::int16_t ConfigurationDeleteFromReg();
    void ConfigurationDeleteLastPos();
    // These two let a text that is no number pass to the caller as ConversionError.
    void ConfigurationFlagLoggingLoad(bool& FlagLoggingOn);
    void ConfigurationFlagRunNoBoardsLoad(bool& FlagRunNoBoards);
    void ConfigurationInstallPathSave(const QString& PathEXEName);
    void ConfigurationInstallNameSave(const QString& PathEXEName);
    void ConfigurationFlagLoggingSave(bool FlagLoggingOn);
    void ConfigurationFlagRunNoBoardsSave(bool FlagRunNoBoards);
    void ConfigurationLogFileNameSave();
    void ConfigurationLogFilePathSave();
    void ConfigurationDataFileNameSave();
    void ConfigurationDataFilePathSave();
    void ConfigurationLoadFromReg();
    std::int16_t ConfigurationSaveToReg();
};

} // namespace vx
