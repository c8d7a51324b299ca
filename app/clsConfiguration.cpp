// SPDX-License-Identifier: MIT
#include "clsConfiguration.h"

#include "modRegAPI.h"
#include "modRelayStructures.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/vbconv.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <variant>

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

// A stored text that is no 16-bit number, as it stands; empty for one that converts and for a
// missing value (which the warning read tells about already).
QString TextNotReadAsInt16(const QString& text) {
    if (text == REGKEYNOTFOUND || text == VALUENAMENOTFOUND) return {};
    try {
        ConvertToInt16(text);
        return {};
    } catch (const ConversionError&) {
        return text;
    }
}

// Runs the steps of a load one after the other. A failed step is skipped; the first failure of
// the load is shown.
class LoadSteps {
public:
    template <class Step> void operator()(Step&& step) {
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

QString DefaultDataFilePath() {
    // The program's folder is held without its "\" ("c:\Prog"), except for a drive's root.
    QString folder = sys::AppPath();
    if (!folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('\\');
    return folder;
}

namespace {

using Field = StoredSetting::Field;
using Scope = StoredSetting::Scope;

template <auto M> Field RecordField(ConfigRecordType& c, int, int) {
    return &(c.*M);
}
template <auto M> Field BoardField(ConfigRecordType& c, int b, int) {
    return &(c.Boards[b].*M);
}
Field GroupColour(ConfigRecordType& c, int, int i) {
    return &c.ColorRelayGroup[i];
}
Field RelayNameField(ConfigRecordType& c, int b, int r) {
    return &c.Boards[b].RelayName[r];
}

QString Blank() {
    return QStringLiteral(" ");
}

using R = ConfigRecordType;
using B = BoardRecord;

// Every stored setting, in the order the whole save writes them (and the whole load reads
// them, the version text first): first the record's own values and the group colours, then,
// for each stored board, the board's values and its relay names. A new setting is a row here,
// its field in the record and, where the user sets it, its control in the editor window.
//
// A value added later gets a row marked Missing::Quiet with its default. Configurations saved
// before it was added lack it; for them the load quietly puts the default in the field, with
// no message and no load-error box, and the next save writes it like any other value. The
// rows marked Missing::Warned are the values every configuration has held from the start:
// one of those missing means a damaged or foreign configuration, which the load reports.
// clang-format off
const StoredSetting kSettings[] = {
    {.name = "LoggingOnOff",     .scope = Scope::Record, .field = RecordField<&R::LoggingOnOff>},
    {.name = "RunNoBoards",      .scope = Scope::Record, .field = RecordField<&R::RunNoBoards>},
    {.name = "ConfigVersion",    .scope = Scope::Record, .field = RecordField<&R::ConfigVersion>,
     .versionText = true},
    {.name = "LogFilePath",      .scope = Scope::Record, .field = RecordField<&R::LogFilePath>,
     .byDefault = [] { return QStringLiteral("c:\\"); }},
    {.name = "LogFileName",      .scope = Scope::Record, .field = RecordField<&R::LogFileName>,
     .byDefault = [] { return QStringLiteral("VorlixLog.Log"); }},
    {.name = "DataFilePath",     .scope = Scope::Record, .field = RecordField<&R::DataFilePath>,
     .byDefault = DefaultDataFilePath, .folder = true},
    {.name = "DataFileName",     .scope = Scope::Record, .field = RecordField<&R::DataFileName>,
     .byDefault = [] { return QStringLiteral("New.run"); }},
    {.name = "WarnOverLapTime",  .scope = Scope::Record, .field = RecordField<&R::WarnOverLapTime>},
    {.name = "ColorRelayON",     .scope = Scope::Record, .field = RecordField<&R::ColorRelayON>,     .colorButton = 1},
    {.name = "ColorRelayOFF",    .scope = Scope::Record, .field = RecordField<&R::ColorRelayOFF>,    .colorButton = 2},
    {.name = "ColorTimeON",      .scope = Scope::Record, .field = RecordField<&R::ColorTimeON>,      .colorButton = 3},
    {.name = "ColorTimeOFF",     .scope = Scope::Record, .field = RecordField<&R::ColorTimeOFF>,     .colorButton = 4},
    {.name = "ColorManualON",    .scope = Scope::Record, .field = RecordField<&R::ColorManualON>,    .colorButton = 5},
    {.name = "ColorManualOFF",   .scope = Scope::Record, .field = RecordField<&R::ColorManualOFF>,   .colorButton = 6},
    {.name = "ColorInputON",     .scope = Scope::Record, .field = RecordField<&R::ColorInputON>,     .colorButton = 7},
    {.name = "ColorInputOFF",    .scope = Scope::Record, .field = RecordField<&R::ColorInputOFF>,    .colorButton = 8},
    {.name = "ColorTTimeBkgrnd", .scope = Scope::Record, .field = RecordField<&R::ColorTTimeBkgrnd>, .colorButton = 9},
    {.name = "ColorNameBkgrnd",  .scope = Scope::Record, .field = RecordField<&R::ColorNameBkgrnd>,  .colorButton = 0},
    {.name = "ColorRelayGroup%1", .scope = Scope::Group, .field = GroupColour},
    {.name = "ChipSetType%1",     .scope = Scope::Board, .field = BoardField<&B::ChipSetType>, .byDefault = Blank},
    {.name = "BaseAddress%1",     .scope = Scope::Board, .field = BoardField<&B::BaseAddress>},
    {.name = "InputAddress%1",    .scope = Scope::Board, .field = BoardField<&B::InputAddress>},
    {.name = "CntlAddress%1",     .scope = Scope::Board, .field = BoardField<&B::CntlAddress>},
    {.name = "PortConfigValue%1", .scope = Scope::Board, .field = BoardField<&B::PortConfigValue>},
    {.name = "LogBoard%1",        .scope = Scope::Board, .field = BoardField<&B::LogBoard>},
    {.name = "ResetOnExit%1",     .scope = Scope::Board, .field = BoardField<&B::ResetOnExit>},
    {.name = "Brd%1RNam%2",   .scope = Scope::RelayName, .field = RelayNameField, .byDefault = Blank},
};
// clang-format on

bool PerBoard(const StoredSetting& s) {
    return s.scope == Scope::Board || s.scope == Scope::RelayName;
}

// How many values a row stands for (per board for a board's rows).
int Count(const StoredSetting& s) {
    switch (s.scope) {
    case Scope::Group:
        return int(ConfigRecordType{}.ColorRelayGroup.size());
    case Scope::RelayName:
        return RelaysPerBoard;
    default:
        return 1;
    }
}

template <class... F> struct Overloaded : F... { using F::operator()...; };
// Spelt out: clang 14 does not deduce an aggregate's arguments by itself.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

void LoadValue(const StoredSetting& s, ConfigRecordType& c, int b, int i) {
    const QString name = s.valueName(b, i);
    QString text;
    if (s.missing == StoredSetting::Missing::Quiet) {
        text = ReadQuiet(name);
        if (text == VALUENAMENOTFOUND || text == REGKEYNOTFOUND) {
            if (!s.byDefault) return;
            text = s.byDefault();
        }
    } else {
        text = ReadWarn(name);
    }
    std::visit(Overloaded{[&](bool* f) { LoadFlag(text, *f); },
                          [&](QString* f) {
                              *f = text;
                              if (s.folder && !f->isEmpty() && !f->endsWith(QLatin1Char('\\')))
                                  *f += QLatin1Char('\\');
                          },
                          [&](std::int16_t* f) { *f = ConvertToInt16(text); },
                          [&](std::int32_t* f) { *f = ConvertToInt32(text); }},
               s.field(c, b, i));
}

void SaveValue(const StoredSetting& s, ConfigRecordType& c, int b, int i) {
    const Field field = s.field(c, b, i);
    if (s.versionText) *std::get<QString*>(field) = ConfigVersionText();
    const QString text = std::visit(Overloaded{[](bool* f) { return Flag(*f); },
                                               [&](QString* f) {
                                                   if (f->isEmpty() && s.byDefault) *f = s.byDefault();
                                                   return *f;
                                               },
                                               [](std::int16_t* f) { return QString::number(*f); },
                                               [](std::int32_t* f) { return QString::number(*f); }},
                                    field);
    Write(s.valueName(b, i), text);
}

} // namespace

namespace {

// The name with every "%<marker>" replaced by its value, when the name holds each marker given
// and no other "%": what arg() gives such a name, one argument after the other, without its
// general formatting.
bool FillMarkers(const char* name, std::initializer_list<std::pair<char, int>> markers, QString& out) {
    char buffer[128];
    std::size_t n = 0, seen = 0;
    for (const char* c = name; *c; ++c) {
        if (n + 12 >= sizeof buffer) return false;
        if (*c != '%') {
            buffer[n++] = *c;
            continue;
        }
        const char marker = c[1];
        if (marker == '\0' || (c[2] >= '0' && c[2] <= '9')) return false;
        bool known = false;
        std::size_t bit = 1;
        for (const auto& [m, value] : markers) {
            if (m == marker) {
                const auto r = std::to_chars(buffer + n, buffer + sizeof buffer, value);
                n = static_cast<std::size_t>(r.ptr - buffer);
                known = true;
                seen |= bit;
            }
            bit <<= 1;
        }
        if (!known) return false;
        ++c;
    }
    if (seen != (std::size_t(1) << markers.size()) - 1) return false;
    out = QString::fromLatin1(buffer, static_cast<qsizetype>(n));
    return true;
}

} // namespace

QString StoredSetting::valueName(int b, int i) const {
    // Every load and save names each value: the common names are filled in directly.
    QString filled;
    switch (scope) {
    case Scope::Group:
        if (FillMarkers(name, {{'1', i + 1}}, filled)) return filled;
        break;
    case Scope::Board:
        if (FillMarkers(name, {{'1', b + 1}}, filled)) return filled;
        break;
    case Scope::RelayName:
        if (FillMarkers(name, {{'1', b + 1}, {'2', i + 1}}, filled)) return filled;
        break;
    default:
        if (std::strchr(name, '%') == nullptr) return QString::fromLatin1(name);
        break;
    }
    const QString n = QString::fromLatin1(name);
    switch (scope) {
    case Scope::Group:
        return n.arg(i + 1);
    case Scope::Board:
        return n.arg(b + 1);
    case Scope::RelayName:
        return n.arg(b + 1).arg(i + 1);
    default:
        return n;
    }
}

std::span<const StoredSetting> StoredSettings() {
    return kSettings;
}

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
    ConfigurationLoadFromReg(StoredSettings());
}

void clsConfiguration::ConfigurationLoadFromReg(std::span<const StoredSetting> settings) {
    ConfigRecordType& c = ConfigRecord;
    if (c.ConfigVersion == REGKEYNOTFOUND || c.ConfigVersion == VALUENAMENOTFOUND) return;

    // The two values the load writes go into one write.
    RegistryBatch batch;
    // A configuration with many values missing (a hive cut short) is told in one message.
    const GatheredReadFailures notRead;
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

    // The stored settings in the table's order; the version text was read above.
    for (const StoredSetting& s : settings) {
        if (s.versionText || PerBoard(s)) continue;
        // Group colours beyond the relay digit keep their values; a negative digit (a damaged
        // version text) reads none rather than running off the record.
        const int n = s.scope == Scope::Group ? std::min(relayDigit + 1, Count(s)) : Count(s);
        for (int i = 0; i < n; ++i)
            step([&] { LoadValue(s, c, 0, i); });
    }
    // Boards beyond the board digit keep their values.
    for (int b = 0; b <= boardDigit; ++b)
        for (const StoredSetting& s : settings)
            if (PerBoard(s))
                for (int i = 0; i < Count(s); ++i)
                    step([&] { LoadValue(s, c, b, i); });
    // A port text that is no 16-bit number left its field as it was; the mark keeps the text, so
    // that the board is not driven and is told about with what the registry holds.
    const char* const ports[] = {"BaseAddress", "InputAddress", "CntlAddress"};
    for (int b = 0; b <= boardDigit; ++b)
        for (std::size_t k = 0; k < std::size(ports); ++k)
            c.Boards[b].PortTextsNotRead[k] =
                TextNotReadAsInt16(ReadQuiet(QString::fromLatin1(ports[k]) + QString::number(b + 1)));
}

std::int16_t clsConfiguration::ConfigurationSaveToReg() {
    return ConfigurationSaveToReg(StoredSettings());
}

std::int16_t clsConfiguration::ConfigurationSaveToReg(std::span<const StoredSetting> settings) {
    ConfigRecordType& c = ConfigRecord;
    // Nothing here fails on its own: the registry layer reports its own failures and the save
    // goes on with the next value. All values go into one write of the hive, all or none, and a
    // failure of that write is reported once.
    RegistryBatch batch;
    for (const StoredSetting& s : settings)
        if (!PerBoard(s))
            for (int i = 0; i < Count(s); ++i)
                SaveValue(s, c, 0, i);
    // Boards beyond this build's are neither written nor cleared. What a save writes reads back.
    for (int b = 0; b <= HighestBoardIndex; ++b)
        c.Boards[b].PortTextsNotRead = {};
    for (int b = 0; b <= HighestBoardIndex; ++b)
        for (const StoredSetting& s : settings)
            if (PerBoard(s))
                for (int i = 0; i < Count(s); ++i)
                    SaveValue(s, c, b, i);
    return 0;
}

} // namespace vx
