// SPDX-License-Identifier: MIT
#include "clsConfiguration.h"

#include "modRegAPI.h"
#include "modRelayStructures.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/vbconv.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <limits>

namespace vx {

namespace {

const QString kTypeMismatch = QStringLiteral("Type mismatch");
const QString kOverflow = QStringLiteral("Overflow");
const QString kSubscript = QStringLiteral("Subscript out of range");

template <typename T> T convert(const QString& text) {
    const auto v = ParseNumber(text);
    if (!v) throw ConversionError(kTypeMismatch.toStdString());
    if (!std::isfinite(*v) || std::fabs(*v) > 1e15) throw ConversionError(kOverflow.toStdString());
    const std::int64_t r = RoundHalfEven(*v);
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw ConversionError(kOverflow.toStdString());
    return static_cast<T>(r);
}

QString ReadWarn(const QString& name) {
    return RegistryGetValueWarn(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
}

QString ReadQuiet(const QString& name) {
    return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
}

void Write(const QString& name, const QString& value) {
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"), name, value);
}

QString Flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// 0 clears, 1 sets, any other number leaves the flag; a text that is no number throws.
void LoadFlag(const QString& text, bool& flag) {
    const std::int16_t v = ConvertToInt16(text);
    if (v == 0)
        flag = false;
    else if (v == 1)
        flag = true;
}

// Character pos (from 1) of the version text's part after "|", as an integer.
int VersionDigit(const QString& version, int pos) {
    const QStringList parts = version.split(QLatin1Char('|'));
    if (parts.size() < 2) throw ConversionError(kSubscript.toStdString());
    return ConvertToInt16(parts[1].mid(pos - 1, 1));
}

// Runs the steps of a load one after the other. A failed step is skipped; the first failure of
// the load is shown.
class LoadSteps {
public:
    void operator()(const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            if (reported_) return;
            reported_ = true;
            MsgBox(QString::fromStdString(e.what()) + vbCrLf + QStringLiteral("Configuration Load Errors") +
                       vbCrLf + vbCrLf + QStringLiteral("Correct the Problem or ") + vbCrLf + vbCrLf +
                       QStringLiteral("ReEnter Board Values, ('File, Configuration)") + vbCrLf +
                       QStringLiteral("Then 'Save', to correct"),
                   vbExclamation + vbOKOnly, QStringLiteral("Load Configuration Error "));
        }
    }

private:
    bool reported_ = false;
};

} // namespace

std::int16_t ConvertToInt16(const QString& text) {
    return convert<std::int16_t>(text);
}

std::int32_t ConvertToInt32(const QString& text) {
    return convert<std::int32_t>(text);
}

QString clsConfiguration::ConfigurationLoadInstallPath() {
    return ReadQuiet(QStringLiteral("InstallPath"));
}

QString clsConfiguration::ConfigurationLoadInstallName() {
    return ReadQuiet(QStringLiteral("InstallName"));
}

QString clsConfiguration::ConfigurationLoadVersionFromReg() {
    return ReadQuiet(QStringLiteral("ConfigVersion"));
}

std::int16_t clsConfiguration::ConfigurationDeleteFromReg() {
    RegistryDeleteKey(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead);
    return 0;
}

void clsConfiguration::ConfigurationDeleteLastPos() {
    RegistryDeleteKey(HKEY_LOCAL_MACHINE_ROOT, StartupKeyRead);
}

void clsConfiguration::ConfigurationFlagLoggingLoad(bool& FlagLoggingOn) {
    LoadFlag(ReadWarn(QStringLiteral("LoggingOnOff")), FlagLoggingOn);
}

void clsConfiguration::ConfigurationFlagRunNoBoardsLoad(bool& FlagRunNoBoards) {
    LoadFlag(ReadWarn(QStringLiteral("RunNoBoards")), FlagRunNoBoards);
}

void clsConfiguration::ConfigurationInstallPathSave(const QString& PathEXEName) {
    Write(QStringLiteral("InstallPath"), PathEXEName);
}

void clsConfiguration::ConfigurationInstallNameSave(const QString& PathEXEName) {
    Write(QStringLiteral("InstallName"), PathEXEName);
}

void clsConfiguration::ConfigurationFlagLoggingSave(bool FlagLoggingOn) {
    Write(QStringLiteral("LoggingOnOff"), Flag(FlagLoggingOn));
}

void clsConfiguration::ConfigurationFlagRunNoBoardsSave(bool FlagRunNoBoards) {
    Write(QStringLiteral("RunNoBoards"), Flag(FlagRunNoBoards));
}

void clsConfiguration::ConfigurationLogFileNameSave() {
    Write(QStringLiteral("LogFileName"), ConfigRecord.LogFileName);
}

void clsConfiguration::ConfigurationLogFilePathSave() {
    Write(QStringLiteral("LogFilePath"), ConfigRecord.LogFilePath);
}

void clsConfiguration::ConfigurationDataFileNameSave() {
    Write(QStringLiteral("DataFileName"), ConfigRecord.DataFileName);
}

void clsConfiguration::ConfigurationDataFilePathSave() {
    Write(QStringLiteral("DataFilePath"), ConfigRecord.DataFilePath);
}

void clsConfiguration::ConfigurationLoadFromReg() {
    ConfigRecordType& c = ConfigRecord;
    if (c.ConfigVersion == REGKEYNOTFOUND || c.ConfigVersion == VALUENAMENOTFOUND) return;

    // The two values the load writes go into one write.
    RegistryBatch batch;
    LoadSteps step;
    step([&] { c.ConfigVersion = ConfigurationLoadVersionFromReg(); });

    int boardDigit = 0, relayDigit = 0;
    step([&] { boardDigit = std::min(VersionDigit(c.ConfigVersion, 3), HighestBoardIndex); });
    step([&] { relayDigit = std::min(VersionDigit(c.ConfigVersion, 6), HighestRelayIndex); });

    // Where the program is now: a start must not wait on a disk that cannot take the note.
    step([&] {
        const RecordingWrites where;
        ConfigurationInstallPathSave(sys::AppPath());
    });
    step([&] {
        const RecordingWrites where;
        ConfigurationInstallNameSave(sys::AppEXEName());
    });

    step([&] { ConfigurationFlagLoggingLoad(c.LoggingOnOff); });
    step([&] { ConfigurationFlagRunNoBoardsLoad(c.RunNoBoards); });

    step([&] { c.LogFilePath = ReadWarn(QStringLiteral("LogFilePath")); });
    step([&] { c.LogFileName = ReadWarn(QStringLiteral("LogFileName")); });
    step([&] { c.DataFilePath = ReadWarn(QStringLiteral("DataFilePath")); });
    step([&] { c.DataFileName = ReadWarn(QStringLiteral("DataFileName")); });

    step([&] { LoadFlag(ReadWarn(QStringLiteral("WarnOverLapTime")), c.WarnOverLapTime); });

    const std::pair<const char*, std::int32_t*> colours[] = {
        {"ColorRelayON", &c.ColorRelayON},         {"ColorRelayOFF", &c.ColorRelayOFF},
        {"ColorTimeON", &c.ColorTimeON},           {"ColorTimeOFF", &c.ColorTimeOFF},
        {"ColorManualON", &c.ColorManualON},       {"ColorManualOFF", &c.ColorManualOFF},
        {"ColorInputON", &c.ColorInputON},         {"ColorInputOFF", &c.ColorInputOFF},
        {"ColorTTimeBkgrnd", &c.ColorTTimeBkgrnd}, {"ColorNameBkgrnd", &c.ColorNameBkgrnd}};
    // Named entries rather than structured bindings: clang 14 cannot capture those in a lambda.
    for (const auto& entry : colours)
        step([&] { *entry.second = ConvertToInt32(ReadWarn(QString::fromLatin1(entry.first))); });

    // A negative digit (a damaged version text) reads nothing rather than running off the record.
    for (int i = 0; i <= relayDigit && i < int(c.ColorRelayGroup.size()); ++i)
        step([&] {
            c.ColorRelayGroup[i] = ConvertToInt32(ReadWarn(QStringLiteral("ColorRelayGroup%1").arg(i + 1)));
        });

    for (int b = 0; b <= boardDigit; ++b) {
        BoardRecord& br = c.Boards[b];
        const QString n = QString::number(b + 1);
        step([&] { br.ChipSetType = ReadWarn(QStringLiteral("ChipSetType") + n); });
        const std::pair<const char*, std::int16_t*> ports[] = {
            {"BaseAddress", &br.BaseAddress}, {"InputAddress", &br.InputAddress},
            {"CntlAddress", &br.CntlAddress}, {"PortConfigValue", &br.PortConfigValue},
            {"LogBoard", &br.LogBoard},       {"ResetOnExit", &br.ResetOnExit}};
        for (const auto& entry : ports)
            step([&] { *entry.second = ConvertToInt16(ReadWarn(QString::fromLatin1(entry.first) + n)); });
        for (int r = 0; r < RelaysPerBoard; ++r)
            step([&] { br.RelayName[r] = ReadWarn(QStringLiteral("Brd%1RNam%2").arg(b + 1).arg(r + 1)); });
    }
}

std::int16_t clsConfiguration::ConfigurationSaveToReg() {
    ConfigRecordType& c = ConfigRecord;
    // Nothing here fails on its own: the registry layer reports its own failures and the save
    // goes on with the next value. All values go into one write of the hive, all or none, and a
    // failure of that write is reported once.
    RegistryBatch batch;
    ConfigurationFlagLoggingSave(c.LoggingOnOff);
    ConfigurationFlagRunNoBoardsSave(c.RunNoBoards);
    c.ConfigVersion = ConfigVersionText();
    Write(QStringLiteral("ConfigVersion"), c.ConfigVersion);

    const auto text = [&](const char* name, QString& field, const QString& ifEmpty) {
        if (field.isEmpty()) field = ifEmpty;
        Write(QString::fromLatin1(name), field);
    };
    text("LogFilePath", c.LogFilePath, QStringLiteral("c:\\"));
    text("LogFileName", c.LogFileName, QStringLiteral("VorlixLog.Log"));
    text("DataFilePath", c.DataFilePath, sys::AppPath());
    text("DataFileName", c.DataFileName, QStringLiteral("New.run"));
    Write(QStringLiteral("WarnOverLapTime"), Flag(c.WarnOverLapTime));

    const std::pair<const char*, std::int32_t> colours[] = {
        {"ColorRelayON", c.ColorRelayON},         {"ColorRelayOFF", c.ColorRelayOFF},
        {"ColorTimeON", c.ColorTimeON},           {"ColorTimeOFF", c.ColorTimeOFF},
        {"ColorManualON", c.ColorManualON},       {"ColorManualOFF", c.ColorManualOFF},
        {"ColorInputON", c.ColorInputON},         {"ColorInputOFF", c.ColorInputOFF},
        {"ColorTTimeBkgrnd", c.ColorTTimeBkgrnd}, {"ColorNameBkgrnd", c.ColorNameBkgrnd}};
    for (const auto& [name, value] : colours)
        Write(QString::fromLatin1(name), QString::number(value));
    for (int i = 0; i < int(c.ColorRelayGroup.size()); ++i)
        Write(QStringLiteral("ColorRelayGroup%1").arg(i + 1), QString::number(c.ColorRelayGroup[i]));

    for (int b = 0; b <= HighestBoardIndex; ++b) {
        BoardRecord& br = c.Boards[b];
        const QString n = QString::number(b + 1);
        if (br.ChipSetType.isEmpty()) br.ChipSetType = QStringLiteral(" ");
        Write(QStringLiteral("ChipSetType") + n, br.ChipSetType);
        const std::pair<const char*, std::int16_t> ports[] = {
            {"BaseAddress", br.BaseAddress}, {"InputAddress", br.InputAddress},
            {"CntlAddress", br.CntlAddress}, {"PortConfigValue", br.PortConfigValue},
            {"LogBoard", br.LogBoard},       {"ResetOnExit", br.ResetOnExit}};
        for (const auto& [stem, value] : ports)
            Write(QString::fromLatin1(stem) + n, QString::number(value));
        for (int r = 0; r < RelaysPerBoard; ++r) {
            if (br.RelayName[r].isEmpty()) br.RelayName[r] = QStringLiteral(" ");
            Write(QStringLiteral("Brd%1RNam%2").arg(b + 1).arg(r + 1), br.RelayName[r]);
        }
    }
    return 0;
}

} // namespace vx
