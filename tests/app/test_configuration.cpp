// SPDX-License-Identifier: MIT
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/winpath.h"
#include "tests/support/sampleconfig.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <ostream>
#include <unistd.h>

namespace vx {

// A record as its stored values and the two fields that are not stored, so that a failed
// comparison of two records says which values differ.
static void PrintTo(const ConfigRecordType& record, std::ostream* os) {
    ConfigRecordType c = record;
    *os << "{StepDelayMode=" << c.StepDelayMode << " TimeWindowOn=" << c.TimeWindowOn;
    for (int b = 0; b < BoardRecordCount; ++b)
        for (const StoredSetting& s : StoredSettings()) {
            const bool perBoard =
                s.scope == StoredSetting::Scope::Board || s.scope == StoredSetting::Scope::RelayName;
            if (b > 0 && !perBoard) continue;
            const int n = s.scope == StoredSetting::Scope::Group       ? 8
                          : s.scope == StoredSetting::Scope::RelayName ? RelaysPerBoard
                                                                       : 1;
            for (int i = 0; i < n; ++i) {
                QString text;
                std::visit(
                    [&](auto* f) {
                        if constexpr (std::is_same_v<std::remove_pointer_t<decltype(f)>, QString>)
                            text = QLatin1Char('"') + *f + QLatin1Char('"');
                        else
                            text = QString::number(*f);
                    },
                    s.field(c, b, i));
                *os << ' ' << s.valueName(b, i).toStdString() << '=' << text.toStdString();
            }
        }
    *os << '}';
}

namespace {

// A record with every field set, each to a value that no other field, no other seed and no
// fresh record holds, and every flag and check-box value set (on) or clear. It names each field
// itself, so that a field the store forgets shows.
ConfigRecordType WholeRecord(bool on, int seed) {
    ConfigRecordType c;
    c.StepDelayMode = static_cast<std::int16_t>(on ? 2000 : 7);
    c.TimeWindowOn = on;
    c.ConfigVersion = QStringLiteral("FV.2001.02.29"); // as after opening an old run file
    c.LogFilePath = QStringLiteral("c:\\logs %1\\").arg(seed);
    c.LogFileName = QStringLiteral("Vorlix_2001_06_%1.Log").arg(20 + seed);
    c.DataFilePath = QStringLiteral("z:\\srv\\\"runs\" %1\\").arg(seed);
    c.DataFileName = QStringLiteral("Farm \u00fc%1.run").arg(seed);
    c.LoggingOnOff = on;
    c.RunNoBoards = on;
    c.WarnOverLapTime = on;
    const std::int32_t k = 0x010000 * seed;
    c.ColorRelayON = k + 1;
    c.ColorRelayOFF = k + 2;
    c.ColorTimeON = k + 3;
    c.ColorTimeOFF = k + 4;
    c.ColorManualON = k + 5;
    c.ColorManualOFF = k + 6;
    c.ColorInputON = k + 7;
    c.ColorInputOFF = k + 8;
    c.ColorTTimeBkgrnd = k + 9;
    c.ColorNameBkgrnd = -k - 10; // all 32 bits: the top byte is not the colour's
    for (int i = 0; i < 8; ++i)
        c.ColorRelayGroup[i] = k + 0x100 + i;
    for (int b = 0; b < BoardRecordCount; ++b) {
        BoardRecord& br = c.Boards[b];
        const int n = seed * 10 + b;
        br.ChipSetType = QStringLiteral("PCL-725 \"%1\" \\").arg(n);
        br.BaseAddress = static_cast<std::int16_t>(0x300 + n);
        br.InputAddress = static_cast<std::int16_t>(0x340 + n);
        br.CntlAddress = static_cast<std::int16_t>(0x380 + n);
        br.PortConfigValue = static_cast<std::int16_t>(-32768 + n);
        br.LogBoard = on ? 1 : 0;
        br.ResetOnExit = on ? 1 : 0;
        for (int r = 0; r < RelaysPerBoard; ++r)
            br.RelayName[r] = QStringLiteral("P\u00fcmpe\t%1.%2").arg(n).arg(r + 1);
    }
    return c;
}

class ConfigurationTest : public test::PrefixTest {
protected:
    ConfigurationTest() { ConfigRecord = ConfigRecordType{}; }
    ~ConfigurationTest() override { ConfigRecord = ConfigRecordType{}; }

    static void fillRecord() { test::FillSampleConfiguration(ConfigRecord, test::Sample::Stored); }

    static void put(const QString& name, const QString& value) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"), name, value);
    }
    static void putRaw(const QString& name, std::uint32_t type, const QByteArray& data) {
        reg::HKEY k = 0;
        reg::RegCreateKeyEx(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, reg::KEY_ALL_ACCESS, &k);
        reg::RegSetValueEx(k, name, type, data);
        reg::RegCloseKey(k);
    }
    static QString stored(const QString& name) {
        reg::ForgetLoadedHives(); // what the file holds, as the next start reads it
        return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
    }

    // The value names of the Config key, in the order the hive holds them.
    QStringList storedNames() const {
        QFile f(reg::HiveFile(HKEY_LOCAL_MACHINE_ROOT));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const QString section =
            text.section(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]"), 1)
                .section(QLatin1Char('['), 0, 0);
        QStringList names;
        static const QRegularExpression re(QStringLiteral("^\"([^\"]*)\"="),
                                           QRegularExpression::MultilineOption);
        for (auto it = re.globalMatch(section); it.hasNext();)
            names << it.next().captured(1);
        return names;
    }

    std::size_t loadErrorBoxes() const {
        std::size_t n = 0;
        for (const auto& b : boxes.shown())
            if (b.title == QStringLiteral("Load Configuration Error ")) ++n;
        return n;
    }
};

TEST_F(ConfigurationTest, SaveWritesEveryValueInOrderWithEmptyFieldReplacements) {
    clsConfiguration().ConfigurationSaveToReg();
    EXPECT_EQ(boxes.count(), 0u);
    const QStringList expected = {QStringLiteral("LoggingOnOff"),     QStringLiteral("RunNoBoards"),
                                  QStringLiteral("ConfigVersion"),    QStringLiteral("LogFilePath"),
                                  QStringLiteral("LogFileName"),      QStringLiteral("DataFilePath"),
                                  QStringLiteral("DataFileName"),     QStringLiteral("WarnOverLapTime"),
                                  QStringLiteral("ColorRelayON"),     QStringLiteral("ColorRelayOFF"),
                                  QStringLiteral("ColorTimeON"),      QStringLiteral("ColorTimeOFF"),
                                  QStringLiteral("ColorManualON"),    QStringLiteral("ColorManualOFF"),
                                  QStringLiteral("ColorInputON"),     QStringLiteral("ColorInputOFF"),
                                  QStringLiteral("ColorTTimeBkgrnd"), QStringLiteral("ColorNameBkgrnd"),
                                  QStringLiteral("ColorRelayGroup1"), QStringLiteral("ColorRelayGroup2"),
                                  QStringLiteral("ColorRelayGroup3"), QStringLiteral("ColorRelayGroup4"),
                                  QStringLiteral("ColorRelayGroup5"), QStringLiteral("ColorRelayGroup6"),
                                  QStringLiteral("ColorRelayGroup7"), QStringLiteral("ColorRelayGroup8"),
                                  QStringLiteral("ChipSetType1"),     QStringLiteral("BaseAddress1"),
                                  QStringLiteral("InputAddress1"),    QStringLiteral("CntlAddress1"),
                                  QStringLiteral("PortConfigValue1"), QStringLiteral("LogBoard1"),
                                  QStringLiteral("ResetOnExit1"),     QStringLiteral("Brd1RNam1"),
                                  QStringLiteral("Brd1RNam2"),        QStringLiteral("Brd1RNam3"),
                                  QStringLiteral("Brd1RNam4"),        QStringLiteral("Brd1RNam5"),
                                  QStringLiteral("Brd1RNam6"),        QStringLiteral("Brd1RNam7"),
                                  QStringLiteral("Brd1RNam8")};
    EXPECT_EQ(storedNames(), expected);
    EXPECT_EQ(stored(QStringLiteral("LogFilePath")), QStringLiteral("c:\\"));
    EXPECT_EQ(stored(QStringLiteral("LogFileName")), QStringLiteral("VorlixLog.Log"));
    EXPECT_EQ(stored(QStringLiteral("DataFilePath")), DefaultDataFilePath());
    EXPECT_TRUE(DefaultDataFilePath().endsWith(QLatin1Char('\\')));
    EXPECT_EQ(stored(QStringLiteral("DataFileName")), QStringLiteral("New.run"));
    EXPECT_EQ(stored(QStringLiteral("ChipSetType1")), QStringLiteral(" "));
    EXPECT_EQ(stored(QStringLiteral("Brd1RNam8")), QStringLiteral(" "));
    EXPECT_EQ(stored(QStringLiteral("LoggingOnOff")), QStringLiteral("0"));
    // The replacements stay in the record, and so does this build's version text.
    EXPECT_EQ(ConfigRecord.LogFileName, QStringLiteral("VorlixLog.Log"));
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[3], QStringLiteral(" "));
    EXPECT_EQ(ConfigRecord.ConfigVersion, QStringLiteral("FV.2001.05.01|.b0.r7.t5"));
}

// What the next start reads is the file: the parsed hive is dropped between the save and the
// load. The load goes into a fresh record and into one holding every other value, so that a
// value the store does not save or does not load shows with each flag set and clear.
TEST_F(ConfigurationTest, SaveThenLoadFromTheFileGivesTheWholeRecord) {
    for (const bool on : {true, false}) {
        const ConfigRecordType wanted = WholeRecord(on, on ? 1 : 2);
        const ConfigRecordType other = WholeRecord(!on, on ? 2 : 1);
        for (const ConfigRecordType& before : {ConfigRecordType{}, other}) {
            SCOPED_TRACE(
                std::string(on ? "flags set" : "flags clear") +
                (before == other ? ", loaded over the other values" : ", loaded into a fresh record"));
            boxes.clear();
            ConfigRecord = wanted;
            clsConfiguration().ConfigurationSaveToReg();
            ConfigRecordType expected = ConfigRecord;
            EXPECT_EQ(expected.ConfigVersion, QStringLiteral("FV.2001.05.01|.b0.r7.t5"));
            EXPECT_EQ(stored(QStringLiteral("ColorRelayON")), QString::number(wanted.ColorRelayON));
            EXPECT_EQ(stored(QStringLiteral("RunNoBoards")), on ? QStringLiteral("1") : QStringLiteral("0"));

            reg::ForgetLoadedHives();
            const long readsBefore = reg::HiveFileCounts().reads;
            ConfigRecord = before;
            clsConfiguration().ConfigurationLoadFromReg();
            EXPECT_GT(reg::HiveFileCounts().reads, readsBefore) << "the load read the file";
            // Not stored: what the record held before the load stays.
            expected.StepDelayMode = before.StepDelayMode;
            expected.TimeWindowOn = before.TimeWindowOn;
            for (int b = HighestBoardIndex + 1; b < BoardRecordCount; ++b)
                expected.Boards[b] = before.Boards[b];
            EXPECT_EQ(ConfigRecord, expected);
            EXPECT_EQ(boxes.prompts(), std::vector<QString>{});
        }
    }
    EXPECT_EQ(stored(QStringLiteral("InstallPath")), sys::AppPath());
    EXPECT_EQ(stored(QStringLiteral("InstallName")), sys::AppEXEName());
}

// A value added later, here as if ColorInputOFF had come with a later release: a configuration
// saved before lacks it and loads its default without a message; the next save stores it.
TEST_F(ConfigurationTest, AValueAddedLaterLoadsItsDefaultQuietlyWhereItIsMissing) {
    std::vector<StoredSetting> later(StoredSettings().begin(), StoredSettings().end());
    for (StoredSetting& s : later)
        if (QLatin1String(s.name) == QLatin1String("ColorInputOFF")) {
            s.missing = StoredSetting::Missing::Quiet;
            s.byDefault = [] { return QStringLiteral("12632256"); };
        } else if (QLatin1String(s.name) == QLatin1String("ColorInputON")) {
            s.missing = StoredSetting::Missing::Quiet; // without a default: the field stays as it is
        }
    ConfigRecord = WholeRecord(true, 1);
    clsConfiguration().ConfigurationSaveToReg();
    RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ColorInputOFF"));
    RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("ColorInputON"));
    ConfigRecordType expected = ConfigRecord;
    expected.ColorInputOFF = 12632256;
    expected.ColorInputON = 9;

    reg::ForgetLoadedHives();
    boxes.clear();
    ConfigRecord.ColorInputOFF = 5;
    ConfigRecord.ColorInputON = 9;
    clsConfiguration().ConfigurationLoadFromReg(later);
    EXPECT_EQ(ConfigRecord, expected);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{});

    ConfigRecord.ColorInputOFF = 77;
    clsConfiguration().ConfigurationSaveToReg(later);
    reg::ForgetLoadedHives();
    EXPECT_EQ(stored(QStringLiteral("ColorInputOFF")), QStringLiteral("77"));
    ConfigRecord.ColorInputOFF = 0;
    clsConfiguration().ConfigurationLoadFromReg(later);
    EXPECT_EQ(ConfigRecord.ColorInputOFF, 77) << "a stored value wins over the default";

    // Where the value is there but does not convert, the load says so as for any other value.
    put(QStringLiteral("ColorInputOFF"), QStringLiteral("green"));
    clsConfiguration().ConfigurationLoadFromReg(later);
    EXPECT_EQ(ConfigRecord.ColorInputOFF, 77);
    EXPECT_EQ(loadErrorBoxes(), 1u);
}

// The configuration editor's status colour buttons show these values, in button order.
TEST_F(ConfigurationTest, EachStatusColourButtonHasOneStoredColour) {
    const char* const names[] = {"ColorNameBkgrnd", "ColorRelayON",    "ColorRelayOFF",  "ColorTimeON",
                                 "ColorTimeOFF",    "ColorManualON",   "ColorManualOFF", "ColorInputON",
                                 "ColorInputOFF",   "ColorTTimeBkgrnd"};
    for (int k = 0; k < 10; ++k) {
        QStringList found;
        for (const StoredSetting& s : StoredSettings())
            if (s.colorButton == k) {
                found << s.valueName();
                EXPECT_TRUE(std::holds_alternative<std::int32_t*>(s.field(ConfigRecord, 0, 0)));
            }
        EXPECT_EQ(found, QStringList{QLatin1String(names[k])}) << "button " << k;
    }
}

TEST_F(ConfigurationTest, InstallPathAndDefaultScheduleFolderAreAFolderTheUserCanWriteTo) {
    // A folder the user may write to is the program's folder; one the user cannot write to (here:
    // one that is not there at all, which holds for root too) is stood in for by a folder of the
    // prefix, made when it is first needed.
    QDir().mkpath(prefix.driveC(QStringLiteral("Prog")));
    struct Case {
        const char* name;
        const char* module;
        const char* folder;
        const char* scheduleFolder; // held, as every folder, with its "\"
    } cases[] = {
        {"Writable", "c:\\Prog\\vorlix", "c:\\Prog", "c:\\Prog\\"},
        {"DriveRoot", "c:\\vorlix", "c:\\", "c:\\"},
        {"Unwritable", "z:\\no-such-folder-of-vorlix\\bin\\vorlix", "c:\\Program Files\\Vorlix",
         "c:\\Program Files\\Vorlix\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ProgramFileAt program(QString::fromLatin1(c.module));
        ConfigRecord = ConfigRecordType{};
        clsConfiguration().ConfigurationSaveToReg();
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(stored(QStringLiteral("InstallPath")), QString::fromLatin1(c.folder));
        EXPECT_EQ(stored(QStringLiteral("DataFilePath")), QString::fromLatin1(c.scheduleFolder));
        EXPECT_EQ(ConfigRecord.DataFilePath, QString::fromLatin1(c.scheduleFolder));
        EXPECT_TRUE(QFileInfo(winpath::toHost(QString::fromLatin1(c.folder))).isDir());
        // What starts the program is still the real file.
        EXPECT_EQ(sys::ModuleFileName(), QString::fromLatin1(c.module));
    }
    if (::geteuid() == 0) return; // root may write into any folder
    const QString locked = prefix.driveC(QStringLiteral("Locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    test::ProgramFileAt program(QStringLiteral("c:\\Locked\\vorlix"));
    EXPECT_EQ(sys::AppPath(), sys::ProgramFolderStandIn);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A schedule folder stored without its final "\" (the default of earlier builds, or a hive
// edited by hand) is held with it, so the schedule goes into the folder and not beside it.
TEST_F(ConfigurationTest, AScheduleFolderLoadsWithItsFinalBackslash) {
    const struct {
        const char* stored;
        const char* held;
    } cases[] = {
        {"z:\\srv\\prog dir", "z:\\srv\\prog dir\\"}, {"c:\\runs\\", "c:\\runs\\"}, {"c:\\", "c:\\"}};
    for (const auto& c : cases) {
        fillRecord();
        clsConfiguration().ConfigurationSaveToReg();
        put(QStringLiteral("DataFilePath"), QString::fromLatin1(c.stored));
        reg::ForgetLoadedHives();
        ConfigRecord = ConfigRecordType{};
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(ConfigRecord.DataFilePath, QString::fromLatin1(c.held)) << c.stored;
        EXPECT_EQ(ConfigRecord.DataFileName, QStringLiteral("Farm.run"));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ConfigurationTest, LoadConvertsNumbersOrKeepsTheFieldAndReportsTheFirstFailure) {
    struct Case {
        const char* text; // nullptr: stored as REG_DWORD 5
        int expected;
        bool fails;
        bool overflow = false; // the failure is told as an overflow
    };
    const Case cases[] = {{"768", 768, false},       {" 768 ", 768, false},     {"2.5", 2, false},
                          {"3.5", 4, false},         {nullptr, 5, false},       {"", 77, true},
                          {"x", 77, true},           {"40000", 77, true, true}, {"32767", 32767, false},
                          {"32768", 77, true, true}, {"-32768", -32768, false}, {"-32769", 77, true, true}};
    for (const auto& c : cases) {
        test::ScratchPrefix fresh;
        boxes.clear();
        fillRecord();
        clsConfiguration().ConfigurationSaveToReg();
        if (!c.text)
            putRaw(QStringLiteral("BaseAddress1"), reg::REG_DWORD, QByteArray("\x05\x00\x00\x00", 4));
        else
            putRaw(QStringLiteral("BaseAddress1"), reg::REG_SZ, QByteArray(c.text) + '\0');
        ConfigRecord.Boards[0].BaseAddress = 77;
        // Two later failures in the same load are not reported again.
        put(QStringLiteral("InputAddress1"), QStringLiteral("y"));
        ConfigRecord.Boards[0].InputAddress = 11;
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, c.expected) << (c.text ? c.text : "dword");
        EXPECT_EQ(ConfigRecord.Boards[0].InputAddress, 11);
        EXPECT_EQ(ConfigRecord.Boards[0].CntlAddress, 771) << "later steps still run";
        ASSERT_EQ(loadErrorBoxes(), 1u);
        const QString first = boxes.shown().front().prompt;
        EXPECT_EQ(boxes.shown().front().flags, vbExclamation);
        EXPECT_TRUE(first.endsWith(
            QStringLiteral("\r\nConfiguration Load Errors\r\n\r\nCorrect the Problem or \r\n\r\n"
                           "ReEnter Board Values, ('File, Configuration)\r\nThen 'Save', to correct")))
            << first.toStdString();
        EXPECT_EQ(first.startsWith(QStringLiteral("Overflow")), c.overflow) << first.toStdString();
    }
}

// A port text that is no number keeps its board from being driven, and the board's message
// names the text; a port value that is missing is told by the load as missing, not as such a
// text.
TEST_F(ConfigurationTest, OnlyAPortTextThatIsNoNumberIsMarkedUnread) {
    fillRecord();
    clsConfiguration().ConfigurationSaveToReg();
    reg::HKEY k = 0;
    ASSERT_EQ(reg::RegOpenKeyEx(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, reg::KEY_ALL_ACCESS, &k),
              reg::ERROR_SUCCESS);
    ASSERT_EQ(reg::RegDeleteValue(k, QStringLiteral("BaseAddress1")), reg::ERROR_SUCCESS);
    reg::RegCloseKey(k);
    put(QStringLiteral("InputAddress1"), QStringLiteral("abc"));
    ConfigRecord = ConfigRecordType{};
    clsConfiguration().ConfigurationLoadFromReg();
    EXPECT_EQ(ConfigRecord.Boards[0].PortTextsNotRead,
              (std::array<QString, 3>{QString(), QStringLiteral("abc"), QString()}));
    EXPECT_EQ(ConfigRecord.Boards[1].PortTextsNotRead, (std::array<QString, 3>{}));
}

TEST_F(ConfigurationTest, VersionDigitsDecideWhichGroupColoursAndBoardsAreRead) {
    struct Case {
        const char* version;
        int groupsRead;
        bool reported;
    };
    const Case cases[] = {{"FV.2001.05.01|.b3.r7.t5", 8, false},
                          {"FV.2001.05.01|.b0.r2.t5", 3, false},
                          {"FV.2001.05.01", 1, true}};
    for (const auto& c : cases) {
        test::ScratchPrefix fresh;
        boxes.clear();
        fillRecord();
        clsConfiguration().ConfigurationSaveToReg();
        put(QStringLiteral("ConfigVersion"), QLatin1String(c.version));
        ConfigRecord.ColorRelayGroup.fill(-5);
        ConfigRecord.Boards[0].RelayName.fill(QString());
        ConfigRecord.Boards[1].BaseAddress = 42;
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(ConfigRecord.ConfigVersion, QLatin1String(c.version));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(ConfigRecord.ColorRelayGroup[i], i < c.groupsRead ? 1000 + i : -5)
                << c.version << " group " << i;
        EXPECT_EQ(ConfigRecord.Boards[0].RelayName[7], QStringLiteral("Pump 8"))
            << "relay names are always read";
        EXPECT_EQ(ConfigRecord.Boards[1].BaseAddress, 42) << "board 2 is never read";
        EXPECT_EQ(loadErrorBoxes(), c.reported ? 1u : 0u) << c.version;
    }
}

TEST_F(ConfigurationTest, FlagsFollowZeroAndOneOnly) {
    struct Case {
        const char* text;
        bool before;
        bool after;
    };
    const Case cases[] = {{"2", true, true}, {"2", false, false}, {"1", false, true}, {"0", true, false}};
    for (const auto& c : cases) {
        test::ScratchPrefix fresh;
        clsConfiguration().ConfigurationSaveToReg();
        put(QStringLiteral("WarnOverLapTime"), QLatin1String(c.text));
        put(QStringLiteral("LoggingOnOff"), QLatin1String(c.text));
        ConfigRecord.WarnOverLapTime = c.before;
        ConfigRecord.LoggingOnOff = c.before;
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(ConfigRecord.WarnOverLapTime, c.after) << c.text;
        EXPECT_EQ(ConfigRecord.LoggingOnOff, c.after) << c.text;
    }
    put(QStringLiteral("RunNoBoards"), QStringLiteral("yes"));
    bool flag = true;
    EXPECT_THROW(clsConfiguration().ConfigurationFlagRunNoBoardsLoad(flag), ConversionError);
    EXPECT_TRUE(flag);
}

// Missing values are told in one message that names them, one "key=" line each, in the order the
// load meets them; the journal has each, and the load's error box comes once.
TEST_F(ConfigurationTest, OlderConfigurationWithMissingValuesWarnsOnceNamingEachAndOnceForTheLoad) {
    clsConfiguration().ConfigurationSaveToReg();
    for (const char* gone : {"ColorInputON", "Brd1RNam4", "LogBoard1"})
        RegistryDeleteValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QLatin1String(gone));
    boxes.clear();
    ConfigRecord.Boards[0].LogBoard = 1;
    test::StderrCapture journal;
    clsConfiguration().ConfigurationLoadFromReg();
    std::vector<QString> couldNotRead;
    for (const auto& b : boxes.shown())
        if (b.prompt.startsWith(QStringLiteral("Could not read Key"))) couldNotRead.push_back(b.prompt);
    EXPECT_EQ(couldNotRead, std::vector<QString>{QStringLiteral(
                                "Could not read Key\r\nkey=ColorInputON\r\nkey=LogBoard1\r\nkey=Brd1RNam4")});
    const QStringList lines = journal.lines();
    for (const char* name : {"ColorInputON", "LogBoard1", "Brd1RNam4"})
        EXPECT_TRUE(lines.contains(QStringLiteral("[Vorlix] Could not read Key key=") + QLatin1String(name)))
            << name << "\n"
            << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(loadErrorBoxes(), 1u);
    EXPECT_EQ(ConfigRecord.Boards[0].LogBoard, 1);
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[3], QString()) << "a missing text is stored empty";

    // One missing value reads as it always has.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("Number"),
                     QStringLiteral("ColorInputON"), QStringLiteral("1"));
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("Number"),
                     QStringLiteral("LogBoard1"), QStringLiteral("1"));
    boxes.clear();
    clsConfiguration().ConfigurationLoadFromReg();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Could not read Key\r\nkey=Brd1RNam4")});
}

TEST_F(ConfigurationTest, NothingStoredAndNotFoundVersions) {
    EXPECT_EQ(clsConfiguration().ConfigurationLoadVersionFromReg(), QStringLiteral("REGKEYNOTFOUND"));
    put(QStringLiteral("LogFileName"), QStringLiteral("x"));
    EXPECT_EQ(clsConfiguration().ConfigurationLoadVersionFromReg(), QStringLiteral("VALUENAMENOTFOUND"));
    // A load while the record holds a not-found text does nothing, even with a configuration stored.
    fillRecord();
    clsConfiguration().ConfigurationSaveToReg();
    for (const QString& nf : {QStringLiteral("REGKEYNOTFOUND"), QStringLiteral("VALUENAMENOTFOUND")}) {
        ConfigRecord = ConfigRecordType{};
        ConfigRecord.ConfigVersion = nf;
        clsConfiguration().ConfigurationLoadFromReg();
        EXPECT_EQ(ConfigRecord.ConfigVersion, nf);
        EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0);
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(ConfigurationTest, SingleValueSaversWriteAsHeldAndDeletesRemoveWholeKeys) {
    ConfigRecord.DataFileName = QStringLiteral("Farm.run");
    clsConfiguration().ConfigurationDataFileNameSave();
    clsConfiguration().ConfigurationFlagLoggingSave(true);
    EXPECT_EQ(stored(QStringLiteral("DataFileName")), QStringLiteral("Farm.run"));
    EXPECT_EQ(stored(QStringLiteral("LoggingOnOff")), QStringLiteral("1"));
    clsConfiguration().ConfigurationFlagLoggingSave(false);
    EXPECT_EQ(stored(QStringLiteral("LoggingOnOff")), QStringLiteral("0"));
    ConfigRecord.DataFilePath.clear();
    clsConfiguration().ConfigurationDataFilePathSave();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Bad input to creat value\r\nValue =  "));
    EXPECT_EQ(stored(QStringLiteral("DataFilePath")), QStringLiteral("VALUENAMENOTFOUND"));

    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("\\SOFTWARE\\Vorlix\\Startup\\"),
                     QStringLiteral("String"), QStringLiteral("frmRelay"), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(clsConfiguration().ConfigurationDeleteFromReg(), 0);
    clsConfiguration().ConfigurationDeleteLastPos();
    EXPECT_EQ(stored(QStringLiteral("DataFileName")), QStringLiteral("REGKEYNOTFOUND"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, StartupKeyRead, QStringLiteral("frmRelay")),
              QStringLiteral("REGKEYNOTFOUND"));
}

// The whole configuration goes into the hive in one write: when that cannot be made, one message
// for the save instead of one for each of its 41 values.
TEST_F(ConfigurationTest, SaveThatCannotBeWrittenShowsOneMessage) {
    ASSERT_TRUE(QDir().mkpath(reg::HiveFile(HKEY_LOCAL_MACHINE_ROOT)));
    clsConfiguration().ConfigurationSaveToReg();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Could not set value")});
}

} // namespace
} // namespace vx
