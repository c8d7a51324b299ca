// SPDX-License-Identifier: MIT
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "platform/previnstance.h"
#include "platform/registry.h"
#include "tests/support/otheruser.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace vx {
namespace {

using namespace vx::reg;

// Fixture for the tests below. Its helpers work on two sides of the same hive: get and set go
// through the registry calls, while writeHive and hiveText touch the file's raw bytes. A test can
// therefore write on one side and check on the other. prefix and boxes come from the base class;
// boxes records the message boxes, and its count is how the tests prove that damage was told once
// or not at all.
class RegistryTest : public test::PrefixTest {
protected:
    // The path is asked for anew at each use, so it follows the prefix in force at that moment.
    QString hive() const { return HiveFile(HKEY_LOCAL_MACHINE); }

    // Goes around the registry calls: the bytes land in the file as given, and the next registry
    // call has to notice the change by itself.
    void writeHive(const QByteArray& text) const { prefix.writeFile(hive(), text); }

    // A hive that cannot be opened gives an empty array, the same as an empty file, so a test that
    // needs the difference must check for the file itself.
    QByteArray hiveText() const {
        QFile f(hive());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The text of a REG_SZ value, or "<missing>".
    QString get(const QString& key, const QString& name, HKEY root = HKEY_LOCAL_MACHINE) const {
        // Three answers are told apart: "<no key>" when the open fails, "<missing>" when the key
        // is there without the value, and otherwise the text. The value is asked for twice: first
        // without a buffer, to learn its size, then with that size as the room for the data.
        HKEY k = 0;
        if (RegOpenKeyEx(root, key, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return QStringLiteral("<no key>");
        std::uint32_t type = 0, size = 0;
        QString out = QStringLiteral("<missing>");
        if (RegQueryValueEx(k, name, &type, nullptr, &size) == ERROR_SUCCESS) {
            QByteArray data;
            RegQueryValueEx(k, name, &type, &data, &size);
            // REG_SZ data carries its closing NUL, so the last byte is cut: the two bytes "1" and
            // NUL become the text "1". The type is not checked here, so a value of another kind
            // would lose its last byte too.
            out = QString::fromUtf8(data.left(data.size() - 1));
        }
        RegCloseKey(k);
        return out;
    }

    void set(const QString& key, const QString& name, const QString& text,
             HKEY root = HKEY_LOCAL_MACHINE) const {
        // The ASSERTs end this helper alone, not the test that called it: after a fatal failure
        // here the test goes on with its next line.
        HKEY k = 0;
        ASSERT_EQ(RegCreateKeyEx(root, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        QByteArray data = text.toUtf8();
        // The data has to hold the terminator itself, as set passes bytes and not a string: "1" is
        // stored as two bytes. get takes that byte off again.
        data.append('\0');
        ASSERT_EQ(RegSetValueEx(k, name, REG_SZ, data), ERROR_SUCCESS);
        RegCloseKey(k);
    }

    // Looks for copies of system.reg alone, which is the HKEY_LOCAL_MACHINE hive. Copies of the
    // other root's hive would not show up here.
    QStringList damagedCopies() const {
        return QDir(prefix.path()).entryList({QStringLiteral("system.reg.damaged-*")}, QDir::Files);
    }
};

// Checks the escapes in the file first and then through get, so that a mistake made the same way
// in writing and in reading cannot cancel itself out.
TEST_F(RegistryTest, WritesReadableRegedit4WithEscapesThatRoundTrip) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFilePath"),
        QStringLiteral("c:\\logs\\"));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Quote"), QStringLiteral("say \"hi\""));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Umlaut"),
        QStringLiteral("Gew\u00e4chshaus"));
    const QString text = QString::fromUtf8(hiveText());
    EXPECT_TRUE(text.startsWith(QStringLiteral("REGEDIT4\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"LogFilePath\"=\"c:\\\\logs\\\\\"\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Quote\"=\"say \\\"hi\\\"\"\r\n")));
    // Every call reads the file afresh, so these come from the text just checked.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFilePath")),
              QStringLiteral("c:\\logs\\"));
    // Key paths and value names are found without regard to case, though the file keeps the
    // letters they were written with.
    EXPECT_EQ(get(QStringLiteral("software\\VORLIX\\config"), QStringLiteral("quote")),
              QStringLiteral("say \"hi\""));
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Umlaut")),
              QStringLiteral("Gew\u00e4chshaus"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RegistryTest, ReadsHandWrittenHivesWithEitherLineEnd) {
    // The second round writes over the hive of the first, so it also relies on the changed file
    // being read again.
    for (const char* eol : {"\n", "\r\n"}) {
        QByteArray text =
            "REGEDIT4\n\n; written by hand\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n"
            "\"Name\"=\"a\\\\b\"\n\"Five\"=dword:00000005\n\"Blob\"=hex:01,02,\\\n  03\n@=\"default\"\n";
        // Replaces each line end, including the one after the backslash in the Blob value. With
        // CRLF the continuation mark is then followed by a carriage return, which must not hide
        // it.
        text.replace("\n", eol);
        writeHive(text);
        HKEY k = 0;
        // The parents of a section written by hand exist too.
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), KEY_QUERY_VALUE, &k),
                  ERROR_SUCCESS);
        RegCloseKey(k);
        // A backslash at the start or the end of a path is accepted and names the same key as the
        // path without it.
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("\\SOFTWARE\\Vorlix\\Config\\"),
                               KEY_QUERY_VALUE, &k),
                  ERROR_SUCCESS);
        std::uint32_t type = 0, size = 0;
        QByteArray data;
        // Without a data buffer the call reports just the type and the size: a dword takes 4
        // bytes, however few digits its value needs.
        ASSERT_EQ(RegQueryValueEx(k, QStringLiteral("Five"), &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(size, 4u);
        // On the way in, size is the room for the data. The blob needs 3 bytes, so 16 is more than
        // enough, and the data must still come back as exactly the 3 bytes from the two joined
        // lines.
        size = 16;
        ASSERT_EQ(RegQueryValueEx(k, QStringLiteral("Blob"), &type, &data, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, REG_BINARY);
        EXPECT_EQ(data, QByteArray("\x01\x02\x03", 3));
        RegCloseKey(k);
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Name")),
                  QStringLiteral("a\\b"));
        // An empty name stands for the key's default value, which the file writes as @ without
        // quotes.
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QString()), QStringLiteral("default"));
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(damagedCopies().isEmpty());
}

// The order matters: both branches are built first, one is deleted through a path in other
// letters, and the other is then read to show that the delete stopped at its own tree.
TEST_F(RegistryTest, CreatesMissingLevelsAndDeletesWholeTrees) {
    set(QStringLiteral("A\\B\\C"), QStringLiteral("v"), QStringLiteral("1"));
    set(QStringLiteral("A\\D"), QStringLiteral("v"), QStringLiteral("2"));
    // Only A\B\C was asked for, yet the level above it has a section of its own in the file.
    EXPECT_TRUE(hiveText().contains("[HKEY_LOCAL_MACHINE\\A\\B]"));
    // C goes together with B. The open of A\B\C just below and the second delete of A\B must both
    // say that nothing is found.
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("a\\b")), ERROR_SUCCESS);
    HKEY k = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("A\\B\\C"), KEY_QUERY_VALUE, &k),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(get(QStringLiteral("A\\D"), QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("A\\B")), ERROR_FILE_NOT_FOUND);
    // The two roots live in two files.
    set(QStringLiteral("A\\D"), QStringLiteral("v"), QStringLiteral("user"), HKEY_CURRENT_USER);
    // The same path and value name were just written below HKEY_CURRENT_USER with the text "user".
    // Had both roots shared one store, the "2" would be gone.
    EXPECT_EQ(get(QStringLiteral("A\\D"), QStringLiteral("v")), QStringLiteral("2"));
    EXPECT_TRUE(QFile::exists(HiveFile(HKEY_CURRENT_USER)));
}

// ---- hex values over several lines: the line after one ending in "\" is its continuation, and
// nothing but a hex value line goes on.

struct ContinuationCase {
    const char* name;
    // Written with LF ends; the test turns them into CRLF for its second round, so a case must not
    // hold a carriage return of its own.
    QByteArray lines; // below [HKEY_LOCAL_MACHINE\SOFTWARE\Vorlix\Config]
    // The first = splits name from content, so "=4100" means the default value with the bytes 41
    // 00. A value that must not exist is listed as "y=<missing>".
    QStringList read; // "value=hex bytes" or "value=text" for a REG_SZ
};

// The cases come in two groups. In the first three, a backslash at the end of a hex line joins the
// next line, whatever blanks, tabs or capitals surround it. In the others the backslash ends a
// comment or belongs to a quoted text, and joining would swallow the Keep line, which is why Keep
// is asked for each time.
const ContinuationCase kContinuationCases[] = {
    {"BlanksAroundTheEqualsSign", "\"x\" = hex:01,02,\\\n  03\n", {QStringLiteral("x=010203")}},
    {"DefaultValueWithBlanks", "@ =hex(2):41,\\\n  00\n", {QStringLiteral("=4100")}},
    {"OverThreeLines", "\"x\"=HEX:01,\\\n 02,\\\n\t03\n", {QStringLiteral("x=010203")}},
    {"CommentWithHexNeverContinues",
     ";\"y\"=hex:01,\\\n\"Keep\"=\"me\"\n",
     {QStringLiteral("Keep=me"), QStringLiteral("y=<missing>")}},
    {"CommentWithBlanksNeverContinues",
     "  ; \"y\" = hex:01,\\\n\"Keep\"=\"me\"\n",
     {QStringLiteral("Keep=me")}},
    {"TextEndingInABackslashStandsAlone",
     "\"Path\"=\"c:\\\\\"\n\"Keep\"=\"me\"\n",
     {QStringLiteral("Path=c:\\"), QStringLiteral("Keep=me")}},
};

class ContinuationTest : public RegistryTest, public ::testing::WithParamInterface<ContinuationCase> {};

// Runs each case with both line ends and compares every listed value. A value line taken for a
// continuation shows as "<missing>", and a continuation taken for a line of its own would raise a
// box, which the count at the end catches.
TEST_P(ContinuationTest, ReadsTheValueWholeAndTheNextLinesAsTheirOwn) {
    const ContinuationCase& c = GetParam();
    for (const char* eol : {"\n", "\r\n"}) {
        QByteArray text = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n" + c.lines;
        text.replace("\n", eol);
        writeHive(text);
        HKEY k = 0;
        ASSERT_EQ(
            RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"), KEY_QUERY_VALUE, &k),
            ERROR_SUCCESS);
        for (const QString& r : c.read) {
            const QString name = r.section(QLatin1Char('='), 0, 0);
            std::uint32_t type = 0, size = 0;
            QByteArray data;
            QString got = QStringLiteral("<missing>");
            // The second call uses the size reported by the first as its room. If either fails,
            // got stays "<missing>", which is also what a case writes for a value that must not be
            // there.
            if (RegQueryValueEx(k, name, &type, nullptr, &size) == ERROR_SUCCESS &&
                RegQueryValueEx(k, name, &type, &data, &size) == ERROR_SUCCESS)
                got = type == REG_SZ ? QString::fromUtf8(data.chopped(1)) : QString::fromLatin1(data.toHex());
            // Takes all after the first =, so the content may itself hold that sign. eol[1] is the
            // closing NUL for "\n" and a line feed for "\r\n", which tells the two rounds apart in
            // the message.
            EXPECT_EQ(got, r.section(QLatin1Char('='), 1))
                << r.toStdString() << " with " << (eol[1] ? "CRLF" : "LF");
        }
        RegCloseKey(k);
    }
    EXPECT_EQ(boxes.count(), 0u) << (boxes.count() ? boxes.last().prompt.toStdString() : std::string());
    EXPECT_TRUE(damagedCopies().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(HexValues, ContinuationTest, ::testing::ValuesIn(kContinuationCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- damaged hives: every key and value that parses is kept --------------------------------

struct DamageCase {
    const char* name;
    QByteArray text;
    // Counted from 1 over all lines of the file, blank ones and the header included, as the box
    // counts them.
    int firstBadLine;
    QString skipped;       // how the box counts the skipped lines
    // Each entry is read twice: from the damaged file, and again after the next save has written
    // the hive anew.
    QStringList keptNames; // "key|value=text" that must still read
    // The key of an entry must itself survive: get answers "<no key>" for a lost key, and the test
    // expects "<missing>".
    QStringList lostNames; // "key|value" that must be missing
};

QByteArray CutInLine28() {
    QByteArray t = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n";
    for (int n = 4; n <= 27; ++n)
        t += "\"V" + QByteArray::number(n) + "\"=\"" + QByteArray::number(n) + "\"\r\n";
    return t + "\"V28\"=\"cut he";
}

// arg puts the number in both places of %1, giving "V4=4" up to "V27=27": everything above the cut
// must still read.
QStringList CutInLine28Kept() {
    QStringList kept;
    for (int n = 4; n <= 27; ++n)
        kept << QStringLiteral("SOFTWARE\\Vorlix\\Config|V%1=%1").arg(n);
    return kept;
}

const DamageCase kDamageCases[] = {
    {"CutInTheMiddleOfLine28",
     CutInLine28(),
     28,
     QStringLiteral("1 line was skipped"),
     CutInLine28Kept(),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|V28")}},
    {"KeyLineWithoutClosingBracketLosesOnlyItsValues",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n\"A\"=\"1\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Broken\n\"B\"=\"2\"\n\"C\"=\"3\"\n"
     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Startup]\n\"frmTime\"=\"1,2\"\nnot a line of a hive\n",
     5,
     QStringLiteral("4 lines were skipped"),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|A=1"),
      QStringLiteral("SOFTWARE\\Vorlix\\Startup|frmTime=1,2")},
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|B"), QStringLiteral("SOFTWARE\\Vorlix\\Config|C")}},
    {"CommentEndingInABackslashDoesNotTakeTheNextLine",
     "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\n;\"y\"=hex:01,\\\n"
     "not a line of a hive\n\"Keep\"=\"me\"\n",
     5,
     QStringLiteral("1 line was skipped"),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|Keep=me")},
     {}},
    {"DwordOfMoreThanEightDigits",
     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\"\r\n"
     "\"D\"=dword:000000001\r\n\"E\"=\"2\"\r\n",
     5,
     QStringLiteral("1 line was skipped"),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|A=1"), QStringLiteral("SOFTWARE\\Vorlix\\Config|E=2")},
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|D")}},
    {"ValueNameWithoutItsOpeningQuote",
     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\"\r\n"
     "B\"=\"2\"\r\n\"C\"=\"3\"\r\n",
     5,
     QStringLiteral("1 line was skipped"),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|A=1"), QStringLiteral("SOFTWARE\\Vorlix\\Config|C=3")},
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|B"), QStringLiteral("SOFTWARE\\Vorlix\\Config|")}},
    {"FirstLineIsNoHeader",
     "garbage\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\"\r\n",
     1,
     QStringLiteral("1 line was skipped"),
     {QStringLiteral("SOFTWARE\\Vorlix\\Config|A=1")},
     {}},
};

class DamagedHiveTest : public RegistryTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    // An entry is split at | into key and rest, and the rest at = into name and text. The text is
    // taken after the first = of the whole entry, so a key path with that sign in it would break
    // the split.
    void expectKept(const DamageCase& c) {
        for (const QString& k : c.keptNames) {
            const QString key = k.section(QLatin1Char('|'), 0, 0);
            const QString name = k.section(QLatin1Char('|'), 1).section(QLatin1Char('='), 0, 0);
            EXPECT_EQ(get(key, name), k.section(QLatin1Char('='), 1)) << k.toStdString();
        }
        for (const QString& k : c.lostNames)
            EXPECT_EQ(get(k.section(QLatin1Char('|'), 0, 0), k.section(QLatin1Char('|'), 1)),
                      QStringLiteral("<missing>"));
    }
};

// The first read finds the damage, copies the file aside and raises the box. The later checks show
// that the reads after it add no second box or copy, and that the file stays untouched until a
// value is set.
TEST_P(DamagedHiveTest, KeepsWhatParsesAndCopiesTheFileAsideOnce) {
    const DamageCase& c = GetParam();
    writeHive(c.text);
    expectKept(c);
    ASSERT_EQ(boxes.count(), 1u);
    const QString box = boxes.last().prompt;
    EXPECT_TRUE(box.contains(QLatin1Char('"') + hive() + QLatin1Char('"'))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("line %1:").arg(c.firstBadLine))) << box.toStdString();
    EXPECT_TRUE(box.contains(c.skipped)) << box.toStdString();
    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(box.contains(copies.front())) << box.toStdString();
    // The copy must be the file as it was found, not a cleaned form of it, since the skipped lines
    // will survive nowhere else once the hive is saved.
    EXPECT_EQ(prefix.readFile(prefix.path() + QLatin1Char('/') + copies.front()).toLatin1(), c.text);
    EXPECT_EQ(hiveText(), c.text) << "reading changes nothing in the file";

    // The next change writes the hive whole again, with everything that was kept.
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Later"), QStringLiteral("x"));
    // Holds for each case, also for the one whose first line was no header and for those with LF
    // ends: a save writes the header and the CRLF ends itself.
    EXPECT_TRUE(hiveText().startsWith("REGEDIT4\r\n"));
    expectKept(c);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Later")), QStringLiteral("x"));
    // The saved hive no longer holds the bad lines, so reading it gives no new damage to tell or
    // to copy.
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_EQ(damagedCopies().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Hives, DamagedHiveTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Exported by the registry editor of the Windows platform: UTF-16LE with a byte order mark.
class Utf16HiveTest : public RegistryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Utf16HiveTest, IsReadAndWrittenBackAsRegedit4) {
    const QString text =
        QString::fromLatin1(GetParam()) +
        QStringLiteral("\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n"
                       "\"Brd1RNam1\"=\"Gew\u00e4chshaus \u2603\"\r\n\"Five\"=dword:00000005\r\n");
    // FF FE is the mark of little-endian UTF-16. The text after it is appended in the byte order
    // of the machine, so these bytes match the mark on a little-endian one.
    QByteArray bytes("\xFF\xFE", 2);
    // The size counts 16-bit units, hence twice as many bytes. The terminator is left out.
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeHive(bytes);
    // The snowman lies outside Latin-1, so it comes through just when the whole 16-bit unit is
    // decoded and no 8-bit step lies between.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Brd1RNam1")),
              QStringLiteral("Gew\u00e4chshaus \u2603"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(damagedCopies().isEmpty());
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Later"), QStringLiteral("x"));
    EXPECT_TRUE(hiveText().startsWith("REGEDIT4\r\n"));
    // The file has changed its encoding with the save: it now reads as UTF-8, with the short
    // header in place of the long one, and the characters are the same.
    EXPECT_TRUE(
        QString::fromUtf8(hiveText()).contains(QStringLiteral("\"Brd1RNam1\"=\"Gew\u00e4chshaus \u2603\"")));
    EXPECT_TRUE(hiveText().contains("\"Five\"=dword:00000005"));
}

// The names come from the index because a header with blanks and dots cannot be used in a test
// name, which takes letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Headers, Utf16HiveTest,
                         ::testing::Values("REGEDIT4", "Windows Registry Editor Version 5.00"),
                         [](const auto& i) { return i.index == 0 ? "Regedit4" : "Version5"; });

// Half of a UTF-16 pair in a name cannot be written back: it would read as "?" and two names
// that differ only there would become one. Such a line is damage, told and kept aside; the
// names around it are read and written as they were.
TEST_F(Utf16HiveTest, ANameWithHalfASurrogatePairIsToldNotMerged) {
    const QString text =
        QStringLiteral("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n") +
        QStringLiteral("\"Snow\u2603\"=\"1\"\r\n\"Pair") + QChar(0xD83D) + QChar(0xDE00) +
        QStringLiteral("\"=\"2\"\r\n\"A") + QChar(0xD800) + QStringLiteral("\"=\"3\"\r\n\"A") +
        QChar(0xDC00) + QStringLiteral("\"=\"4\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\K") + QChar(0xD801) +
        QStringLiteral("]\r\n\"X\"=\"5\"\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\K") + QChar(0xD802) +
        QStringLiteral("]\r\n\"X\"=\"6\"\r\n");
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    writeHive(bytes);
    const QString config = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    EXPECT_EQ(get(config, QStringLiteral("Snow\u2603")), QStringLiteral("1"));
    EXPECT_EQ(get(config, QStringLiteral("Pair\U0001F600")), QStringLiteral("2"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("line 6: a character is half of a UTF-16 pair")))
        << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains(QStringLiteral("6 lines were skipped")))
        << boxes.last().prompt.toStdString();
    ASSERT_EQ(damagedCopies().size(), 1);

    // Written back and read again as the next start does: nothing merged under a "?".
    set(config, QStringLiteral("Later"), QStringLiteral("x"));
    const QString written = QString::fromUtf8(hiveText());
    // The text holds no question mark of its own, so one in the saved file could only be a
    // character that was replaced.
    EXPECT_FALSE(written.contains(QLatin1Char('?'))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("\"Pair\U0001F600\"=\"2\"")));
    // Both halves would have been replaced by the same sign, giving two values named "A?" and two
    // keys named "K?". Neither may exist.
    EXPECT_EQ(get(config, QStringLiteral("A?")), QStringLiteral("<missing>"));
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\K?"), QStringLiteral("X")), QStringLiteral("<no key>"));
    EXPECT_EQ(boxes.count(), 1u);
}

// A damaged hive stays damaged until a setting is saved: a later start that finds the same
// content finds its copy aside and neither copies nor tells it again; other damage is new.
TEST_F(RegistryTest, TheSameDamageIsCopiedAndToldOnceOverSeveralStarts) {
    // Each start is a new process that remembers nothing of the last, so the copy lying in the
    // prefix is all it can recognise the damage by. The tool prints its message boxes as lines
    // that begin with "box: ", and these are what the lambda returns.
    const auto start = [] {
        QProcess p;
        p.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("get"), QStringLiteral("A")});
        EXPECT_TRUE(p.waitForFinished(20000));
        QStringList boxLines;
        for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("box: "))) boxLines << l;
        return boxLines;
    };
    const QByteArray first =
        "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\"\r\nbad\r\n";
    writeHive(first);
    EXPECT_EQ(start().size(), 1);
    EXPECT_EQ(damagedCopies().size(), 1);
    for (int run = 0; run < 3; ++run)
        EXPECT_TRUE(start().isEmpty()) << "start " << run + 2;
    EXPECT_EQ(damagedCopies().size(), 1);
    EXPECT_EQ(hiveText(), first);

    // One more bad line makes the content differ from the copy kept aside, so it counts as new
    // damage: one box and a second copy, then silence again.
    const QByteArray second = first + "worse\r\n";
    writeHive(second);
    EXPECT_EQ(start().size(), 1);
    EXPECT_TRUE(start().isEmpty());
    ASSERT_EQ(damagedCopies().size(), 2);

    // A run that finds its copy made before, and then the same bytes written again by another
    // program, still saves: the damage is kept aside already.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("A")), QStringLiteral("1"));
    // The new file holds the same bytes but is another file, so the hive kept in memory cannot be
    // taken as current just because it was read before. The rename replaces the old file in one
    // step.
    prefix.writeFile(hive() + QStringLiteral(".new"), second);
    ASSERT_EQ(std::rename(QFile::encodeName(hive() + QStringLiteral(".new")).constData(),
                          QFile::encodeName(hive()).constData()),
              0);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("A")), QStringLiteral("1"));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("B"), QStringLiteral("2"));
    EXPECT_TRUE(hiveText().contains("\"B\"=\"2\"")) << hiveText().constData();
    // This process has read the damaged hive itself and still raised no box: the copy made by the
    // tool's run was enough.
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(damagedCopies().size(), 2);
}

// ---- hive files that are no hive -------------------------------------------------------------

struct RefusedCase {
    const char* name;
    // Puts the refused object at the path it is given, which is the hive's. An ASSERT in it leaves
    // the lambda, not the test.
    std::function<void(const QString&)> make;
    QString box; // what the one box says
};

// The first file is one byte over the limit, 268435456 + 1, and starts with a good header, so its
// size is the one thing against it. The second is a pipe: a plain open for reading would wait for
// a writer, and none ever comes here, so the test would hang.
const RefusedCase kRefusedCases[] = {
    {"LargerThan256MiB",
     [](const QString& f) {
         QFile file(f);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("REGEDIT4\r\n");
         ASSERT_TRUE(file.resize((qint64(256) << 20) + 1)); // sparse: costs no disk
     },
     QStringLiteral("is larger than 256 MiB")},
    {"Fifo", [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0644), 0); },
     QStringLiteral("is not a regular file")},
};

class RefusedHiveTest : public RegistryTest, public ::testing::WithParamInterface<RefusedCase> {};

// Read without blocking or filling memory, reported once, and never written over.
TEST_P(RefusedHiveTest, IsNotReadNorWrittenOver) {
    GetParam().make(hive());
    const QFileInfo before(hive());
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")),
              QStringLiteral("<no key>"));
    HKEY k = 0;
    // Creating a key means writing the whole hive back. As its content could not be read, the call
    // has to fail instead of putting a nearly empty hive in its place.
    EXPECT_NE(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"), KEY_ALL_ACCESS, &k),
        ERROR_SUCCESS);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")),
              QStringLiteral("<no key>"));
    // Two reads and one create have met the refused file by now, and the user was told once.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.contains(hive())) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(boxes.last().prompt.contains(GetParam().box)) << boxes.last().prompt.toStdString();
    const QFileInfo after(hive());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.isFile(), before.isFile());

    // Once a hive stands there again (the user put it right), it is read and written as any other.
    ASSERT_TRUE(QFile::remove(hive()));
    // The refusal is not remembered for the path: the same process looks at the file again and
    // takes the new one.
    writeHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=\"back\"\r\n");
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")), QStringLiteral("back"));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("W"), QStringLiteral("written"));
    EXPECT_TRUE(hiveText().contains("\"W\"=\"written\"")) << hiveText().constData();
    EXPECT_EQ(boxes.count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedHiveTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- round trips -----------------------------------------------------------------------------

TEST_F(RegistryTest, TextBeginningWithByteOrderMarkSurvivesTheNextSave) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Bom"), QStringLiteral("\uFEFFname"));
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Other"), QStringLiteral("x"));
    HKEY k = 0;
    ASSERT_EQ(
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"), KEY_QUERY_VALUE, &k),
        ERROR_SUCCESS);
    // The bytes are compared directly, not through get: QString::fromUtf8 drops a byte order mark
    // at the start of its input, which would hide whether the value kept it.
    QByteArray data;
    std::uint32_t type = 0, size = 64;
    ASSERT_EQ(RegQueryValueEx(k, QStringLiteral("Bom"), &type, &data, &size), ERROR_SUCCESS);
    RegCloseKey(k);
    // Three bytes for the mark, four for "name" and the closing NUL make 8. The second set rewrote
    // the hive, so the value has been through the file and back.
    EXPECT_EQ(data, QByteArray("\xEF\xBB\xBFname\0", 8));
}

TEST_F(RegistryTest, KeyWrittenBackslashDashSurvivesTheNextSave) {
    // The key here is named by a single minus. In a hive text a section that opens with a minus
    // asks for a key to be deleted, so if a save dropped the backslash, the next read would see
    // [-] and not a key with a value.
    writeHive("REGEDIT4\r\n\r\n[\\-]\r\n\"v\"=\"1\"\r\n");
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Other"), QStringLiteral("x"));
    EXPECT_TRUE(hiveText().contains("\r\n[\\-]\r\n\"v\"=\"1\"\r\n")) << hiveText().toStdString();
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Other"), QStringLiteral("y"));
    // The first save wrote the section from the text made by hand; this one wrote it from what the
    // program itself had written.
    EXPECT_TRUE(hiveText().contains("\r\n[\\-]\r\n\"v\"=\"1\"\r\n")) << hiveText().toStdString();
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- the hive kept in memory -----------------------------------------------------------------

// Another program changes the file: by a new file renamed into place (of the same size), or in
// place. The next call reads what the file now holds.
TEST_F(RegistryTest, ChangesOfTheFileByOthersAreSeenAtTheNextCall) {
    const QByteArray a =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=\"aaaa\"\r\n";
    writeHive(a);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")), QStringLiteral("aaaa"));
    QByteArray b = a;
    // Equal length on purpose: the file's size gives no sign of the change.
    b.replace("aaaa", "bbbb");
    prefix.writeFile(hive() + QStringLiteral(".new"), b);
    // QFile::rename does not replace an existing file, so the old hive has to go first.
    ASSERT_TRUE(QFile::remove(hive()));
    ASSERT_TRUE(QFile::rename(hive() + QStringLiteral(".new"), hive()));
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")), QStringLiteral("bbbb"));
    QFile inPlace(hive());
    // Truncating keeps the same file and changes what is in it, the opposite of the replacement
    // above.
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
    inPlace.write(QByteArray(a).replace("aaaa", "longer text"));
    inPlace.close();
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")),
              QStringLiteral("longer text"));
    ASSERT_TRUE(QFile::remove(hive()));
    // With the file gone the values are gone too: the hive in memory does not stand in for it.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")),
              QStringLiteral("<no key>"));
}

// The reads a configuration load makes, one value at a time below one key, keep the key's path
// folded and the hive's path from one read to the next: each read still follows the file.
TEST_F(RegistryTest, RepeatedReadsOfOneKeyFollowTheFile) {
    const QString key = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    // Swaps in a new file by one rename, so there is no moment without a hive, and a path or a
    // parsed hive kept from the last read is put to the test each time.
    const auto replace = [&](const QByteArray& text) {
        prefix.writeFile(hive() + QStringLiteral(".new"), text);
        ASSERT_EQ(std::rename(QFile::encodeName(hive() + QStringLiteral(".new")).constData(),
                              QFile::encodeName(hive()).constData()),
                  0);
    };
    replace("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=\"one\"\r\n");
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), QStringLiteral("one"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("v")), QStringLiteral("one"));
    // The key written in other letters by another program, with another value.
    replace("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\software\\VORLIX\\config]\r\n\"v\"=\"two\"\r\n");
    // The section now spells the key in other letters and the value as v. The path kept from the
    // earlier reads must still match it.
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), QStringLiteral("two"));
    // The value gone, then the key.
    replace("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"W\"=\"x\"\r\n");
    // A lost value and a lost key give two different marker texts. The key is still there in this
    // step, with another value, and is gone in the next.
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), VALUENAMENOTFOUND);
    replace("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"V\"=\"x\"\r\n");
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), REGKEYNOTFOUND);
    // A number written by another program.
    replace("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=dword:fffffffe\r\n");
    // The dword is read as a signed 32-bit number: fffffffe is 4294967294, and less 4294967296
    // that is -2.
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), QStringLiteral("-2"));
    EXPECT_EQ(boxes.count(), 0u);
}

// The hive's path is kept between calls; a prefix moved by the environment is the one read next.
TEST_F(RegistryTest, APrefixMovedBetweenCallsIsTheOneReadNext) {
    const QString key = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    const QByteArray head = "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=";
    writeHive(head + "\"first\"\r\n");
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), QStringLiteral("first"));
    {
        // Lives until the end of the block. The read after the block finds "first" again, which
        // needs VORLIX_HOME to be back at the outer prefix by then, although the block unsets it.
        const test::ScratchPrefix other;
        other.writeFile(other.path() + QStringLiteral("/system.reg"), head + "\"other\"\r\n");
        EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")),
                  QStringLiteral("other"));
        // Without VORLIX_HOME the prefix is the data folder's.
        const QTemporaryDir data;
        QDir().mkpath(data.path() + QStringLiteral("/vorlix"));
        prefix.writeFile(data.path() + QStringLiteral("/vorlix/system.reg"), head + "\"data\"\r\n");
        // Both variables change between two reads of the same key, so a path kept under the old
        // environment would still give "other".
        qunsetenv("VORLIX_HOME");
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")),
                  QStringLiteral("data"));
        EXPECT_EQ(HiveFile(HKEY_LOCAL_MACHINE), data.path() + QStringLiteral("/vorlix/system.reg"));
    }
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, key, QStringLiteral("V")), QStringLiteral("first"));
}

// A value set on a key that was deleted meanwhile is refused and writes nothing; on a key that
// only a subkey of it names (a hand-written hive without the key's own section) the key is made.
TEST_F(RegistryTest, SettingAValueNeedsItsKeyOrASubkeyOfIt) {
    // Just the section of Sub is in the file. Config can be opened because a key below it exists,
    // though it has no section of its own yet.
    writeHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config\\Sub]\r\n\"S\"=\"1\"\r\n");
    HKEY implied = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"), KEY_ALL_ACCESS,
                           &implied),
              ERROR_SUCCESS);
    // The length of 2 takes in the NUL that ends the literal, as REG_SZ data needs.
    EXPECT_EQ(RegSetValueEx(implied, QStringLiteral("V"), REG_SZ, QByteArray("x", 2)), ERROR_SUCCESS);
    RegCloseKey(implied);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V")), QStringLiteral("x"));
    // Setting the value has given the key its own section, with the value directly below it.
    EXPECT_TRUE(hiveText().contains("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"V\"=\"x\""))
        << hiveText().constData();

    // The handle is taken before the delete and stays open over it, so it names a key that is no
    // longer in the hive.
    HKEY gone = 0;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Gone"), KEY_ALL_ACCESS, &gone),
        ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Gone")), ERROR_SUCCESS);
    // Taken after the delete, so that the comparison below shows the effect of the refused set
    // alone.
    const QByteArray before = hiveText();
    EXPECT_EQ(RegSetValueEx(gone, QStringLiteral("V"), REG_SZ, QByteArray("y", 2)),
              1018L); // ERROR_KEY_DELETED
    RegCloseKey(gone);
    EXPECT_EQ(hiveText(), before);
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Gone"), QStringLiteral("V")), QStringLiteral("<no key>"));
}

// A handle that was closed (or never opened) is refused by every call, which changes nothing.
TEST_F(RegistryTest, AClosedHandleIsRefusedByEveryCall) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V"), QStringLiteral("kept"));
    const QByteArray before = hiveText();
    HKEY closed = 0;
    // The handle was a good one with full access, so the refusals below come from its being closed
    // and from nothing else. The calls name things that exist below it or could be made, such as
    // Config and New.
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix"), KEY_ALL_ACCESS, &closed),
              ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
    HKEY out = 0;
    std::uint32_t type = 0, size = 0;
    QByteArray data;
    QString name;
    // The last two entries differ from the rest: their key is a valid root, but there is nowhere
    // to put the new handle. They give the same error, and the create must not touch the hive.
    const std::pair<const char*, std::function<long()>> calls[] = {
        {"open", [&] { return RegOpenKeyEx(closed, QStringLiteral("Config"), KEY_ALL_ACCESS, &out); }},
        {"create", [&] { return RegCreateKeyEx(closed, QStringLiteral("New"), KEY_ALL_ACCESS, &out); }},
        {"query", [&] { return RegQueryValueEx(closed, QStringLiteral("V"), &type, &data, &size); }},
        {"enumerate", [&] { return RegEnumValue(closed, 0, &name, &type, &data); }},
        {"set", [&] { return RegSetValueEx(closed, QStringLiteral("W"), REG_SZ, QByteArray("x", 2)); }},
        {"delete value", [&] { return RegDeleteValue(closed, QStringLiteral("V")); }},
        {"delete key", [&] { return RegDeleteKey(closed, QStringLiteral("Config")); }},
        {"close again", [&] { return RegCloseKey(closed); }},
        {"open into nowhere",
         [&] {
             return RegOpenKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), KEY_ALL_ACCESS, nullptr);
         }},
        {"create into nowhere",
         [&] {
             return RegCreateKeyEx(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE"), KEY_ALL_ACCESS, nullptr);
         }},
    };
    for (const auto& [what, call] : calls)
        EXPECT_EQ(call(), ERROR_INVALID_HANDLE) << what;
    // None of the refused opens and creates may hand out a handle on the side.
    EXPECT_EQ(out, HKEY(0));
    EXPECT_EQ(hiveText(), before);
}

// The program runs unattended for months: saving settings and reading a hive that another
// program rewrote, again and again, leaves no more files open than before.
TEST_F(RegistryTest, SavesAndOutsideChangesLeaveNoFileOpen) {
    const QString key = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    // The listing opens the folder itself and so counts its own descriptor, but it does so both
    // times and the difference stays right. QDir::System is needed because descriptors of pipes
    // and sockets show up as links that lead to no file.
    const auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    set(key, QStringLiteral("V"), QStringLiteral("0"));
    EXPECT_EQ(get(key, QStringLiteral("V")), QStringLiteral("0"));
    // Counted after a first save and read, so that whatever the registry keeps open for the whole
    // run is part of the starting number.
    const qsizetype before = openFiles();
    for (int i = 1; i <= 50; ++i) {
        set(key, QStringLiteral("V"), QString::number(i));
        // The outside change turns V into W, a name this test never sets itself. Reading the
        // round's number from W therefore proves that the replaced file was read.
        QByteArray text = hiveText();
        text.replace("\"V\"=", "\"W\"=");
        prefix.writeFile(hive() + QStringLiteral(".new"), text);
        ASSERT_EQ(::rename(QFile::encodeName(hive() + QStringLiteral(".new")).constData(),
                           QFile::encodeName(hive()).constData()),
                  0);
        EXPECT_EQ(get(key, QStringLiteral("W")), QString::number(i));
    }
    EXPECT_EQ(openFiles(), before);
}

// ---- batches -----------------------------------------------------------------------------------

TEST_F(RegistryTest, BatchWritesNothingUntilItEndsAndThenEverything) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("First"), QStringLiteral("0"));
    // The hive exists with one value before the batch, so an unchanged file can be told from one
    // not yet written.
    const QByteArray before = hiveText();
    {
        Batch batch;
        for (int i = 1; i <= 41; ++i)
            set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V%1").arg(i), QString::number(i));
        // A call that fails inside the batch gives its error to its caller and does not spoil the
        // rest: the commit still succeeds and all 41 values are written.
        EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config\\Missing")),
                  ERROR_FILE_NOT_FOUND);
        // Reads inside the batch see its changes; the file does not have them yet.
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V41")),
                  QStringLiteral("41"));
        EXPECT_EQ(hiveText(), before);
        // One commit carries all the changes. The set helper knows nothing of the batch; its calls
        // join it because it is open.
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    const QString text = QString::fromUtf8(hiveText());
    for (int i = 1; i <= 41; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("\"V%1\"=\"%1\"\r\n").arg(i))) << i;
    EXPECT_TRUE(text.contains(QStringLiteral("\"First\"=\"0\"")));
}

// A batch reads the hive as the file held it when the batch began, without a copy of its own
// until its first change; the next batch reads the file as it is then.
TEST_F(RegistryTest, EachBatchReadsTheFileAsItBeganAndWritesOnlyWhatChanged) {
    const QString key = QStringLiteral("SOFTWARE\\Vorlix\\Config");
    set(key, QStringLiteral("V"), QStringLiteral("one"));
    set(key, QStringLiteral("Same"), QStringLiteral("kept"));
    {
        Batch batch;
        EXPECT_EQ(get(key, QStringLiteral("V")), QStringLiteral("one"));
        // Set to what it holds: nothing to write.
        set(key, QStringLiteral("Same"), QStringLiteral("kept"));
        HKEY k = 0;
        // Creating a key that exists opens it and changes nothing, so the batch still has nothing
        // to write.
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        RegCloseKey(k);
        // Read just before the commit, so the comparison covers the commit alone. The file's text
        // would not do as a check: a needless write would leave the same bytes.
        const long writes = HiveFileCounts().writes;
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
        EXPECT_EQ(HiveFileCounts().writes, writes);
    }
    // The change from outside falls between the two batches, so the second must not begin with the
    // hive the first one held.
    QByteArray changed = hiveText();
    changed.replace("\"one\"", "\"two\"");
    prefix.writeFile(hive() + QStringLiteral(".new"), changed);
    ASSERT_EQ(std::rename(QFile::encodeName(hive() + QStringLiteral(".new")).constData(),
                          QFile::encodeName(hive()).constData()),
              0);
    {
        Batch batch;
        EXPECT_EQ(get(key, QStringLiteral("V")), QStringLiteral("two"));
        set(key, QStringLiteral("New"), QStringLiteral("three"));
        EXPECT_EQ(get(key, QStringLiteral("New")), QStringLiteral("three"));
        // Looked at again after the batch's first change: the value that came from the file is
        // still there beside the new one.
        EXPECT_EQ(get(key, QStringLiteral("V")), QStringLiteral("two"));
        EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    }
    // As the next start reads it.
    ForgetRunState();
    EXPECT_EQ(get(key, QStringLiteral("V")), QStringLiteral("two"));
    EXPECT_EQ(get(key, QStringLiteral("New")), QStringLiteral("three"));
    EXPECT_EQ(get(key, QStringLiteral("Same")), QStringLiteral("kept"));
}

// A batch whose hive cannot be written when it ends (here a folder has taken the file's place)
// writes none of its values and says why; a hive that cannot be read is never written over.
TEST_F(RegistryTest, BatchThatCannotBeWrittenWritesNoneOfItsValues) {
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("First"), QStringLiteral("0"));
    const QByteArray before = hiveText();
    const QString saved = hive() + QStringLiteral(".saved");
    {
        Batch batch;
        set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V1"), QStringLiteral("1"));
        set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V2"), QStringLiteral("2"));
        // The batch is already open and holds two values when its file is taken away, so the
        // trouble first shows at the commit.
        ASSERT_TRUE(QFile::rename(hive(), saved));
        ASSERT_TRUE(QDir().mkpath(hive()));
        EXPECT_NE(batch.Commit(), ERROR_SUCCESS);
        EXPECT_TRUE(batch.errorString().contains(hive())) << batch.errorString().toStdString();
    }
    EXPECT_TRUE(QFileInfo(hive()).isDir());
    // rmdir takes empty folders only, so this also shows that the failed commit left nothing
    // inside.
    ASSERT_TRUE(QDir().rmdir(hive()));
    ASSERT_TRUE(QFile::rename(saved, hive()));
    EXPECT_EQ(hiveText(), before);
    // The failed values are not kept in memory either, where a later save could have brought them
    // in.
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("V1")),
              QStringLiteral("<missing>"));
}

// A save writes the whole hive. Two processes that each read it, change it and write it back would
// drop each other's values unless the read and the write are done under one lock.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    QProcess a, b;
    a.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("set"), QStringLiteral("A"), QStringLiteral("150")});
    b.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("set"), QStringLiteral("B"), QStringLiteral("150")});
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0);
    ASSERT_EQ(b.exitCode(), 0);
    // The 2 times 150 values are counted and checked once, so a loss gives one number and not up
    // to 300 messages.
    int missing = 0;
    for (int i = 1; i <= 150; ++i)
        for (const char* p : {"A", "B"})
            if (get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QLatin1String(p) + QString::number(i)) !=
                QString::number(i))
                ++missing;
    EXPECT_EQ(missing, 0);
}

TEST_F(RegistryTest, ProcessKilledWhileWritingLeavesAWholeHive) {
    for (int round = 0; round < 5; ++round) {
        // Each round counts from 1 again: what the last one left must not meet this one's values.
        const long cleared = RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Test"));
        ASSERT_TRUE(cleared == ERROR_SUCCESS || cleared == ERROR_FILE_NOT_FOUND);
        QProcess churn;
        churn.start(QStringLiteral(VX_REGTOOL), {QStringLiteral("churn"), QStringLiteral("200000")});
        // The tool's first output shows that it is running, so the kill does not hit a process
        // still starting up.
        ASSERT_TRUE(churn.waitForReadyRead(20000));
        // 50, 87, 124, 161 and 198 ms over the five rounds, so the kills fall at different points
        // of the writing.
        QThread::msleep(50 + 37 * round);
        ::kill(static_cast<pid_t>(churn.processId()), SIGKILL);
        // Waits until the process is really gone: one more write between the two reads below would
        // make them disagree.
        churn.waitForFinished(10000);
        const QString counter = get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QStringLiteral("Counter"));
        const QString payload = get(QStringLiteral("SOFTWARE\\Vorlix\\Test"), QStringLiteral("Payload"));
        ASSERT_EQ(boxes.count(), 0u) << "round " << round << ": " << boxes.last().prompt.toStdString();
        ASSERT_TRUE(damagedCopies().isEmpty());
        // Killed before the first value was written: nothing to compare.
        if (counter == QStringLiteral("<no key>") || payload == QStringLiteral("<missing>")) continue;
        // Payload is written first: the hive holds either the same number in both, or the
        // payload one ahead, never a torn value.
        const QString n = payload.section(QLatin1Char(':'), 0, 0);
        // The payload is its number, a colon and 200000 characters: for number 12 that is 2 + 1 +
        // 200000 = 200003. A shorter text would be a torn write.
        EXPECT_EQ(payload.size(), n.size() + 1 + 200000);
        // Killed between the very first payload and its counter, the counter reads "<missing>",
        // which converts to 0, and the payload's 1 is still one ahead.
        EXPECT_TRUE(n == counter || n.toLongLong() == counter.toLongLong() + 1)
            << n.toStdString() << " " << counter.toStdString();
    }
}

// ---- prefixes of another user, read-only prefixes, root runs -------------------------------

class OtherUserTest : public RegistryTest {
protected:
    // When the skip is taken, the test body does not run, but TearDown still does.
    void SetUp() override {
        if (!test::CanRunAsOtherUser()) GTEST_SKIP() << "starting a copy as another user needs a root runner";
        // The other user must reach the prefix; the temporary folder is made for root only.
        ::chmod(QFile::encodeName(prefix.path()).constData(), 0755);
        // The configuration is one global record for the whole test program, so it is put back
        // before and after each test, lest one test's values be stored by the next.
        ConfigRecord = ConfigRecordType{};
    }
    void TearDown() override {
        ConfigRecord = ConfigRecordType{};
        sys::ResetPrevInstance();
    }
    // Runs the tool to its end as the other user and gives back its exit code and output. This
    // process stays root, so a test can compare what each of the two may do.
    static test::OtherUserRun tool(const QStringList& args) {
        return test::RunAsOtherUser(QStringLiteral(VX_REGTOOL), args);
    }
    QString lockFile() const { return hive() + QStringLiteral(".lock"); }
    // A configuration stored by root, which the other user's default one differs from.
    void storeConfiguration() {
        // One name is enough to tell who stored the configuration: a read that gives Root.Log got
        // root's. The save also leaves a lock file of root's beside the hive.
        ConfigRecord.LogFileName = QStringLiteral("Root.Log");
        clsConfiguration().ConfigurationSaveToReg();
        ASSERT_EQ(boxes.count(), 0u);
    }
    static QStringList boxLines(const test::OtherUserRun& r) {
        QStringList out;
        for (const QString& l : r.out)
            if (l.startsWith(QStringLiteral("box: "))) out << l.mid(5);
        return out;
    }
};

// The prefix and its files belong to root: the other user may read but not write.
class ReadOnlyPrefixTest : public OtherUserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyPrefixTest, IsReadAndASaveFailsWithOneMessage) {
    storeConfiguration();
    if (!GetParam()) {
        // With the parameter false the lock file is gone, and the other user cannot make one in a
        // folder of root's. Reading has to work without it.
        ASSERT_TRUE(QFile::remove(lockFile()));
    }
    const QByteArray before = hiveText();

    const auto read = tool({QStringLiteral("get"), QStringLiteral("ConfigVersion")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    ASSERT_FALSE(read.out.isEmpty());
    EXPECT_EQ(read.out.front(), QStringLiteral("FV.2001.05.01|.b0.r7.t5")) << read.err.toStdString();
    EXPECT_TRUE(boxLines(read).isEmpty());

    const auto save = tool({QStringLiteral("saveconfig")});
    // A save sets many values and each would fail alike, yet the whole list of boxes must be this
    // one message. The cause goes to the error output.
    EXPECT_EQ(boxLines(save), QStringList{QStringLiteral("Could not set value")});
    EXPECT_TRUE(save.err.contains(QStringLiteral("vorlix: registry not saved: "))) << save.err.toStdString();
    EXPECT_TRUE(save.err.contains(QStringLiteral("Permission denied"))) << save.err.toStdString();

    const auto one =
        tool({QStringLiteral("put"), QStringLiteral("LogFileName"), QStringLiteral("Other.Log")});
    EXPECT_EQ(boxLines(one), QStringList{QStringLiteral("Could not set value")});
    EXPECT_EQ(hiveText(), before);
}

INSTANTIATE_TEST_SUITE_P(LockFile, ReadOnlyPrefixTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "Present" : "Absent"; });

// A lock file left by a root run of an older build, in the user's own prefix.
TEST_F(OtherUserTest, ALockFileOfAnotherOwnerStillLocks) {
    storeConfiguration();
    ASSERT_TRUE(test::ChangeOwner(prefix.path(), test::OtherUid, test::OtherGid));
    ASSERT_TRUE(test::ChangeOwner(hive(), test::OtherUid, test::OtherGid));
    // Makes sure of the starting point: folder and hive now belong to the other user, the lock
    // file still to root. That user can read it but not write it, and the put below must work all
    // the same.
    ASSERT_EQ(test::OwnerOf(lockFile()), 0);
    const auto put =
        tool({QStringLiteral("put"), QStringLiteral("LogFileName"), QStringLiteral("Other.Log")});
    EXPECT_TRUE(boxLines(put).isEmpty()) << put.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFileName")),
              QStringLiteral("Other.Log"));
}

// A run as root on a prefix of the user's: every file it makes there is the user's, so the
// user's next run reads and writes as before.
TEST_F(OtherUserTest, ARootRunLeavesTheFilesItMakesToThePrefixOwner) {
    // Done before anything is stored, so the hive and the lock files are made new by root inside a
    // folder of the user's.
    ASSERT_TRUE(test::ChangeOwner(prefix.path(), test::OtherUid, test::OtherGid));
    storeConfiguration();
    // The call makes the instance lock file, the third one checked below. It answers false as no
    // other copy runs in this prefix.
    EXPECT_TRUE(sys::PrevInstance() == false);
    for (const QString& f : {hive(), lockFile(), sys::InstanceLockFile()})
        EXPECT_EQ(test::OwnerOf(f), long(test::OtherUid)) << f.toStdString();

    const auto read = tool({QStringLiteral("get"), QStringLiteral("LogFileName")});
    ASSERT_FALSE(read.out.isEmpty());
    EXPECT_EQ(read.out.front(), QStringLiteral("Root.Log"));
    const auto put =
        tool({QStringLiteral("put"), QStringLiteral("LogFileName"), QStringLiteral("Other.Log")});
    EXPECT_TRUE(boxLines(put).isEmpty()) << put.out.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("LogFileName")),
              QStringLiteral("Other.Log"));
}

TEST_F(OtherUserTest, ARootRunHandsOverLockFilesAndDamagedCopies) {
    ASSERT_TRUE(test::ChangeOwner(prefix.path(), test::OtherUid, test::OtherGid));
    // The text of A has no closing quote, so the set below first copies the hive aside and then
    // writes it: one call makes both kinds of file.
    writeHive("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vorlix\\Config]\r\n\"A\"=\"1\r\n");
    // A hive only its owner may read gives a copy only its owner may read.
    ASSERT_EQ(::chmod(QFile::encodeName(hive()).constData(), 0600), 0);
    prefix.writeFile(lockFile(), QByteArray()); // left by an older build's root run
    ASSERT_EQ(test::OwnerOf(lockFile()), 0);
    set(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("B"), QStringLiteral("2"));
    // The lock file was there before and belonged to root. Handing over just newly made files
    // would not be enough.
    EXPECT_EQ(test::OwnerOf(lockFile()), long(test::OtherUid));
    const QStringList copies = damagedCopies();
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(test::OwnerOf(prefix.path() + QLatin1Char('/') + copies.front()), long(test::OtherUid));
    // Mode 0600 shows as two pairs of flags: Owner for the file's mode, User for what this process
    // may do. Any right for the group or for others would make the comparison fail.
    EXPECT_EQ(QFileInfo(prefix.path() + QLatin1Char('/') + copies.front()).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

// A root run with a prefix of root's that others may write: a hive another user planted there
// as a link, to a hive only root may read, is not read (its values stay unknown, nothing is
// copied aside) and not written through; the journal says why. Both hives.
TEST_F(OtherUserTest, AHiveLinkOfAnotherUserIsNotRead) {
    ASSERT_EQ(::chmod(QFile::encodeName(prefix.path()).constData(), 01777), 0);
    const QString secret = prefix.path() + QStringLiteral("/secret.reg");
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        const QString file = HiveFile(root);
        const QString section = root == HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                                           : QStringLiteral("HKEY_CURRENT_USER");
        // The bad line is there on purpose: had the link been followed, the damage would have been
        // copied aside into a folder open to others, and the check for damaged copies would find
        // it.
        prefix.writeFile(secret, "REGEDIT4\r\n\r\n[" + section.toLatin1() +
                                     "\\SOFTWARE\\Vorlix\\Config]\r\n\"Secret\"=\"root's\"\r\nbad\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QByteArray before = prefix.readFile(secret).toLatin1();
        QFile::remove(file);
        ASSERT_TRUE(QFile::link(secret, file));
        // What counts is who owns the link, not who owns its target: the target stays root's, and
        // the refusal rests on the link alone.
        ASSERT_TRUE(test::ChangeOwner(file, test::OtherUid, test::OtherGid));
        // Set up before the first read, and anew for each root, so that the message found below is
        // about this hive.
        test::StderrCapture journal;
        EXPECT_EQ(get(QStringLiteral("SOFTWARE\\Vorlix\\Config"), QStringLiteral("Secret"), root),
                  QStringLiteral("<no key>"))
            << file.toStdString();
        HKEY k = 0;
        EXPECT_NE(RegCreateKeyEx(root, QStringLiteral("SOFTWARE\\Vorlix\\Other"), KEY_ALL_ACCESS, &k),
                  ERROR_SUCCESS);
        if (k) RegCloseKey(k);
        EXPECT_TRUE(
            journal.has({file, QStringLiteral("is a symbolic link of another user, which is not followed")}))
            << journal.text().toStdString();
        EXPECT_EQ(prefix.readFile(secret).toLatin1(), before);
        // The refused create must not have put a regular file in the link's place either.
        EXPECT_TRUE(QFileInfo(file).isSymLink());
        // The pattern is wider than that of damagedCopies, since the second round is about the
        // other root's hive.
        EXPECT_TRUE(QDir(prefix.path()).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).isEmpty());
        QFile::remove(file);
    }
}

// Two copies of the program in a prefix they cannot write: the second is still warned.
class ReadOnlyInstanceTest : public OtherUserTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReadOnlyInstanceTest, ASecondCopyIsWarned) {
    // True: the lock file is there and the other user may read but not write it. False: there is
    // none and that user cannot make one. The warning must work both ways.
    if (GetParam()) prefix.writeFile(sys::InstanceLockFile(), QByteArray()); // root's, 0644
    QProcess first;
    test::StartAsOtherUser(first, QStringLiteral(VX_REGTOOL), {QStringLiteral("previnstance")});
    // The first copy prints its answer and stays running. Waiting for that line makes sure it has
    // looked, and holds its place, before the second one starts.
    ASSERT_TRUE(first.waitForReadyRead(30000));
    EXPECT_EQ(first.readLine().trimmed(), QByteArray("0"));
    const auto second = tool({QStringLiteral("previnstance")});
    ASSERT_FALSE(second.out.isEmpty()) << second.err.toStdString();
    EXPECT_EQ(second.out.front(), QStringLiteral("1"));
    // The first copy runs until its input is closed, so this is what ends it; the third run must
    // come after it has gone.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(30000));
    const auto third = tool({QStringLiteral("previnstance")});
    ASSERT_FALSE(third.out.isEmpty());
    EXPECT_EQ(third.out.front(), QStringLiteral("0")) << "a copy that ended leaves no lock behind";
}

INSTANTIATE_TEST_SUITE_P(LockFile, ReadOnlyInstanceTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "RootsLockFile" : "NoLockFile"; });

} // namespace
} // namespace vx
