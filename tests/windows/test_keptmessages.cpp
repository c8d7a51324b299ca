// SPDX-License-Identifier: MIT
// Messages kept for later reach the person: those still waiting when a person closes the main
// window are shown before it goes, and a kept message comes before any later box of the same
// command, even one shown at once.
#include "tests/support/frmrelay_entry_fixture.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "platform/winpath.h"
#include "scheduler/runfile.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace vx::test {
namespace {

const QString kConfirmRemoval = QStringLiteral(
    "You are about to completely remove all\r\nConfiguration information for Vorlix\r\n\r\nDo you really "
    "want to continue?");

// A box as it was shown, and whether the main window was still there to be read.
struct Told {
    QString title;
    QString prompt;
    bool windowUp = false;
};

class KeptMessagesTest : public FrmRelayTest {
protected:
    void SetUp() override {
        FrmRelayTest::SetUp();
        // A configured prefix: the hive holds the whole configuration, so it is larger than a
        // run file, and a disk that takes no file as large as it is lets run files be written
        // but not the hive again. The stored schedule name is shorter than any the tests
        // choose, so that storing one never makes the hive smaller.
        ConfigRecord.DataFilePath = QStringLiteral("c:\\");
        ConfigRecord.DataFileName = QStringLiteral("a.run");
        clsConfiguration().ConfigurationSaveToReg();
        hiveLimit = QFileInfo(reg::HiveFile(reg::HKEY_LOCAL_MACHINE)).size() - 1;
        boxes.onShow([this](const MsgBoxRequest& r) {
            told.push_back(Told{r.title, r.prompt, w && w->isVisible()});
        });
    }
    void TearDown() override {
        boxes.onShow({});
        FrmRelayTest::TearDown();
    }
    static void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString configValue(const QString& name) {
        const QString v = RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
        return v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND ? QString() : v;
    }
    // The prompts as one text, for a failure to show.
    std::string shown() const {
        std::string out;
        for (const Told& t : told)
            out += "[" + t.title.toStdString() + "] " + t.prompt.toStdString() +
                   (t.windowUp ? "" : " (window gone)") + "\n";
        return out;
    }
    std::vector<QString> prompts() const {
        std::vector<QString> out;
        for (const Told& t : told)
            out.push_back(t.prompt);
        return out;
    }
    qint64 hiveLimit = 0;
    std::vector<Told> told;
};

// An edited schedule, a hive that cannot be written, and the person closes the window and saves
// the schedule under a new name: the name cannot be stored, and the person who just answered is
// told so before the window goes, by the menu and by the window's close button alike.
TEST_F(KeptMessagesTest, WhatWaitsWhenAPersonClosesTheWindowIsShownBeforeItGoes) {
    const std::pair<const char*, std::function<void(frmRelay&)>> closes[] = {
        {"File > Exit", [](frmRelay& f) { f.mnuFileExit->action()->trigger(); }},
        {"close button", [](frmRelay& f) { f.close(); }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        if (!w) {
            open();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
        // The person sized the window: its place is not stored at the close, so the only
        // message left is the one about the name.
        w->resize(w->width() + 40, w->height() + 30);
        QCoreApplication::processEvents();
        w->resize(w->width() + 40, w->height() + 30);
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->FlagSavePosition);
        told.clear();
        // A schedule never saved: Yes at "Save File?" asks for a name.
        ConfigRecord.DataFileName.clear();
        enter(w->txtStartTime[0], QStringLiteral("10:00"));
        ASSERT_TRUE(w->data.FlagScheduleChanged);
        boxes.answer(vbYes); // "Save File?"
        dialogs.answerFile(QStringLiteral("c:\\m3.run"));
        {
            FullDisk full(static_cast<rlim_t>(hiveLimit));
            close(*w);
        }
        Flush();
        ASSERT_TRUE(QFile::exists(winpath::toHost(QStringLiteral("c:\\m3.run")))) << "the schedule is saved";
        EXPECT_EQ(prompts(),
                  (std::vector<QString>{QStringLiteral("Save File?"), QStringLiteral("Could not set value")}))
            << shown();
        for (const Told& t : told)
            EXPECT_TRUE(t.windowUp) << t.prompt.toStdString();
        EXPECT_FALSE(w && w->IsLoaded()) << "the window went";
        QFile::remove(winpath::toHost(QStringLiteral("c:\\m3.run")));
    }
}

// A close nobody watches (a signal) shows nothing: what waited is in the journal already.
TEST_F(KeptMessagesTest, WhatWaitsAtACloseNobodyWatchesIsLeftToTheJournal) {
    StderrCapture journal;
    {
        FullDisk full(static_cast<rlim_t>(hiveLimit));
        w->mnuToolLogging->action()->trigger(); // the setting cannot be stored: kept for the tick
    }
    {
        const NobodyThere ended;
        w->SessionEndClose(QStringLiteral("SIGTERM"), vbAppTaskManager);
        Flush();
    }
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(w && w->IsLoaded());
    EXPECT_TRUE(journal.has({QStringLiteral("[Vorlix] Could not set value")}))
        << journal.text().toStdString();
}

// File > Open of a run file cut inside a record, with a hive that cannot take the chosen name:
// the name's message came first and is shown first, before the reader's and the window's own
// messages, which are shown at once.
TEST_F(KeptMessagesTest, AKeptMessageComesBeforeTheLaterBoxesOfItsCommand) {
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    {
        RelayData d;
        d.StartTime[0] = QStringLiteral("07:00");
        d.EndTime[0] = QStringLiteral("09:00");
        ASSERT_TRUE(RunFileWrite(d, QStringLiteral("c:\\plans\\"), QStringLiteral("cut.run")));
        const QString file = prefix.driveC(QStringLiteral("plans/cut.run"));
        const QByteArrayList lines = prefix.readFile(file).toLatin1().split('\n');
        // The version and logging lines, relays 1 to 4, and relay 5's name and days.
        prefix.writeFile(file, lines.mid(0, 2 + 4 * 21 + 2).join('\n') + '\n');
    }
    rec(0).DisplayName = QStringLiteral("Edited");
    ConfigRecord.DataFilePath = QStringLiteral("c:\\plans\\");
    ConfigRecord.DataFileName = QStringLiteral("old.run");
    w->data.FlagScheduleChanged = true;
    boxes.answer(vbYes); // "Save File?"
    dialogs.answerFile(QStringLiteral("C:\\plans\\cut.run"));
    {
        FullDisk full(static_cast<rlim_t>(hiveLimit));
        w->mnuFileOpen->action()->trigger();
        Flush();
    }
    Flush();
    ASSERT_EQ(told.size(), 4u) << ::testing::PrintToString(prompts());
    EXPECT_EQ(told[0].prompt, QStringLiteral("Save File?"));
    EXPECT_EQ(told[1].prompt, QStringLiteral("Could not set value"));
    EXPECT_EQ(told[2].title, QStringLiteral("Load Time Array Error"));
    EXPECT_EQ(told[3].prompt, QStringLiteral("New, error encountered loading selected Run-Schedule"));
}

// Merging is one rule: equal text, title and buttons, waiting at the same time. With nothing
// stored and a disk that takes nothing, Logging cannot store its flag ("Could not open key",
// kept); File > Configuration (Remove) first asks, which shows what waits, and then finds
// neither of its two keys: their two equal messages wait together and are one box, while the
// equal message shown before the question is no reason to drop them.
TEST_F(KeptMessagesTest, EqualMessagesWaitingTogetherAreOneBoxButOneAlreadyShownIsToldAgain) {
    boxes.answer(vbOK); // "Confirm Removal": the stored configuration goes
    w->mnuFileConfigurationRemove->action()->trigger();
    w->SetTimerEnabled(true); // what the removal told is shown with the tick running
    Flush();
    w->SetTimerEnabled(false);
    ASSERT_EQ(configValue(QStringLiteral("ConfigVersion")), QString());
    told.clear();
    StderrCapture journal;
    {
        FullDisk full;
        w->mnuToolLogging->action()->trigger();
        boxes.answer(vbOK); // the message that waited, shown before the question
        boxes.answer(vbOK); // "Confirm Removal"
        w->mnuFileConfigurationRemove->action()->trigger();
        w->SetTimerEnabled(true);
        Flush();
    }
    Flush();
    EXPECT_EQ(prompts(), (std::vector<QString>{QStringLiteral("Could not open key"), kConfirmRemoval,
                                               QStringLiteral("Could not open key")}));
    EXPECT_EQ(journal.lines().filter(QStringLiteral("[Vorlix] Could not open key")).size(), 3)
        << "the journal has every one";
}

} // namespace
} // namespace vx::test
