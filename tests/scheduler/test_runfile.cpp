// SPDX-License-Identifier: MIT
#include "scheduler/runfile.h"

#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/schedule.h"
#include "tests/support/otheruser.h"
#include "tests/support/paramnames.h"
#include "tests/support/printers.h"
#include "tests/support/relayview.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace vx {
namespace {

// What a freshly reset schedule holds.
void ResetRecords(RelayData& d) {
    for (int s = 0; s < RelaySlotCount; ++s) {
        ScheduleRecord& r = d.ScheduleRecords[s];
        r = ScheduleRecord{};
        r.DisplayName = QStringLiteral("Relay %1").arg(s + 1);
        r.DaysOfWeek = QStringLiteral("All Days");
        r.DayHrEvenOdd = QStringLiteral("EO");
    }
    d.StartTime.fill(QString());
    d.EndTime.fill(QString());
}

QByteArray Join(const QStringList& lines, const char* eol = "\r\n") {
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + eol;
    return out;
}

QString Flag(bool v) {
    return v ? QStringLiteral(" 1 ") : QStringLiteral(" 0 ");
}

// The values a generated file gives relay r; every field differs from the reset defaults.
struct GenRelay {
    int r;
    QString name() const { return QStringLiteral("Name %1").arg(r); }
    QString days() const { return QString::number(r % 7 + 1); }
    bool manual() const { return r % 2 == 1; }
    bool invert() const { return true; }
    bool counter() const { return true; }
    int count() const { return r * 3 + 1; }
    bool stop() const { return r == 5; }
    QString icon() const { return QStringLiteral("c:\\ico\\%1.ico").arg(r); }
    QString start(int k) const {
        return QStringLiteral("%1:%2:00")
            .arg(r + 1, 2, 10, QLatin1Char('0'))
            .arg(k * 5, 2, 10, QLatin1Char('0'));
    }
    QString end(int k) const {
        return QStringLiteral("%1:%2:30")
            .arg(r + 1, 2, 10, QLatin1Char('0'))
            .arg(k * 5 + 1, 2, 10, QLatin1Char('0'));
    }

    // short19: the oldest layout, without the input count and STOP lines.
    QStringList lines(int pairs = 6, bool short19 = false, const QString& code = QStringLiteral("EH")) const {
        QStringList l{name(), days(), code, Flag(manual()), Flag(invert()), Flag(counter())};
        if (!short19) l << QStringLiteral(" %1 ").arg(count()) << Flag(stop());
        l << icon();
        for (int k = 0; k < pairs; ++k)
            l << start(k) << end(k);
        return l;
    }
};

QStringList GenRelays(int relays, int pairs = 6, bool short19 = false) {
    QStringList l;
    for (int r = 0; r < relays; ++r)
        l << GenRelay{r}.lines(pairs, short19);
    return l;
}

class RunFileTest : public test::PrefixTest {
protected:
    void SetUp() override {
        ConfigRecord = ConfigRecordType{};
        ConfigRecord.LogFilePath = QStringLiteral("c:\\");
        ResetRecords(d);
        d.view = &view;
    }
    void TearDown() override { ConfigRecord = ConfigRecordType{}; }

    QString host(const QString& rel) const { return prefix.driveC(rel); }
    void put(const QString& rel, const QByteArray& bytes) const { prefix.writeFile(host(rel), bytes); }
    static QByteArray bytesOf(const QString& hostPath) {
        QFile f(hostPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::int16_t read(const QString& rel, bool showOpenError = true) {
        return RunFileRead(d, QStringLiteral("c:\\"), rel, showOpenError);
    }

    // Checks relay r against the generated values, or against the defaults.
    void expectGenerated(int r, int pairs = 6, bool short19 = false) const {
        const GenRelay g{r};
        const ScheduleRecord& rec = d.ScheduleRecords[r];
        EXPECT_EQ(rec.DisplayName, g.name()) << r;
        EXPECT_EQ(rec.DaysOfWeek, g.days()) << r;
        EXPECT_EQ(rec.DayHrEvenOdd, QStringLiteral("EH")) << r;
        EXPECT_EQ(rec.Manual, g.manual()) << r;
        EXPECT_EQ(rec.Invert, g.invert()) << r;
        EXPECT_EQ(rec.CounterOn, g.counter()) << r;
        EXPECT_EQ(rec.IconPath, g.icon()) << r;
        if (!short19) {
            EXPECT_EQ(rec.InputCount, g.count()) << r;
            EXPECT_EQ(rec.HardStop, g.stop()) << r;
        }
        for (int k = 0; k < PairsPerRelay; ++k) {
            EXPECT_EQ(d.StartTime[r * 6 + k], k < pairs ? g.start(k) : QString()) << r << k;
            EXPECT_EQ(d.EndTime[r * 6 + k], k < pairs ? g.end(k) : QString()) << r << k;
        }
    }
    void expectDefault(int r) const {
        const ScheduleRecord& rec = d.ScheduleRecords[r];
        EXPECT_EQ(rec.DisplayName, QStringLiteral("Relay %1").arg(r + 1)) << r;
        EXPECT_EQ(rec.DaysOfWeek, QStringLiteral("All Days")) << r;
        EXPECT_EQ(rec.DayHrEvenOdd, QStringLiteral("EO")) << r;
        EXPECT_FALSE(rec.Manual || rec.Invert || rec.CounterOn || rec.HardStop) << r;
        EXPECT_EQ(rec.InputCount, 0) << r;
        for (int k = 0; k < PairsPerRelay; ++k)
            EXPECT_TRUE(d.StartTime[r * 6 + k].isEmpty()) << r << k;
    }

    RelayData d;
    test::RecordingRelayView view;
};

// ---- writing and reading back ----------------------------------------------------------------

TEST_F(RunFileTest, FullScheduleRoundTripsThroughTheExactLayout) {
    for (int s = 0; s < RelaySlotCount; ++s) {
        ScheduleRecord& r = d.ScheduleRecords[s];
        r.DisplayName = s == 0 ? QStringLiteral("Pumpe S\u00fcd \u20ac") : QStringLiteral("Valve %1").arg(s);
        r.DaysOfWeek = s == 0 ? QStringLiteral("246") : QStringLiteral("All Days");
        r.DayHrEvenOdd = s == 0 ? QStringLiteral("TH") : QStringLiteral("OM");
        r.Manual = s == 0;
        r.Invert = s % 3 == 1;
        r.CounterOn = s == 0;
        r.HardStop = s == 7;
        r.InputCount = static_cast<std::int16_t>(s == 0 ? 27 : s * 1000);
        r.IconPath = s == 0 ? QStringLiteral("c:\\icons\\pump.ico") : QString();
        for (int k = 0; k < PairsPerRelay; ++k) {
            d.StartTime[s * 6 + k] =
                QStringLiteral("%1:%2:00").arg(k + 8).arg(s * 2, 2, 10, QLatin1Char('0'));
            d.EndTime[s * 6 + k] = QStringLiteral("%1:%2").arg(k + 8).arg(s * 2 + 1, 2, 10, QLatin1Char('0'));
        }
    }
    const RelayData written = d;
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.ConfigVersion = QStringLiteral("stale");
    d.FlagRestarted = true;
    d.FlagTimerAllowed = true;

    ASSERT_TRUE(RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("Week.run")));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(ConfigRecord.ConfigVersion, QStringLiteral("FV.2001.05.01|.b0.r7.t5"));
    EXPECT_FALSE(d.FlagRestarted);
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, true}));

    const QByteArray bytes = bytesOf(host(QStringLiteral("Week.run")));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
    ASSERT_EQ(lines.size(), 170);
    for (const QByteArray& l : lines.mid(0, 169))
        ASSERT_TRUE(l.endsWith('\r')) << l.constData();
    auto line = [&](int n) { return lines[n - 1].endsWith('\r') ? lines[n - 1].chopped(1) : lines[n - 1]; };
    EXPECT_EQ(line(1), "FV.2001.05.01|.b0.r7.t5");
    EXPECT_EQ(line(2), " 1 ");
    EXPECT_EQ(line(3), "Pumpe S\xfc"
                       "d \x80"); // Windows-1252
    EXPECT_EQ(line(4), "246");
    EXPECT_EQ(line(5), "TH");
    EXPECT_EQ(line(6), " 1 ");  // Manual
    EXPECT_EQ(line(7), " 0 ");  // Invert
    EXPECT_EQ(line(9), " 27 "); // input count
    EXPECT_EQ(line(10), " 0 "); // STOP
    EXPECT_EQ(line(11), "c:\\icons\\pump.ico");
    EXPECT_EQ(line(12), "8:00:00");
    EXPECT_EQ(line(13), "8:01");
    EXPECT_EQ(line(2 + 7 * 21 + 8), " 1 "); // relay 8's STOP
    EXPECT_EQ(line(2 + 7 * 21 + 9), "");    // its empty icon path
    EXPECT_EQ(line(170), "13:15");

    // Read back from the file as written and from the same file with bare line feeds.
    for (const char* eol : {"\r\n", "\n"}) {
        QByteArray variant = bytes;
        variant.replace("\r\n", eol);
        put(QStringLiteral("Copy.run"), variant);
        ResetRecords(d);
        ConfigRecord.LoggingOnOff = false;
        ConfigRecord.ConfigVersion.clear();
        ASSERT_EQ(read(QStringLiteral("Copy.run")), RunFileOk) << eol;
        EXPECT_TRUE(ConfigRecord.LoggingOnOff);
        EXPECT_EQ(ConfigRecord.ConfigVersion, QStringLiteral("FV.2001.05.01|.b0.r7.t5"));
        for (int s = 0; s < RelaySlotCount; ++s) {
            const ScheduleRecord& a = d.ScheduleRecords[s];
            const ScheduleRecord& b = written.ScheduleRecords[s];
            EXPECT_EQ(a.DisplayName, b.DisplayName);
            EXPECT_EQ(a.DaysOfWeek, b.DaysOfWeek);
            EXPECT_EQ(a.DayHrEvenOdd, b.DayHrEvenOdd);
            EXPECT_EQ(a.Manual, b.Manual);
            EXPECT_EQ(a.Invert, b.Invert);
            EXPECT_EQ(a.CounterOn, b.CounterOn);
            EXPECT_EQ(a.HardStop, b.HardStop);
            EXPECT_EQ(a.InputCount, b.InputCount);
            EXPECT_EQ(a.IconPath, b.IconPath);
        }
        EXPECT_EQ(d.StartTime, written.StartTime);
        EXPECT_EQ(d.EndTime, written.EndTime);
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// Texts that the field reader would split or trim are written so that they come back as they
// were (double quotes inside become apostrophes), and no later field moves.
TEST_F(RunFileTest, AwkwardTextsDoNotShiftTheFields) {
    struct Case {
        QString text;
        QByteArray line;
        QString back;
    };
    const Case cases[] = {
        {QStringLiteral("A,B"), "\"A,B\"", QStringLiteral("A,B")},
        {QStringLiteral("\"Big\" pump"), "\"'Big' pump\"", QStringLiteral("'Big' pump")},
        {QStringLiteral("pump 2\""), "\"pump 2'\"", QStringLiteral("pump 2'")},
        {QStringLiteral("  indented"), "\"  indented\"", QStringLiteral("  indented")},
        {QStringLiteral("  "), "\"  \"", QStringLiteral("  ")},
        {QStringLiteral(" "), " ", QString()},
        {QString(), "", QString()},
        {QStringLiteral("two\r\nlines"), "two  lines", QStringLiteral("two  lines")},
        {QStringLiteral("plain text"), "plain text", QStringLiteral("plain text")},
    };
    for (const Case& c : cases) {
        ResetRecords(d);
        d.ScheduleRecords[0].DisplayName = c.text;
        d.ScheduleRecords[0].DaysOfWeek = c.text;
        d.ScheduleRecords[0].IconPath = c.text;
        d.StartTime[0] = QStringLiteral("08:00");
        ASSERT_TRUE(RunFileWrite(d, QStringLiteral("c:\\"), QStringLiteral("t.run")));
        const QList<QByteArray> lines = bytesOf(host(QStringLiteral("t.run"))).split('\n');
        ASSERT_EQ(lines.size(), 171) << c.line.constData();
        EXPECT_EQ(lines[2], c.line + '\r');

        ResetRecords(d);
        ASSERT_EQ(read(QStringLiteral("t.run")), RunFileOk) << c.line.constData();
        EXPECT_EQ(d.ScheduleRecords[0].DisplayName, c.back);
        EXPECT_EQ(d.ScheduleRecords[0].DaysOfWeek, c.back);
        EXPECT_EQ(d.ScheduleRecords[0].DayHrEvenOdd, QStringLiteral("EO"));
        EXPECT_EQ(d.ScheduleRecords[0].IconPath, c.back);
        EXPECT_EQ(d.StartTime[0], QStringLiteral("08:00"));
        EXPECT_EQ(d.ScheduleRecords[1].DisplayName, QStringLiteral("Relay 2"));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// An older file with an unquoted comma in a name reads as it always did: the name is
// split, and the shifted fields end in a read error rather than a silently wrong schedule.
TEST_F(RunFileTest, UnquotedCommaOfAnOldFileSplitsTheName) {
    QStringList l{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 0 ")};
    l << GenRelays(8);
    l[2] = QStringLiteral("A,B");
    put(QStringLiteral("old.run"), Join(l));
    EXPECT_EQ(read(QStringLiteral("old.run")), RunFileReadError);
    EXPECT_EQ(d.ScheduleRecords[0].DisplayName, QStringLiteral("A"));
    EXPECT_EQ(d.ScheduleRecords[0].DaysOfWeek, QStringLiteral("B"));
    EXPECT_EQ(d.ScheduleRecords[0].DayHrEvenOdd, QStringLiteral("1")); // the days line
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Type mismatch")); // "EH" where Manual was expected
}

// ---- the version tags ------------------------------------------------------------------------

struct TagCase {
    const char* line1;
    bool loggingLine;
    bool short19;
};

// Stable names in the test listing.
void PrintTo(const TagCase& c, std::ostream* os) {
    *os << c.line1;
}

class RunFileTagTest : public RunFileTest, public ::testing::WithParamInterface<TagCase> {};

TEST_P(RunFileTagTest, ReadsEveryLayout) {
    const TagCase& c = GetParam();
    QStringList l{QString::fromLatin1(c.line1)};
    if (c.loggingLine) l << QStringLiteral(" 1 ");
    l << GenRelays(8, 6, c.short19);
    l[l.size() - (c.short19 ? 19 : 21) + 2] = QStringLiteral("FO"); // relay 8's code
    put(QStringLiteral("tag.run"), Join(l));

    ConfigRecord.LoggingOnOff = !c.loggingLine;
    for (auto& rec : d.ScheduleRecords) {
        rec.InputCount = 5;
        rec.HardStop = true;
    }
    ASSERT_EQ(read(QStringLiteral("tag.run")), RunFileOk);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(ConfigRecord.ConfigVersion, QString::fromLatin1(c.line1));
    EXPECT_TRUE(ConfigRecord.LoggingOnOff); // read, or left as it was
    for (int r = 0; r < 7; ++r)
        expectGenerated(r, 6, c.short19);
    EXPECT_EQ(d.ScheduleRecords[7].DayHrEvenOdd, QStringLiteral("BH"));
    if (c.short19) {
        for (const auto& rec : d.ScheduleRecords) {
            EXPECT_EQ(rec.InputCount, 5);
            EXPECT_TRUE(rec.HardStop);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tags, RunFileTagTest,
                         ::testing::Values(TagCase{"FV20000424", false, true},
                                           TagCase{"FV.2001.02.29", true, false},
                                           // The dimensions of these older tags are fixed.
                                           TagCase{"FV.2001.04.15|.b0.r3.t1", true, false},
                                           TagCase{"FV.2001.05.01|.b0.r7.t5", true, false}),
                         test::ParamNames([](const TagCase& c) { return c.line1; }));

// The digits of the current tag say how much of the file there is; larger ones are cut to this
// build's size.
TEST_F(RunFileTest, CurrentTagDigitsBoundTheRecordsRead) {
    struct Case {
        const char* line1;
        int relays;
        int pairs;
    };
    for (const Case c : {Case{"FV.2001.05.01|.b0.r3.t5", 4, 6}, Case{"FV.2001.05.01|.b0.r7.t1", 8, 2},
                         Case{"FV.2001.05.01|.b3.r9.t8|extra", 8, 6}}) {
        ResetRecords(d);
        QStringList l{QString::fromLatin1(c.line1), QStringLiteral(" 0 ")};
        l << GenRelays(c.relays, c.pairs);
        put(QStringLiteral("dims.run"), Join(l));
        ASSERT_EQ(read(QStringLiteral("dims.run")), RunFileOk) << c.line1;
        for (int r = 0; r < 8; ++r) {
            if (r < c.relays)
                expectGenerated(r, c.pairs);
            else
                expectDefault(r);
        }
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// Codes of older files are renamed on every read; a cyclic relay is never inverted; a flag
// that holds neither 1 nor 0 keeps its value.
TEST_F(RunFileTest, CodeUpgradesCyclicInvertAndOddFlags) {
    struct Case {
        const char* code;
        const char* invert;
        const char* expectCode;
        bool expectInvert;
    };
    const Case cases[8] = {{"CO", " 1 ", "TH", true}, {"MO", " 1 ", "MH", true}, {"MM", " 0 ", "MH", false},
                           {"FO", " 1 ", "BH", true}, {"5", " 1 ", "5", false},  {" -2", " 1 ", "-2", false},
                           {"co", " 1 ", "co", true}, {"EO", " 2 ", "EO", false}};
    QStringList l{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 2 ")};
    for (int r = 0; r < 8; ++r) {
        QStringList rl = GenRelay{r}.lines(6, false, QString::fromLatin1(cases[r].code));
        rl[4] = QString::fromLatin1(cases[r].invert);
        if (r == 7) rl[3] = QStringLiteral("-1"); // Manual: not a 1/0 either
        l << rl;
    }
    put(QStringLiteral("codes.run"), Join(l));
    ConfigRecord.LoggingOnOff = false;
    d.ScheduleRecords[7].Manual = true;
    ASSERT_EQ(read(QStringLiteral("codes.run")), RunFileOk);
    EXPECT_FALSE(ConfigRecord.LoggingOnOff);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(d.ScheduleRecords[r].DayHrEvenOdd, QString::fromLatin1(cases[r].expectCode)) << r;
        EXPECT_EQ(d.ScheduleRecords[r].Invert, cases[r].expectInvert) << r;
    }
    EXPECT_TRUE(d.ScheduleRecords[7].Manual);
}

// ---- failures of the reader ------------------------------------------------------------------

QByteArray GoodFile() {
    QStringList l{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 0 ")};
    l << GenRelays(8);
    return Join(l);
}

// The first n lines of a good file.
QByteArray Head(int n) {
    QStringList l = QString::fromLatin1(GoodFile()).split(QStringLiteral("\r\n"));
    return Join(l.mid(0, n));
}

QByteArray WithLine(int n, const char* text) {
    QStringList l = QString::fromLatin1(GoodFile()).split(QStringLiteral("\r\n"));
    l.removeLast();
    l[n - 1] = QString::fromLatin1(text);
    return Join(l);
}

struct FailCase {
    const char* what;
    QByteArray content;
    std::int16_t result;
    const char* title;
    const char* prompt;
    int icon;
};

void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.what;
}

class RunFileFailTest : public RunFileTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RunFileFailTest, ReportsTheStageOfTheFailure) {
    const FailCase& c = GetParam();
    put(QStringLiteral("bad.run"), c.content);
    EXPECT_EQ(read(QStringLiteral("bad.run"), false), c.result);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, QString::fromUtf8(c.title));
    EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.prompt));
    EXPECT_EQ(boxes.last().flags, vbOKOnly + c.icon);
    EXPECT_EQ(boxes.last().owner, &view.owner);
}

const char* const kRead = "Error Reading Run File";
const char* const kTimes = "Load Time Array Error";
const char* const kPastEnd = "Input past end of file";

INSTANTIATE_TEST_SUITE_P(
    Files, RunFileFailTest,
    ::testing::Values(
        FailCase{"empty", QByteArray(), 2, kRead, kPastEnd, vbExclamation},
        FailCase{"no digits", "FV.2001.05.01\r\n 0 \r\n", 2, kRead, "Subscript out of range", vbExclamation},
        FailCase{"bad digit", "FV.2001.05.01|.bx.r7.t5\r\n 0 \r\n", 2, kRead, "Type mismatch", vbExclamation},
        FailCase{"short digits", "FV.2001.05.01|.b0.r7\r\n 0 \r\n", 2, kRead, "Type mismatch", vbExclamation},
        FailCase{"no logging line", Head(1), 2, kRead, kPastEnd, vbExclamation},
        FailCase{"inside relay 1's record", Head(2 + 5), 2, kRead, kPastEnd, vbExclamation},
        FailCase{"inside the first times", Head(2 + 9 + 1), 3, kTimes, kPastEnd, vbExclamation},
        FailCase{"inside relay 2's record", Head(2 + 21 + 4), 3, kTimes, kPastEnd, vbExclamation},
        // A last line without its line end was cut inside (23:59 of 23:59:59).
        FailCase{"inside the last line", GoodFile().chopped(3), 3, kTimes, kPastEnd, vbExclamation},
        FailCase{"without the last line end", GoodFile().chopped(2), 3, kTimes, kPastEnd, vbExclamation},
        FailCase{"header without its last line end", "FV.2001.05.01|.b0.r7.t5\r\n 1 ", 2, kRead, kPastEnd,
                 vbExclamation},
        FailCase{"empty flag line", WithLine(6, ""), 2, kRead, "Type mismatch", vbExclamation},
        FailCase{"count not a number", WithLine(9, "lots"), 2, kRead, "Type mismatch", vbExclamation},
        FailCase{"count too large", WithLine(9, " 40000 "), 2, kRead, "Overflow", vbExclamation},
        FailCase{"count too small", WithLine(9, " -32769 "), 2, kRead, "Overflow", vbExclamation},
        FailCase{"later flag not a number", WithLine(2 + 21 + 4, "x"), 3, kTimes, "Type mismatch",
                 vbExclamation},
        FailCase{"logging line not a number", WithLine(2, "yes"), 2, kRead, "Type mismatch", vbExclamation},
        FailCase{"unknown tag", "FV.2000.01.01|.b0.r7.t5\r\n", 4, "Select a Current File",
                 "File Load Version Error", vbExclamation},
        FailCase{"future tag", "FV.9999.99.99\r\n", 5, "Select a Current File",
                 "Attempting to Load a file Version that does not exist yet", vbInformation}),
    [](const ::testing::TestParamInfo<FailCase>& i) {
        QString n = QString::fromLatin1(i.param.what);
        n.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return n.toStdString();
    });

// A file that ends right after its header holds no board: every board keeps the schedule it
// had, and nothing is reported.
TEST_F(RunFileTest, FileEndingAfterItsHeaderLeavesEveryBoardAsItWas) {
    struct Case {
        const char* what;
        QByteArray content;
        bool loggingLine;
    };
    const Case cases[] = {
        {"current layout", "FV.2001.05.01|.b0.r7.t5\r\n 1 \r\n", true},
        {"line feeds only", "FV.2001.05.01|.b0.r7.t5\n 1 \n", true},
        {"older layout", "FV.2001.04.15\r\n 1 \r\n", true},
        {"oldest layout", "FV20000424\r\n", false},
    };
    for (const Case& c : cases) {
        put(QStringLiteral("full.run"), GoodFile());
        ASSERT_EQ(read(QStringLiteral("full.run")), RunFileOk);
        ConfigRecord.LoggingOnOff = false;
        put(QStringLiteral("header.run"), c.content);
        EXPECT_EQ(read(QStringLiteral("header.run")), RunFileOk) << c.what;
        EXPECT_EQ(ConfigRecord.LoggingOnOff, c.loggingLine) << c.what;
        for (int r = 0; r < 8; ++r)
            expectGenerated(r);
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// A cyclic code is a number of minutes of any length: three digits come back whole and time the
// relay by their whole period.
TEST_F(RunFileTest, ThreeDigitCyclicCodeIsReadWholeAndTimesItsWholePeriod) {
    QStringList l{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 0 ")};
    for (int r = 0; r < 8; ++r)
        l << GenRelay{r}.lines(6, false, r == 2 ? QStringLiteral("120") : QStringLiteral("EO"));
    put(QStringLiteral("cyclic.run"), Join(l));
    ASSERT_EQ(read(QStringLiteral("cyclic.run")), RunFileOk);
    const ScheduleRecord& rec = d.ScheduleRecords[2];
    EXPECT_EQ(rec.DayHrEvenOdd, QStringLiteral("120"));
    EXPECT_FALSE(rec.Invert) << "a cyclic relay is never inverted";

    // Relay 3 runs on Tuesdays, pair 1 from 03:00:00 to 03:01:30: the first evaluation inside it
    // arms the toggle 120 minutes on and shows when it comes.
    const TestClock clock(QDateTime(QDate(2001, 6, 26), QTime(3, 0, 30)), 5000);
    ScheduleCheckTimeAll(d);
    EXPECT_EQ(rec.NextToggleTick, 5000u + 120u * 60000u);
    ASSERT_FALSE(view.invert.empty());
    EXPECT_EQ(view.invert.back(), (std::pair<int, QString>{2, QStringLiteral("05:00:30")}));
}

TEST_F(RunFileTest, ReadErrorKeepsWhatWasReadAndTheDefaultsAfter) {
    put(QStringLiteral("cut.run"), Head(2 + 21 + 10));
    EXPECT_EQ(read(QStringLiteral("cut.run")), RunFileTimeArrayError);
    EXPECT_EQ(ConfigRecord.ConfigVersion, QStringLiteral("FV.2001.05.01|.b0.r7.t5"));
    expectGenerated(0);
    EXPECT_EQ(d.ScheduleRecords[1].DisplayName, GenRelay{1}.name());
    EXPECT_EQ(d.StartTime[6], GenRelay{1}.start(0));
    EXPECT_TRUE(d.EndTime[6].isEmpty());
    for (int r = 2; r < 8; ++r)
        expectDefault(r);
}

TEST_F(RunFileTest, FileThatCannotBeOpened) {
    EXPECT_EQ(read(QStringLiteral("missing.run"), false), RunFileOpenError);
    EXPECT_EQ(boxes.count(), 0u);

    struct Case {
        const char* name;
        const char* prompt;
    };
    QDir().mkpath(host(QStringLiteral("folder.run")));
    for (const Case c : {Case{"missing.run", "File not found"}, Case{"nofolder\\x.run", "Path not found"},
                         Case{"folder.run", "Path/File access error"}}) {
        boxes.clear();
        EXPECT_EQ(read(QString::fromLatin1(c.name), true), RunFileOpenError) << c.name;
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().title, QStringLiteral("Open Run File Error"));
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    }
    expectDefault(0);
}

// Names that lead to no run file at all: a FIFO (whose open would wait for a writer for ever),
// a device (which never ends) and a file far larger than any run file. Each is refused at once
// as a file that cannot be opened, with a clear reason in the journal; at start-up the restart
// file is then simply not there.
struct NotARunFileCase {
    const char* name;
    std::function<void(const QString& hostPath)> make;
    const char* prompt;
    const char* journal;
    bool regular = false;
};

void PrintTo(const NotARunFileCase& c, std::ostream* os) {
    *os << c.name;
}

class NotARunFileTest : public RunFileTest, public ::testing::WithParamInterface<NotARunFileCase> {};

TEST_P(NotARunFileTest, IsRefusedLikeAFileThatCannotBeOpened) {
    for (const QString& name : {QStringLiteral("plan.run"), RestartFileName}) {
        GetParam().make(host(name));
    }
    {
        test::StderrCapture journal;
        EXPECT_EQ(read(QStringLiteral("plan.run"), true), RunFileOpenError);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().title, QStringLiteral("Open Run File Error"));
        EXPECT_EQ(boxes.last().prompt, QString::fromUtf8(GetParam().prompt));
        EXPECT_TRUE(journal.has({host(QStringLiteral("plan.run")), QString::fromLatin1(GetParam().journal)}))
            << journal.text().toStdString();
    }
    expectDefault(0);

    boxes.clear();
    test::StderrCapture journal;
    EXPECT_FALSE(RestartFileLoad(d));
    // A regular file too large for a restart file is a damaged one, told and kept aside; the
    // others are no restart files at all.
    EXPECT_EQ(boxes.count(), GetParam().regular ? 1u : 0u);
    EXPECT_TRUE(journal.has({host(RestartFileName), QString::fromLatin1(GetParam().journal)}))
        << journal.text().toStdString();
    // On exit only a regular file is deleted (without waiting for a FIFO's writer).
    FileDeleteIfExists(RestartFileFolder, RestartFileName);
    EXPECT_EQ(QFileInfo(host(RestartFileName)).isSymLink() || QFileInfo::exists(host(RestartFileName)),
              !GetParam().regular);
}

INSTANTIATE_TEST_SUITE_P(
    , NotARunFileTest,
    ::testing::Values(
        NotARunFileCase{
            "Fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
            "Path/File access error", "not a regular file"},
        NotARunFileCase{"LinkToDevZero",
                        [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), p)); },
                        "Path/File access error", "not a regular file"},
        NotARunFileCase{"FarTooLarge",
                        [](const QString& p) {
                            QFile f(p);
                            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                            const QByteArray line = " 0 \r\n";
                            for (qint64 n = 0; n <= RunFileMaxBytes; n += line.size())
                                f.write(line);
                        },
                        "File too large to be a Run File", "larger than any valid file", true}),
    [](const auto& i) { return std::string(i.param.name); });

// ---- the restart file ------------------------------------------------------------------------

TEST_F(RunFileTest, RestartFileKeepsTheRestartedFlagWhileSavesClearIt) {
    d.FlagRestarted = true;
    RestartFileWrite(d);
    EXPECT_TRUE(d.FlagRestarted);
    EXPECT_FALSE(d.FlagRestartDisabled);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(bytesOf(host(QStringLiteral("VXRestart.run"))).startsWith("FV.2001.05.01|.b0.r7.t5\r\n"));

    // A failed run-file write clears the flag too.
    EXPECT_FALSE(RunFileWrite(d, QStringLiteral("c:\\nofolder\\"), QStringLiteral("x.run")));
    EXPECT_FALSE(d.FlagRestarted);
}

TEST_F(RunFileTest, FailedRestartWriteDisablesRestartWritingUntilCleared) {
    QDir().mkpath(host(QStringLiteral("VXRestart.run"))); // a folder where the file should be
    d.FlagRestarted = true;
    d.FlagTimerAllowed = true;
    RestartFileWrite(d);
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Open File Error"));
    EXPECT_EQ(boxes.shown()[0].flags, vbOKOnly + vbExclamation);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("Restart Capability will be Disabled"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Unable to Create Restart File!"));
    EXPECT_EQ(boxes.shown()[1].flags, vbOKOnly + vbExclamation);
    EXPECT_EQ(boxes.shown()[1].owner, &view.owner);
    EXPECT_TRUE(d.FlagRestartDisabled);
    EXPECT_TRUE(d.FlagRestarted);
    EXPECT_EQ(view.timerCalls, (std::vector<bool>{false, true})); // restarted on the exit path too

    // Later edits write nothing and say nothing, even when writing would work again.
    QDir(host(QStringLiteral("VXRestart.run"))).removeRecursively();
    boxes.clear();
    RestartFileWrite(d);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(QFile::exists(host(QStringLiteral("VXRestart.run"))));

    d.FlagRestartDisabled = false; // as File > New and Open do
    RestartFileWrite(d);
    EXPECT_TRUE(QFile::exists(host(QStringLiteral("VXRestart.run"))));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RunFileTest, FailedWriteLeavesThePreviousRestartCopy) {
    d.ScheduleRecords[0].DisplayName = QStringLiteral("Good copy");
    RestartFileWrite(d);
    const QString path = host(QStringLiteral("VXRestart.run"));
    const QByteArray good = bytesOf(path);
    ASSERT_FALSE(good.isEmpty());

    struct Case {
        rlim_t limit;
        const char* title;
    };
    // The first chunk (version, logging line, relay 1's record) is cut, or the rest of the file.
    for (const Case c : {Case{16, "Error Writing Data File"},
                         Case{static_cast<rlim_t>(good.size() - 4), "Error Writing Time Array"}}) {
        boxes.clear();
        d.FlagRestartDisabled = false;
        d.ScheduleRecords[0].DisplayName = QStringLiteral("Newer schedule");
        {
            test::FullDisk full(c.limit);
            RestartFileWrite(d);
        }
        ASSERT_EQ(boxes.count(), 2u) << c.title;
        EXPECT_EQ(boxes.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Disk full"));
        EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Unable to Create Restart File!"));
        EXPECT_TRUE(d.FlagRestartDisabled);
        EXPECT_EQ(bytesOf(path), good) << c.title;
        // No temporary file is left behind.
        EXPECT_EQ(QDir(prefix.driveC()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("VXRestart.run")});
    }
    ResetRecords(d);
    EXPECT_TRUE(RestartFileLoad(d));
    EXPECT_EQ(d.ScheduleRecords[0].DisplayName, QStringLiteral("Good copy"));
}

// The boxes keep their texts; the system's own reason goes to the journal.
TEST_F(RunFileTest, AFailedWriteTellsTheJournalTheSystemsReason) {
    test::StderrCapture journal;
    {
        test::FullDisk full;
        RestartFileWrite(d);
    }
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Disk full"));
    EXPECT_TRUE(journal.has({host(RestartFileName), QStringLiteral("File too large")}))
        << journal.text().toStdString();
}

TEST_F(RunFileTest, ACrashCopyBringsTheScheduleBackAndLogsTheRestartWhenItsFlagSaysSo) {
    EXPECT_FALSE(RestartFileLoad(d)); // none left: a normal start
    EXPECT_EQ(boxes.count(), 0u);

    // The file's own flag line sets logging: off, the restart leaves no daily log.
    QStringList l{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 0 ")};
    l << GenRelays(8);
    put(QStringLiteral("VXRestart.run"), Join(l));
    ConfigRecord.LoggingOnOff = true;
    EXPECT_TRUE(RestartFileLoad(d));
    EXPECT_FALSE(ConfigRecord.LoggingOnOff);
    for (int r = 0; r < 8; ++r)
        expectGenerated(r);
    const QString log = winpath::toHost(LogFileNameGet());
    EXPECT_FALSE(QFile::exists(log)) << log.toStdString();

    // On, the daily log records the crash restart.
    ResetRecords(d);
    l[1] = QStringLiteral(" 1 ");
    put(QStringLiteral("VXRestart.run"), Join(l));
    EXPECT_TRUE(RestartFileLoad(d));
    EXPECT_TRUE(ConfigRecord.LoggingOnOff);
    for (int r = 0; r < 8; ++r)
        expectGenerated(r);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(bytesOf(log).endsWith(" ReStart ****** System Crashed & Restarted ******\r\n"))
        << log.toStdString();
    ConfigRecord.LoggingOnOff = false;

    // One cut short inside relay 1's times is not a schedule: the box says where it broke.
    put(QStringLiteral("VXRestart.run"), Head(20));
    EXPECT_FALSE(RestartFileLoad(d));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, QString::fromLatin1(kTimes));
    EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(kPastEnd));
}

// A restart file that cannot be read to its end is copied aside; the copy is no more readable
// than the file (which may hold what only its user may read), and in a root run it goes to the
// owner the prefix's files have.
TEST_F(RunFileTest, TheDamagedRestartFileIsCopiedAsideNoMoreReadableThanItWas) {
    const bool root = test::CanRunAsOtherUser();
    if (root) {
        ASSERT_TRUE(test::ChangeOwner(prefix.driveC(), test::OtherUid, test::OtherGid));
    }
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604)}) {
        for (const QString& old :
             QDir(prefix.driveC()).entryList({RestartFileName + QStringLiteral(".damaged-*")}))
            QFile::remove(host(old));
        put(RestartFileName, Head(20));
        ASSERT_EQ(::chmod(QFile::encodeName(host(RestartFileName)).constData(), mode), 0);
        EXPECT_FALSE(RestartFileLoad(d));
        const QStringList aside =
            QDir(prefix.driveC()).entryList({RestartFileName + QStringLiteral(".damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(host(aside[0])).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        if (root) {
            EXPECT_EQ(st.st_uid, test::OtherUid);
        }
        EXPECT_EQ(bytesOf(host(aside[0])), Head(20));
    }
}

// A root run with a prefix of root's whose drive C others may write: a restart file another
// user planted there as a link, to a file only root may read or to a valid run file, is neither
// read nor copied aside nor loaded as a crash restart; the journal says why, as for a write.
TEST_F(RunFileTest, ARestartFileLinkOfAnotherUserIsNotRead) {
    if (!test::CanRunAsOtherUser()) GTEST_SKIP() << "needs root to give a link to another user";
    ASSERT_EQ(::chmod(QFile::encodeName(prefix.driveC()).constData(), 01777), 0);
    const QString secret = prefix.path() + QStringLiteral("/secret");
    prefix.writeFile(secret, "root's only\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    QStringList valid{QStringLiteral("FV.2001.05.01|.b0.r7.t5"), QStringLiteral(" 0 ")};
    valid << GenRelays(8);
    const QString validRun = prefix.path() + QStringLiteral("/valid.run");
    prefix.writeFile(validRun, Join(valid));
    for (const QString& target : {secret, validRun}) {
        QFile::remove(host(RestartFileName));
        ASSERT_TRUE(QFile::link(target, host(RestartFileName)));
        ASSERT_TRUE(test::ChangeOwner(host(RestartFileName), test::OtherUid, test::OtherGid));
        ResetRecords(d);
        test::StderrCapture journal;
        EXPECT_FALSE(RestartFileLoad(d)) << target.toStdString();
        expectDefault(0);
        EXPECT_TRUE(
            QDir(prefix.driveC()).entryList({RestartFileName + QStringLiteral(".damaged-*")}).isEmpty());
        EXPECT_TRUE(
            journal.has({host(RestartFileName),
                         QStringLiteral("is a symbolic link of another user, which is not followed")}))
            << journal.text().toStdString();
        // Nor is it deleted on the way out: it is not the program's file.
        RestartFileDelete(d);
        EXPECT_TRUE(QFileInfo(host(RestartFileName)).isSymLink());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(RunFileTest, DeletingRemovesOnlyARegularFileAndIsQuietAboutTheRest) {
    FileDeleteIfExists(QStringLiteral("c:\\"), QStringLiteral("VXRestart.run"));
    FileDeleteIfExists(QStringLiteral("c:\\nofolder\\"), QStringLiteral("VXRestart.run"));
    put(QStringLiteral("VXRestart.run"), "x");
    QDir().mkpath(host(QStringLiteral("keep.run")));
    FileDeleteIfExists(QStringLiteral("C:\\"), QStringLiteral("vxrestart.RUN"));
    FileDeleteIfExists(QStringLiteral("c:\\"), QStringLiteral("keep.run"));
    EXPECT_FALSE(QFile::exists(host(QStringLiteral("VXRestart.run"))));
    EXPECT_TRUE(QFileInfo(host(QStringLiteral("keep.run"))).isDir());
    EXPECT_EQ(boxes.count(), 0u);
}

} // namespace
} // namespace vx
