// SPDX-License-Identifier: MIT
// The file dialog of the program (Qt's, not the scripted one) takes a file name given as a full
// Windows path: it opens in that folder with that file chosen. Cancel gives nothing.
#include "platform/commondialog.h"
#include "platform/winpath.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>

using namespace vx;
using vx::test::PrefixTest;

TEST_F(PrefixTest, FileDialogOpensOnAFileNameGivenWithItsFolder) {
    prefix.writeFile(prefix.driveC(QStringLiteral("Logs/Vorlix_2026_12_18.Log")), "x\r\n");
    prefix.writeFile(prefix.driveC(QStringLiteral("Logs/Vorlix_2026_12_17.Log")), "x\r\n");
    QString shownDir;
    QStringList shownFiles;
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        poll->stop();
        poll->deleteLater();
        shownDir = dlg->directory().absolutePath();
        shownFiles = dlg->selectedFiles();
        QMetaObject::invokeMethod(dlg, "reject");
    });
    poll->start();
    FileDialogRequest r;
    r.title = QStringLiteral("Select LogFile");
    r.initDir = QStringLiteral("c:\\Logs\\");
    r.fileName = QStringLiteral("c:\\Logs\\Vorlix_2026_12_18.Log");
    r.filter = QStringLiteral("Log File (*.log)|*.log|All File (*.*)|*.*");
    r.flags = cdlOFNFileMustExist + 1;
    const std::optional<QString> chosen = ShowOpen(r);
    EXPECT_EQ(shownDir, QDir(prefix.driveC(QStringLiteral("Logs"))).absolutePath());
    EXPECT_EQ(shownFiles, QStringList{prefix.driveC(QStringLiteral("Logs/Vorlix_2026_12_18.Log"))});
    EXPECT_FALSE(chosen.has_value());
}

// The file a print to PDF proposes: the last part of the job's name, in the home folder.
TEST(PrintToFileProposal, LastPartOfTheJobNameWithoutDriveFoldersOrExtension) {
    const struct {
        const char* docName;
        const char* file;
    } cases[] = {
        {"c:\\Vorlix_2026_12_18.Log", "Vorlix_2026_12_18.pdf"},
        {"C:\\Logs\\Sub\\Vorlix_2026_12_18.Log", "Vorlix_2026_12_18.pdf"},
        {"d:plan.run", "plan.pdf"},
        {"/srv/logs/day.log", "day.pdf"},
        {"General Help", "General Help.pdf"},
        {"v1.2 notes", "v1.2 notes.pdf"},
        {"c:\\Logs\\", "print.pdf"},
        {"", "print.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docName);
        EXPECT_EQ(PrintToFileProposal(QString::fromLatin1(c.docName)),
                  QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(c.file));
    }
}
