// SPDX-License-Identifier: MIT
// A damaged restart file met by the start: the program comes up with what is sound in it, says
// what is wrong from the running window, and keeps the file as it was beside it - also on a
// full disk, and once however often a crash brings the same file back.
#include "app/modRelayStructures.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/sampleconfig.h"
#include "tests/support/unattended.h"
#include "tests/support/windowstest.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <optional>
#include <unistd.h>

namespace vx::test {
namespace {

class RestartDamageTest : public WindowsTest {
protected:
    void SetUp() override {
        ConfigRecord = SampleConfiguration(Sample::MainWindow);
        ConfigRecord.LoggingOnOff = true;
        ConfigRecord.LogFilePath = QStringLiteral("c:\\");
        ConfigRecord.Boards[0].LogBoard = 1;
        StoreConfiguration();
        // Relay 1 runs from 07:00 to 09:00; the last pair of the last relay ends at 23:59:59,
        // so the file's last line is "23:59:59".
        RelayData d;
        d.StartTime[0] = QStringLiteral("07:00");
        d.EndTime[0] = QStringLiteral("09:00");
        d.StartTime[TimeSlotCount - 1] = QStringLiteral("23:00:00");
        d.EndTime[TimeSlotCount - 1] = QStringLiteral("23:59:59");
        ASSERT_TRUE(RunFileWrite(d, RestartFileFolder, RestartFileName));
        valid = bytes(restart());
        ASSERT_TRUE(valid.endsWith("23:59:59\r\n"));
        ConfigRecord = ConfigRecordType{};
    }

    QString restart() const { return prefix.driveC(RestartFileName); }
    static QByteArray bytes(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList copies() const {
        return QDir(prefix.driveC())
            .entryList({RestartFileName + QStringLiteral(".damaged-*")},
                       QDir::Files | QDir::System | QDir::Hidden);
    }
    QString log() const { return prefix.readFile(winpath::toHost(LogFileNameGet())); }

    // The real start, run until its main window has shown what waited for it.
    void start() {
        Main();
        QDeadlineTimer deadline(3000);
        while (boxes.count() == 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        Flush();
    }
    frmRelay* main() const { return frmRelay::Instance(); }
    // The program ends without its exit: the window goes, the restart file stays as it is.
    void crash() {
        delete main();
        Flush();
    }

    // Whether a journal line so far holds every one of the texts; the capture goes on.
    static bool journalHas(StderrCapture& journal, std::initializer_list<QString> texts) {
        for (const QString& l : journal.text().split(QLatin1Char('\n'))) {
            bool all = true;
            for (const QString& t : texts)
                all = all && l.contains(t);
            if (all) return true;
        }
        return false;
    }

    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0))};
    QByteArray valid;
};

struct DamageCase {
    const char* name;
    std::function<QByteArray(const QByteArray&)> damage;
    QString title, prompt;
};

const DamageCase kDamageCases[] = {
    {"CutInsideRelay5",
     [](const QByteArray& v) {
         // The version and logging lines, relays 1 to 4, and relay 5's name and days.
         return v.split('\n').mid(0, 2 + 4 * 21 + 2).join('\n') + '\n';
     },
     QStringLiteral("Load Time Array Error"), QStringLiteral("Input past end of file")},
    {"CutInsideTheLastLine", [](const QByteArray& v) { return v.chopped(5); },
     QStringLiteral("Load Time Array Error"), QStringLiteral("Input past end of file")},
    {"CutAfterTheLastColon", [](const QByteArray& v) { return v.chopped(4); },
     QStringLiteral("Load Time Array Error"), QStringLiteral("Input past end of file")},
    {"ThreeMegabytesAppended", [](const QByteArray& v) { return v + QByteArray(3 << 20, '#'); },
     QStringLiteral("Open Run File Error"), QStringLiteral("File too large to be a Run File")},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedRestartFileTest : public RestartDamageTest,
                               public ::testing::WithParamInterface<std::tuple<DamageCase, bool>> {};

TEST_P(DamagedRestartFileTest, RunsWhatIsSoundTellsItAndKeepsTheFileAside) {
    const auto& [c, fullDisk] = GetParam();
    const QByteArray damaged = c.damage(valid);
    ASSERT_NE(damaged, valid);
    prefix.writeFile(restart(), damaged);
    std::vector<bool> fromRunningWindow;
    boxes.onShow([&](const MsgBoxRequest&) {
        fromRunningWindow.push_back(main() && main()->isVisible() && main()->tmrCheckTime->Enabled());
    });
    StderrCapture journal;
    {
        std::optional<FullDisk> full;
        if (fullDisk) full.emplace();
        start();
        ASSERT_TRUE(main());
        ASSERT_GE(boxes.count(), 1u);
        // On a full disk the day's log name cannot be stored either, which has its own box.
        const auto box =
            std::find_if(boxes.shown().begin(), boxes.shown().end(),
                         [&title = c.title](const MsgBoxRequest& r) { return r.title == title; });
        ASSERT_NE(box, boxes.shown().end()) << boxes.last().title.toStdString();
        EXPECT_EQ(box->prompt.toStdString(), c.prompt.toStdString());
        EXPECT_EQ(fromRunningWindow[static_cast<std::size_t>(box - boxes.shown().begin())], true)
            << "the start did not wait for the box";
        EXPECT_EQ(main()->windowTitle().toStdString(), "New");
        main()->tmrCheckTime_Timer();
        EXPECT_EQ(bus.latch(TestBase), 0x01) << "relay 1 was read before the damage";

        // Kept aside as it was, with no room for a copy on a full disk too.
        const QStringList aside = copies();
        ASSERT_EQ(aside.size(), 1) << journal.text().toStdString();
        EXPECT_TRUE(bytes(prefix.driveC(aside[0])) == damaged);
        EXPECT_TRUE(journalHas(journal, {restart(), QStringLiteral("damaged"), aside[0]}))
            << journal.text().toStdString();
        if (!fullDisk) {
            EXPECT_TRUE(log().contains(QStringLiteral(" ReStart ****** Restart File damaged (") + c.title +
                                       QStringLiteral(": ") + c.prompt + QStringLiteral("), kept as c:\\") +
                                       aside[0]))
                << log().toStdString();
        }

        // File > Exit deletes the restart file, never the copy.
        UnloadAllForms();
        Flush();
    }
    EXPECT_FALSE(QFile::exists(restart()));
    ASSERT_EQ(copies().size(), 1);
    EXPECT_TRUE(bytes(prefix.driveC(copies()[0])) == damaged);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedRestartFileTest,
                         ::testing::Combine(::testing::ValuesIn(kDamageCases), ::testing::Bool()),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) +
                                    (std::get<1>(i.param) ? "_OnAFullDisk" : "");
                         });

// A restart file that is a link: the link cannot stand for a copy, and on a full disk nothing can
// be copied. The file stays in place while the program runs, and the exit renames it aside
// instead of deleting it.
TEST_F(RestartDamageTest, OneThatCannotBeCopiedOnAFullDiskIsRenamedAsideAtTheExit) {
    const QByteArray damaged = valid.chopped(5);
    prefix.writeFile(prefix.driveC(QStringLiteral("schedule.run")), damaged);
    QFile::remove(restart());
    ASSERT_EQ(::symlink("schedule.run", QFile::encodeName(restart()).constData()), 0);
    StderrCapture journal;
    {
        FullDisk full;
        start();
        ASSERT_TRUE(main());
        EXPECT_TRUE(copies().isEmpty());
        EXPECT_TRUE(journalHas(
            journal, {restart(), QStringLiteral("could not be kept aside"), QStringLiteral("left in place")}))
            << journal.text().toStdString();
        UnloadAllForms();
        Flush();
    }
    EXPECT_FALSE(QFile::exists(restart()));
    const QStringList aside = copies();
    ASSERT_EQ(aside.size(), 1) << journal.text().toStdString();
    EXPECT_TRUE(bytes(prefix.driveC(aside[0])) == damaged);
    EXPECT_TRUE(journalHas(journal, {restart(), QStringLiteral("is kept as"), aside[0]}))
        << journal.text().toStdString();
}

// Three crashes, each before anything rewrote the damaged restart file: one copy, which every
// start names.
TEST_F(RestartDamageTest, TheSameDamagedFileIsKeptOnceOverSeveralCrashes) {
    const QByteArray damaged = valid.chopped(5);
    prefix.writeFile(restart(), damaged);
    QStringList named;
    for (int round = 0; round < 3; ++round) {
        boxes.clear();
        StderrCapture journal;
        start();
        ASSERT_TRUE(main());
        ASSERT_EQ(boxes.count(), 1u) << round;
        const QStringList aside = copies();
        ASSERT_EQ(aside.size(), 1) << "round " << round << ": " << aside.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(journalHas(journal, {restart(), QStringLiteral("damaged"), aside[0]}))
            << journal.text().toStdString();
        named << aside[0];
        crash();
        ASSERT_TRUE(bytes(restart()) == damaged) << "a crash leaves the restart file as it was";
        clock.advance(60 * 1000);
    }
    EXPECT_EQ(named, QStringList(3, named[0]));
    EXPECT_EQ(
        log().count(QStringLiteral("Restart File damaged (Load Time Array Error: Input past end of file), "
                                   "kept as c:\\") +
                    named[0]),
        3)
        << log().toStdString();
    // A different damage is another copy.
    prefix.writeFile(restart(), valid.chopped(4));
    boxes.clear();
    start();
    EXPECT_EQ(copies().size(), 2);
}

} // namespace
} // namespace vx::test
