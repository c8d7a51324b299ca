// SPDX-License-Identifier: MIT
// The settings store: loads the configuration record from HKEY_LOCAL_MACHINE
// "SOFTWARE\Vorlix\Config" and writes it back, whole or one value at a time.
#pragma once

#include "modRelayStructures.h"

#include <QString>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <variant>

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

// One value of the Config key: a row of StoredSettings(), which drives the whole load, the
// whole save and the configuration editor's status colour buttons.
struct StoredSetting {
    // Where the value lives, and so how its name is made.
    enum class Scope {
        Record,    // a field of the record; name as written
        Group,     // a group colour; name "%1" = group number 1 to 8
        Board,     // a field of each stored board; "%1" = board number
        RelayName, // a relay name of each stored board; "%1" = board, "%2" = relay number
    };
    // What a load does when the value is not in the key.
    enum class Missing {
        Warned, // the warning read's message, an empty text, and the load-error box
        Quiet,  // added later: the row's default, without a message
    };
    // The field's type gives the text form: a flag "1" / "0", a text as held, a number as
    // decimal text (read back as a 16- or 32-bit integer).
    using Field = std::variant<bool*, QString*, std::int16_t*, std::int32_t*>;

    const char* name;
    Scope scope;
    // The field in c; b is the board index, i the group or relay index.
    Field (*field)(ConfigRecordType& c, int b, int i);
    // A text field: what replaces an empty field before it is written (and stays in the
    // record). A Quiet row: what it loads when the value is missing. Null: none.
    QString (*byDefault)() = nullptr;
    Missing missing = Missing::Warned;
    // The configuration editor's status colour button k that shows the field; -1 none.
    int colorButton = -1;
    // The version text: the load reads it first and quietly, on its own, since it decides what
    // else is read; the save writes this build's text and keeps it in the record.
    bool versionText = false;
    // A folder, held with its final "\": one stored without it (as earlier builds stored the
    // default schedule folder) loads with it, so that folder and file name still join.
    bool folder = false;

    // The value's name for board b and group or relay i.
    QString valueName(int b = 0, int i = 0) const;
};

std::span<const StoredSetting> StoredSettings();

// The schedule folder when none is held: the program's folder, ending in "\" as every folder
// the program holds does, so that folder and file name join by plain concatenation.
QString DefaultDataFilePath();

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
    // The whole load and save driven by another table than StoredSettings(), as a test's.
    void ConfigurationLoadFromReg(std::span<const StoredSetting> settings);
    std::int16_t ConfigurationSaveToReg(std::span<const StoredSetting> settings);
};

} // namespace vx
