// SPDX-License-Identifier: MIT
// What the registry promises its callers, checked through its calls and against the hive file:
// every value is read back from the file as the next start reads it, never from the hive this
// run keeps in memory.
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "platform/regtext.h"
#include "tests/support/testenv.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace vx {
namespace {

using namespace vx::reg;

const QString ConfigKey = QStringLiteral("SOFTWARE\\Vorlix\\Config");
const QString ConfigFull = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config");

// Sets a value through the calls a caller makes; the result of the first call that failed.
long Put(const QString& key, const QString& name, std::uint32_t type, const QByteArray& data) {
    HKEY k = 0;
    const long created = RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS, &k);
    if (created != ERROR_SUCCESS) return created;
    const long rc = RegSetValueEx(k, name, type, data);
    RegCloseKey(k);
    return rc;
}

long PutText(const QString& name, const QString& text) {
    QByteArray data = text.toUtf8();
    data.append('\0');
    return Put(ConfigKey, name, REG_SZ, data);
}

// The text of a REG_SZ value through the calls, "<missing>" or "<no key>".
QString Get(const QString& key, const QString& name) {
    HKEY k = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return QStringLiteral("<no key>");
    QByteArray data;
    std::uint32_t type = 0, size = 4096;
    const long rc = RegQueryValueEx(k, name, &type, &data, &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS) return QStringLiteral("<missing>");
    return QString::fromUtf8(data.left(data.size() - 1));
}

class RegistryPromiseTest : public test::PrefixTest {
protected:
    static QString hive() { return HiveFile(HKEY_LOCAL_MACHINE); }
    void writeHive(const QByteArray& text) const { prefix.writeFile(hive(), text); }
    static QByteArray hiveText() {
        QFile f(hive());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList damagedCopies() const {
        return QDir(prefix.path()).entryList({QStringLiteral("system.reg.damaged-*")}, QDir::Files);
    }

    // The value as the next start finds it: the file read and parsed afresh.
    static std::optional<text::Value> nextStart(const QString& full, const QString& name) {
        text::Hive h;
        text::Parse(hiveText(), h);
        const text::Key* k = h.find(full);
        if (!k) return std::nullopt;
        const text::Value* v = k->find(name);
        return v ? std::optional<text::Value>(*v) : std::nullopt;
    }
};

// ---- a damaged hive that could not be copied aside -----------------------------------------

// A damaged hive with a long tail of lines that do not parse: the copy aside is larger than a
// hive written from what was kept, so a disk with room for only the smaller file lets the
// copy fail while a write of the hive would still go through.
QByteArray DamagedWithLongTail() {
    QByteArray t = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"Kept\"=\"1\"\r\n";
    for (int i = 0; i < 200; ++i)
        t += "this line of a hive does not parse, and neither do the ones after it\r\n";
    return t;
}

TEST_F(RegistryPromiseTest, DamagedHiveThatCouldNotBeCopiedAsideIsNeverWrittenOver) {
    const QByteArray damaged = DamagedWithLongTail();
    writeHive(damaged);
    {
        const test::FullDisk disk(4096);
        EXPECT_EQ(Get(ConfigKey, QStringLiteral("Kept")), QStringLiteral("1")) << "what parses is used";
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("could not be copied aside")))
            << boxes.last().prompt.toStdString();
        EXPECT_TRUE(damagedCopies().isEmpty());

        EXPECT_NE(PutText(QStringLiteral("Later"), QStringLiteral("x")), ERROR_SUCCESS);
        EXPECT_NE(RegDeleteKey(HKEY_LOCAL_MACHINE, ConfigKey), ERROR_SUCCESS);
        {
            Batch batch;
            PutText(QStringLiteral("InBatch"), QStringLiteral("y"));
            EXPECT_NE(batch.Commit(), ERROR_SUCCESS);
        }
        EXPECT_EQ(hiveText(), damaged);
    }
    // With room on the disk again the file is written over only once it is kept aside.
    PutText(QStringLiteral("Later"), QStringLiteral("x"));
    const QStringList copies = damagedCopies();
    if (hiveText() != damaged) {
        ASSERT_EQ(copies.size(), 1) << "written over, so kept aside first";
        QFile copy(prefix.path() + QLatin1Char('/') + copies.front());
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), damaged);
    } else {
        EXPECT_TRUE(copies.isEmpty()) << "kept aside yet still not written";
    }
}

// ---- after a failed write, reads give what the file holds ---------------------------------

struct FailedWriteCase {
    const char* name;
    std::function<long()> change;
};

void PrintTo(const FailedWriteCase& c, std::ostream* os) {
    *os << c.name;
}

const FailedWriteCase kFailedWrites[] = {
    {"SetValue", [] { return PutText(QStringLiteral("V"), QStringLiteral("new")); }},
    {"DeleteValue",
     [] {
         HKEY k = 0;
         RegOpenKeyEx(HKEY_LOCAL_MACHINE, ConfigKey, KEY_SET_VALUE, &k);
         const long rc = RegDeleteValue(k, QStringLiteral("V"));
         RegCloseKey(k);
         return rc;
     }},
    {"DeleteKey", [] { return RegDeleteKey(HKEY_LOCAL_MACHINE, ConfigKey); }},
    {"Batch",
     [] {
         Batch batch;
         PutText(QStringLiteral("V"), QStringLiteral("new"));
         PutText(QStringLiteral("W"), QStringLiteral("added"));
         return batch.Commit();
     }},
};

class FailedWriteTest : public RegistryPromiseTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, LeavesReadsWithWhatTheFileHolds) {
    ASSERT_EQ(PutText(QStringLiteral("V"), QStringLiteral("old")), ERROR_SUCCESS);
    const QByteArray before = hiveText();
    {
        const test::FullDisk disk;
        EXPECT_NE(GetParam().change(), ERROR_SUCCESS);
    }
    EXPECT_EQ(hiveText(), before);
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("V")), QStringLiteral("old"));
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("W")), QStringLiteral("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Changes, FailedWriteTest, ::testing::ValuesIn(kFailedWrites),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the root keys -------------------------------------------------------------------------

struct RootCase {
    const char* name;
    std::function<long()> call;
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

// A handle to the root itself, as opening or creating it with an empty path gives.
HKEY RootHandle(bool create) {
    HKEY k = 0;
    if (create)
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("\\"), KEY_ALL_ACCESS, &k);
    else
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, QString(), KEY_ALL_ACCESS, &k);
    return k;
}

QByteArray One() {
    return QByteArray("1\0", 2);
}

const RootCase kRootCases[] = {
    {"DeleteByEmptyPath", [] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QString()); }},
    {"DeleteByBackslashes", [] { return RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("\\\\")); }},
    {"DeleteThroughOpenedRoot", [] { return RegDeleteKey(RootHandle(false), QString()); }},
    {"DeleteThroughCreatedRoot", [] { return RegDeleteKey(RootHandle(true), QStringLiteral("\\")); }},
    {"ValueOnRoot", [] { return RegSetValueEx(HKEY_LOCAL_MACHINE, QStringLiteral("v"), REG_SZ, One()); }},
    {"ValueOnOpenedRoot",
     [] { return RegSetValueEx(RootHandle(false), QStringLiteral("v"), REG_SZ, One()); }},
    {"DefaultValueOnCreatedRoot", [] { return RegSetValueEx(RootHandle(true), QString(), REG_SZ, One()); }},
};

class RootKeyTest : public RegistryPromiseTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(RootKeyTest, IsNeitherDeletedNorGivenAValue) {
    ASSERT_EQ(PutText(QStringLiteral("V"), QStringLiteral("kept")), ERROR_SUCCESS);
    const QByteArray before = hiveText();
    EXPECT_NE(GetParam().call(), ERROR_SUCCESS);
    EXPECT_EQ(hiveText(), before);
    const auto v = nextStart(ConfigFull, QStringLiteral("V"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->data, QByteArray("kept\0", 5));
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("V")), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(Calls, RootKeyTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- damage is told once -------------------------------------------------------------------

// The same damaged content, seen again at a later load of the file in this run, is not told
// again; other damage is.
TEST_F(RegistryPromiseTest, DamagedFileIsReportedOncePerContent) {
    const QByteArray damaged =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\r\n";
    const QByteArray good =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"2\"\r\n";
    writeHive(damaged);
    for (int i = 0; i < 3; ++i)
        Get(ConfigKey, QStringLiteral("A"));
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(damagedCopies().size(), 1);

    writeHive(good);
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("A")), QStringLiteral("2"));
    writeHive(damaged); // loaded again: the same content
    Get(ConfigKey, QStringLiteral("A"));
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(damagedCopies().size(), 1);

    writeHive(damaged + "also not a line of a hive\r\n");
    Get(ConfigKey, QStringLiteral("A"));
    EXPECT_EQ(boxes.count(), 2u) << "other damage is told";
}

// A file that is no hive (here a FIFO) is told once too, also when it is loaded again after the
// hive of another prefix was used in between.
TEST_F(RegistryPromiseTest, RefusedFileIsReportedOnceAlsoAtALaterLoad) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(hive()).constData(), 0644), 0);
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("A")), QStringLiteral("<no key>"));
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("A")), QStringLiteral("<no key>"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("is not a regular file")));
    {
        const test::ScratchPrefix other;
        ASSERT_EQ(PutText(QStringLiteral("A"), QStringLiteral("other")), ERROR_SUCCESS);
    }
    EXPECT_NE(PutText(QStringLiteral("A"), QStringLiteral("1")), ERROR_SUCCESS);
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("A")), QStringLiteral("<no key>"));
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_FALSE(QFileInfo(hive()).isFile()) << "never written over";
}

// ---- batches -------------------------------------------------------------------------------

struct NestCase {
    const char* name;
    std::function<void(const std::function<void()>& inner, const std::function<void()>& outer)> run;
};

void PrintTo(const NestCase& c, std::ostream* os) {
    *os << c.name;
}

// Runs inner inside a batch of the kind, inside outer's batch of the same kind; the file is
// looked at by the callbacks.
const NestCase kNestCases[] = {
    {"RegistryBatch",
     [](const std::function<void()>& inner, const std::function<void()>& outer) {
         Batch out;
         {
             Batch in;
             inner();
             EXPECT_EQ(in.Commit(), ERROR_SUCCESS);
         }
         outer();
     }},
    {"CommandBatch",
     [](const std::function<void()>& inner, const std::function<void()>& outer) {
         RegistryBatch out;
         {
             RegistryBatch in;
             inner();
         }
         outer();
     }},
};

class NestedBatchTest : public RegistryPromiseTest, public ::testing::WithParamInterface<NestCase> {};

TEST_P(NestedBatchTest, JoinsTheOuterOneWhichWritesOnce) {
    ASSERT_EQ(PutText(QStringLiteral("First"), QStringLiteral("0")), ERROR_SUCCESS);
    const QByteArray before = hiveText();
    const long writes = HiveFileCounts().writes;
    GetParam().run([&] { EXPECT_EQ(PutText(QStringLiteral("Inner"), QStringLiteral("1")), ERROR_SUCCESS); },
                   [&] {
                       EXPECT_EQ(hiveText(), before) << "the inner batch's end writes nothing";
                       EXPECT_EQ(Get(ConfigKey, QStringLiteral("Inner")), QStringLiteral("1"));
                       EXPECT_EQ(PutText(QStringLiteral("Outer"), QStringLiteral("2")), ERROR_SUCCESS);
                   });
    EXPECT_EQ(HiveFileCounts().writes, writes + 1);
    for (const char* name : {"First", "Inner", "Outer"})
        EXPECT_TRUE(nextStart(ConfigFull, QLatin1String(name)).has_value()) << name;
    EXPECT_EQ(boxes.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NestedBatchTest, ::testing::ValuesIn(kNestCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- what is written for each type of value ------------------------------------------------

// A text with its terminating NUL, as REG_SZ values hold it.
QByteArray Sz(const char* text) {
    QByteArray b(text);
    b.append('\0');
    return b;
}

struct BytesCase {
    const char* name;
    std::uint32_t type;
    QByteArray data;
    const char* line; // the value's line in the file, without its line end
};

void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << c.name;
}

const BytesCase kBytesCases[] = {
    {"DwordAllFourBytes", REG_DWORD, QByteArray("\x78\x56\x34\x12", 4), "\"V\"=dword:12345678"},
    {"DwordHighBit", REG_DWORD, QByteArray("\x01\x00\x00\x80", 4), "\"V\"=dword:80000001"},
    {"DwordAllOnes", REG_DWORD, QByteArray("\xff\xff\xff\xff", 4), "\"V\"=dword:ffffffff"},
    {"DwordZero", REG_DWORD, QByteArray(4, '\0'), "\"V\"=dword:00000000"},
    {"DwordOfOtherSizeAsHex", REG_DWORD, QByteArray("\x05\x00", 2), "\"V\"=hex(4):05,00"},
    {"StringWithQuotesAndBackslashes", REG_SZ, Sz("say \"hi\" to c:\\logs\\"),
     "\"V\"=\"say \\\"hi\\\" to c:\\\\logs\\\\\""},
    {"StringWithControlCharactersAsHex", REG_SZ, Sz("a\tb\r\nc"), "\"V\"=hex(1):61,09,62,0d,0a,63,00"},
    {"EmptyString", REG_SZ, Sz(""), "\"V\"=\"\""},
    {"StringWithoutItsEndAsHex", REG_SZ, QByteArray("ab"), "\"V\"=hex(1):61,62"},
    {"Utf8String", REG_SZ, Sz("Gew\xc3\xa4\x63hshaus"), "\"V\"=\"Gew\xc3\xa4\x63hshaus\""},
    {"Utf8StringWithQuotesAndBackslashes", REG_SZ, Sz("\xc3\xa4\"\\\xf0\x9f\x8c\xb1\\"),
     "\"V\"=\"\xc3\xa4\\\"\\\\\xf0\x9f\x8c\xb1\\\\\""},
    {"StringWithDeleteCharacter", REG_SZ,
     Sz("a\x7f"
        "b"),
     "\"V\"=\"a\x7f"
     "b\""},
    {"StringBeginningWithByteOrderMark", REG_SZ, Sz("\xef\xbb\xbfx"), "\"V\"=\"\xef\xbb\xbfx\""},
    // Longer than a step of the check: what is not plain text inside a step, or in what is left.
    {"LongStringWithControlCharacterBeforeABlankAsHex", REG_SZ, Sz("0123456789\x1f 23456789"),
     "\"V\"=hex(1):30,31,32,33,34,35,36,37,38,39,1f,20,32,33,34,35,36,37,38,39,00"},
    {"LongStringWithHighByteAfterTheStepsAsHex", REG_SZ, Sz("0123456789abcdef\xffz"),
     "\"V\"=hex(1):30,31,32,33,34,35,36,37,38,39,61,62,63,64,65,66,ff,7a,00"},
    {"LongStringOfBlanksAndDeletes", REG_SZ, Sz("        \x7f\x7f~~ !"), "\"V\"=\"        \x7f\x7f~~ !\""},
    {"LongUtf8String", REG_SZ, Sz("0123456789\xc3\xa4x"), "\"V\"=\"0123456789\xc3\xa4x\""},
    {"StringNotUtf8AsHex", REG_SZ, Sz("a\xe9z"), "\"V\"=hex(1):61,e9,7a,00"},
    // Its last character cut short: the bytes are kept whole, not the text before them.
    {"StringEndingInHalfACharacterAsHex", REG_SZ, Sz("caf\xe9"), "\"V\"=hex(1):63,61,66,e9,00"},
    {"Utf8StringWithControlCharacterAsHex", REG_SZ, Sz("\xc3\xa4\x01"), "\"V\"=hex(1):c3,a4,01,00"},
    {"StringWithNulInsideAsHex", REG_SZ, QByteArray("a\0b\0", 4), "\"V\"=hex(1):61,00,62,00"},
    {"OtherTypeAsHexOfItsNumber", 0x2a, QByteArray("\x01", 1), "\"V\"=hex(2a):01"},
    {"Binary", REG_BINARY, QByteArray("\x00\x01\x7f\x80\xff", 5), "\"V\"=hex:00,01,7f,80,ff"},
    {"EmptyBinary", REG_BINARY, QByteArray(), "\"V\"=hex:"},
    {"ExpandString", REG_EXPAND_SZ, Sz("%P%"), "\"V\"=hex(2):25,50,25,00"},
};

class ValueBytesTest : public RegistryPromiseTest, public ::testing::WithParamInterface<BytesCase> {};

TEST_P(ValueBytesTest, AreWrittenAsTheirLineAndReadBackTheSame) {
    const BytesCase& c = GetParam();
    ASSERT_EQ(Put(ConfigKey, QStringLiteral("V"), c.type, c.data), ERROR_SUCCESS);
    const QByteArray text = hiveText();
    EXPECT_TRUE(text.contains("\r\n" + QByteArray(c.line) + "\r\n")) << text.toStdString();
    const auto v = nextStart(ConfigFull, QStringLiteral("V"));
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->type, c.type);
    EXPECT_EQ(v->data, c.data);
    EXPECT_EQ(boxes.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Types, ValueBytesTest, ::testing::ValuesIn(kBytesCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Value names as they are written: quoted, "\" and "\"" escaped, other text as UTF-8, whatever
// its length and wherever a character outside ASCII stands.
TEST_F(RegistryPromiseTest, ValueNamesAreWrittenQuotedAndReadBackTheSame) {
    struct Case {
        QString name;
        const char* line;
    };
    const Case cases[] = {
        {QStringLiteral("Valve Name 12345"), "\"Valve Name 12345\"=\"x\""},
        {QStringLiteral("Gew\u00e4chshaus"), "\"Gew\xc3\xa4\x63hshaus\"=\"x\""},
        {QStringLiteral("abcdefgh\u00e4"), "\"abcdefgh\xc3\xa4\"=\"x\""},
        {QStringLiteral("Relay \"A\" c:\\x\\"), "\"Relay \\\"A\\\" c:\\\\x\\\\\"=\"x\""},
        {QStringLiteral("\u00e4\"\\"), "\"\xc3\xa4\\\"\\\\\"=\"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Put(ConfigKey, c.name, REG_SZ, Sz("x")), ERROR_SUCCESS);
        EXPECT_TRUE(hiveText().contains("\r\n" + QByteArray(c.line) + "\r\n")) << hiveText().toStdString();
        const auto v = nextStart(ConfigFull, c.name);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->data, Sz("x"));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// The registry layer above stores numbers as DWORD values, every bit of them.
TEST_F(RegistryPromiseTest, NumbersOfTheRegistryLayerKeepAllFourBytes) {
    struct Case {
        const char* value;
        const char* line;
    };
    for (const Case c :
         {Case{"305419896", "\"N\"=dword:12345678"}, Case{"-2", "\"N\"=dword:fffffffe"},
          Case{"-2147483648", "\"N\"=dword:80000000"}, Case{"16777216", "\"N\"=dword:01000000"}}) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKey, QStringLiteral("Number"), QStringLiteral("N"),
                         QLatin1String(c.value));
        EXPECT_TRUE(hiveText().contains("\r\n" + QByteArray(c.line) + "\r\n")) << c.value;
        // Read back as the program's number texts are: a blank in place of a plus sign.
        EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKey, QStringLiteral("N")).trimmed(),
                  QLatin1String(c.value));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- deletion sections ---------------------------------------------------------------------

// "[-key]" deletes a key on import into a registry; in a hive file it means nothing: it is no
// key, deletes none, and the values under it belong to no key.
TEST_F(RegistryPromiseTest, DeletionSectionIsNotReadAsAKey) {
    writeHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\"\r\n"
              "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"B\"=\"2\"\r\n"
              "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Gone]\r\n\"C\"=\"3\"\r\n");
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_EQ(Get(ConfigKey, QStringLiteral("B")), QStringLiteral("<missing>"));
    EXPECT_EQ(Get(QStringLiteral("SOFTWARE\\Vorlix\\Gone"), QStringLiteral("C")), QStringLiteral("<no key>"));
    EXPECT_EQ(Get(QStringLiteral("-HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Gone"), QStringLiteral("C")),
              QStringLiteral("<no key>"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(damagedCopies().isEmpty());

    // The next write keeps the key and leaves the deletion sections out.
    ASSERT_EQ(PutText(QStringLiteral("Later"), QStringLiteral("x")), ERROR_SUCCESS);
    const QByteArray text = hiveText();
    EXPECT_FALSE(text.contains("[-")) << text.toStdString();
    EXPECT_FALSE(text.contains("\"B\"")) << text.toStdString();
    EXPECT_TRUE(nextStart(ConfigFull, QStringLiteral("A")).has_value());
}

} // namespace
} // namespace vx
