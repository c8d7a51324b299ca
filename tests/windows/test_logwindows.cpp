// SPDX-License-Identifier: MIT
// The log deletion window and the log viewer.
#include "app/clsPrintScreenOrForm.h"
#include "platform/printing.h"
#include "platform/shellfileop.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "resources/icons.h"
#include "tests/support/doubles/pdfprinter.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/windowstest.h"
#include "windows/frmAbout.h"
#include "windows/frmLogFileDelete.h"
#include "windows/frmLogFileViewer.h"
#include "windows/modShowSubForms.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

using namespace vx;
using vx::test::WindowsTest;

namespace {

// Runs pdftotext with "-" as its output file, so the text arrives on standard output and is
// decoded as UTF-8. If the tool does not start or finish within 20 seconds the result is a null
// string, and the callers' comparisons with expected text then fail.
QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Takes the list by value, so the sort works on a copy and the caller's list keeps its order.
QStringList Sorted(QStringList l) {
    l.sort(Qt::CaseInsensitive);
    return l;
}

// Returns the rows in the order the list shows them, so a comparison with the result checks the
// sort order as well as the contents.
QStringList Listed(const frmLogFileDelete& w) {
    QStringList out;
    for (int i = 0; i < w.File1->ListCount(); ++i)
        out << w.File1->List(i);
    return out;
}

// Adds to the selection and leaves rows that are not named as they were. A name that is not listed
// is passed over without a failure.
void Select(frmLogFileDelete& w, const QStringList& names) {
    for (int i = 0; i < w.File1->ListCount(); ++i)
        if (names.contains(w.File1->List(i))) w.File1->setSelected(i, true);
}

// Builds the exact question asked before a file goes to the trash. It takes the bare file name,
// not the full path.
QString Confirmation(const QString& name) {
    return QStringLiteral("Are you sure you want to send '") + name + QStringLiteral("' to the Recycle Bin?");
}

} // namespace

// ---- log deletion -----------------------------------------------------------------------------

class LogDeleteTest : public WindowsTest {
protected:
    // The old XDG_DATA_HOME is read in the initializer, before the body replaces it, so that the
    // destructor can put it back.
    LogDeleteTest() : previousData_(qgetenv("XDG_DATA_HOME")) {
        // The trash lives in the test's own data home, which does not exist yet: moving a file
        // there must create it.
        dataHome_ = prefix.path() + QStringLiteral("/xdg-data");
        qputenv("XDG_DATA_HOME", dataHome_.toLocal8Bit());
        // The module path places the program on drive c:, the drive the window falls back on when
        // the log folder cannot be shown.
        sys::setModuleFileNameOverride(QStringLiteral("c:\\Program Files\\Vorlix\\Vorlix.exe"));
        QDir(prefix.driveC()).mkpath(QStringLiteral("Program Files/Vorlix"));
    }
    // A variable that was unset before comes back as an empty one, which the XDG base directory
    // rules treat the same as unset.
    ~LogDeleteTest() override { qputenv("XDG_DATA_HOME", previousData_); }

    // Writes a file given by its Windows path.
    void Touch(const QString& windowsPath) {
        // TrashedLogComesBackUnderItsOwnNameThroughTheTrashInfo compares a restored file with
        // these same bytes, so the two literals must stay equal.
        prefix.writeFile(winpath::toHost(windowsPath),
                         "08:00:00 <- - - - - - - ->R><I<- - - - - - - ->I \r\n");
    }
    bool Exists(const QString& windowsPath) const { return QFileInfo::exists(winpath::toHost(windowsPath)); }
    // Lists the trashed files under the names they have in the trash. A trash folder that does not
    // exist yet gives an empty list, so this can be called before the first deletion.
    QStringList Trashed() const {
        return Sorted(QDir(dataHome_ + QStringLiteral("/Trash/files")).entryList(QDir::Files | QDir::Hidden));
    }
    // Writes the setting before the window is made, so the window opens on that folder. It is
    // shown modeless so that the call returns and the test can drive the window itself.
    frmLogFileDelete* Open(const QString& logFolder) {
        ConfigRecord.LogFilePath = logFolder;
        auto* w = new frmLogFileDelete;
        w->Show(vbModeless);
        return w;
    }

    QString dataHome_;

private:
    QByteArray previousData_;
};

TEST_F(LogDeleteTest, ListsOnlyTheDailyLogFilesOfTheFolderInAnyCase) {
    // The first three names match Vorlix*.log once case is ignored. The others miss by extension,
    // by prefix or by the tail after .log, and the last one matches but lies in a subfolder, so it
    // must not show up until that folder is opened.
    for (const char* f : {"Vorlix_2001_06_28.Log", "VORLIX_2001_06_29.LOG", "vorlix.log", "Vorlix_2001.txt",
                          "Other.log", "Vorlix_2001.log.bak", "Daily\\Vorlix_2001_07_01.Log"})
        Touch(QStringLiteral("c:\\Logs\\") + QString::fromLatin1(f));
    // A folder whose name fits the pattern must not be listed as a file.
    QDir(prefix.driveC()).mkpath(QStringLiteral("Logs/Vorlix_folder.log"));
    // Names no Windows path can hold: "\" would lead the path elsewhere, "*" would be a pattern.
    prefix.writeFile(prefix.driveC(QStringLiteral("Logs/Vorlix\\..\\Other.log")), "x");
    prefix.writeFile(prefix.driveC(QStringLiteral("Logs/Vorlix*.log")), "x");

    // The setting is in lower case and ends in a backslash, while the folder list must show the
    // name as it is on disk, c:\Logs, without the backslash.
    frmLogFileDelete* w = Open(QStringLiteral("c:\\logs\\"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Delete Log File(s)"));
    EXPECT_EQ(w->Dir1->Path(), QStringLiteral("c:\\Logs"));
    EXPECT_EQ(w->File1->Pattern(), QStringLiteral("Vorlix*.log"));
    // With case ignored, "vorlix.log" comes first because "." sorts before "_"; the two dated
    // names then follow by day.
    EXPECT_EQ(Listed(*w), (QStringList{QStringLiteral("vorlix.log"), QStringLiteral("Vorlix_2001_06_28.Log"),
                                       QStringLiteral("VORLIX_2001_06_29.LOG")}));
    EXPECT_FALSE(w->cmdDelete->isEnabled()) << "nothing chosen yet";
    EXPECT_EQ(w->File1->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(boxes.count(), 0u);

    // A change of folder fills the file list again under the same pattern, so the file in the
    // subfolder appears now.
    w->Dir1->setPath(QStringLiteral("c:\\Logs\\Daily"));
    EXPECT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_2001_07_01.Log")});
}

// A folder of many logs is read once by each list, on opening and on every change of folder.
TEST_F(LogDeleteTest, EachListReadsTheFolderOnceForEveryFolderShown) {
    Touch(QStringLiteral("c:\\Logs\\Vorlix_2001_06_28.Log"));
    Touch(QStringLiteral("c:\\Logs\\Daily\\Vorlix_2001_07_01.Log"));
    frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
    ASSERT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_2001_06_28.Log")});
    // One read covers the whole opening. A higher count would mean that a list was filled more
    // than once for a single folder.
    EXPECT_EQ(w->File1->Reads(), 1);
    EXPECT_EQ(w->Dir1->Reads(), 1);

    w->Dir1->setPath(QStringLiteral("c:\\Logs\\Daily"));
    ASSERT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_2001_07_01.Log")});
    // Each list adds exactly one read for the new folder, so both counts go from 1 to 2.
    EXPECT_EQ(w->File1->Reads(), 2);
    EXPECT_EQ(w->Dir1->Reads(), 2);
}

// Shift and Ctrl extend the selection; a click enables Delete, a change of folder disables it.
TEST_F(LogDeleteTest, ClicksSelectSeveralFilesAndAFolderChangeDisablesDelete) {
    for (const char* f : {"Vorlix_1.log", "Vorlix_2.log", "Vorlix_3.log", "Vorlix_4.log"})
        Touch(QStringLiteral("c:\\Logs\\") + QString::fromLatin1(f));
    frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
    QWidget* vp = w->File1->viewport();
    // Gives the centre of a row in viewport coordinates, which is why the clicks below go to the
    // viewport and not to the list widget itself.
    const auto at = [&](int row) { return w->File1->visualItemRect(w->File1->item(row)).center(); };
    QTest::mouseClick(vp, Qt::LeftButton, {}, at(0));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // The plain click selected row 0, this one extends the range to rows 0 to 2, and the Ctrl
    // click then takes row 1 out again. That leaves rows 0 and 2.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, at(2));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, at(1));
    std::vector<bool> selected;
    for (int i = 0; i < 4; ++i)
        selected.push_back(w->File1->Selected(i));
    EXPECT_EQ(selected, (std::vector<bool>{true, false, true, false}));

    w->Dir1->setPath(QStringLiteral("c:\\"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    // Coming back to the first folder does not bring the old selection back, so Delete must stay
    // disabled.
    w->Dir1->setPath(QStringLiteral("c:\\Logs"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
    EXPECT_EQ(w->File1->selectedItems().size(), 0);
}

// Exactly the selected files go, each under its full path and after its own question; the rest
// stay and are listed again.
TEST_F(LogDeleteTest, DeleteSendsExactlyTheSelectedFilesToTheTrash) {
    const struct {
        const char* folder; // as the setting holds it
        const char* listed; // as the folder list shows it
        const char* month;  // of the file names, which differ between the cases
    } cases[] = {{"c:\\Logs\\Daily\\", "c:\\Logs\\Daily", "06"}, {"c:\\", "c:\\", "07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromLatin1(c.folder);
        QStringList all;
        for (const char* day : {"26", "27", "28", "29"})
            all << QStringLiteral("Vorlix_2001_%1_%2.Log").arg(QLatin1String(c.month), QLatin1String(day));
        for (const QString& f : all)
            Touch(folder + f);
        Touch(folder + QStringLiteral("Keep.txt"));
        // The trash still holds the files of the first case in the second pass, so the expected
        // contents are what was there before plus the chosen files.
        const QStringList before = Trashed();

        frmLogFileDelete* w = Open(folder);
        ASSERT_EQ(w->Dir1->Path(), QString::fromLatin1(c.listed));
        // The chosen rows are not adjacent, so a deletion that took a whole range, or only the
        // first row, would be noticed.
        const QStringList chosen = {all[0], all[2]};
        Select(*w, chosen);
        ASSERT_TRUE(w->cmdDelete->isEnabled());
        boxes.clear();
        // Both answers are queued before the click, because the click handler runs through all the
        // questions before it returns.
        boxes.answer(vbYes);
        boxes.answer(vbYes);
        w->cmdDelete->click();

        ASSERT_EQ(boxes.count(), 2u) << "one question per file";
        // The questions come in list order, so box i belongs to the chosen file i.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(boxes.shown()[i].prompt, Confirmation(chosen[i]));
            EXPECT_EQ(boxes.shown()[i].title, QStringLiteral("Confirm File Delete"));
            EXPECT_EQ(boxes.shown()[i].buttonSet(), vbYesNo);
        }
        for (const QString& f : all)
            EXPECT_EQ(Exists(folder + f), !chosen.contains(f)) << f.toStdString();
        EXPECT_TRUE(Exists(folder + QStringLiteral("Keep.txt")));
        EXPECT_EQ(Trashed(), Sorted(before + chosen));
        EXPECT_EQ(Listed(*w), (QStringList{all[1], all[3]}));
        // The list was read again and has no selection, so Delete is disabled. The focus rests on
        // Cancel.
        EXPECT_FALSE(w->cmdDelete->isEnabled());
        EXPECT_EQ(w->focusWidget(), w->cmdCancel);
        // The window is closed before the next case opens one of its own.
        w->cmdExit->click();
        Flush();
    }
}

// The answers are used in list order: a goes, b stays, c goes. A No counts for its own file only
// and does not end the run, so the third question is still asked.
TEST_F(LogDeleteTest, NoInTheShellsQuestionKeepsThatFileOnly) {
    for (const char* f : {"Vorlix_a.log", "Vorlix_b.log", "Vorlix_c.log"})
        Touch(QStringLiteral("c:\\Logs\\") + QString::fromLatin1(f));
    frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
    Select(*w,
           {QStringLiteral("Vorlix_a.log"), QStringLiteral("Vorlix_b.log"), QStringLiteral("Vorlix_c.log")});
    boxes.answer(vbYes);
    boxes.answer(vbNo);
    boxes.answer(vbYes);
    w->cmdDelete->click();
    EXPECT_EQ(boxes.count(), 3u);
    EXPECT_EQ(Trashed(), (QStringList{QStringLiteral("Vorlix_a.log"), QStringLiteral("Vorlix_c.log")}));
    EXPECT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_b.log")});
}

TEST_F(LogDeleteTest, DeleteWithNothingSelectedDeletesNothing) {
    Touch(QStringLiteral("c:\\Logs\\Vorlix_a.log"));
    frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
    Select(*w, {QStringLiteral("Vorlix_a.log")});
    w->File1->setSelected(0, false); // the click that took the selection away again
    // Taking the selection away leaves Delete enabled, so the click handler itself has to cope
    // with an empty selection.
    ASSERT_TRUE(w->cmdDelete->isEnabled());
    w->cmdDelete->click();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(Exists(QStringLiteral("c:\\Logs\\Vorlix_a.log")));
    EXPECT_TRUE(Trashed().isEmpty());
    // The click disables the button again even though it had nothing to delete.
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

// Enter and Esc close the window (Cancel is both default and cancel button); nothing is deleted.
TEST_F(LogDeleteTest, EnterOrEscInTheFileListClosesWithoutDeleting) {
    Touch(QStringLiteral("c:\\Logs\\Vorlix_a.log"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        // Closing may destroy the window during the key press. The QPointer then turns null, so
        // the check below accepts a window that is gone as well as one that is only unloaded.
        QPointer<frmLogFileDelete> w = Open(QStringLiteral("c:\\Logs\\"));
        // With a file selected Delete is enabled, so an Enter that reached it would ask a question
        // and be noticed in the box count.
        Select(*w, {QStringLiteral("Vorlix_a.log")});
        w->File1->setFocus();
        QTest::keyClick(w->File1, key);
        EXPECT_FALSE(w && w->IsLoaded());
        Flush();
    }
    EXPECT_TRUE(Exists(QStringLiteral("c:\\Logs\\Vorlix_a.log")));
    EXPECT_EQ(boxes.count(), 0u);
}

// A folder that cannot be shown opens the window on the program's drive and leaves the setting.
TEST_F(LogDeleteTest, AMissingLogFolderOpensOnTheProgramsDrive) {
    Touch(QStringLiteral("c:\\Vorlix_root.log"));
    // The first entry names a folder that does not exist and the second a folder on another drive.
    // All of them must end at the root of c:, where the one matching file lies.
    for (const char* start : {"c:\\gone\\", "q:\\logs\\", ""}) {
        SCOPED_TRACE(start);
        frmLogFileDelete* w = Open(QString::fromLatin1(start));
        EXPECT_EQ(w->Drive1->Drive(), QStringLiteral("c:"));
        EXPECT_EQ(w->Dir1->Path(), QStringLiteral("c:\\"));
        EXPECT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_root.log")});
        // The fallback is for display only; writing it to the setting would lose the folder the
        // user configured.
        EXPECT_EQ(ConfigRecord.LogFilePath, QString::fromLatin1(start));
        w->cmdCancel->click();
        Flush();
    }
    EXPECT_EQ(boxes.count(), 0u);
}

// A selected file that cannot be opened is reported once and skipped; the others still go.
TEST_F(LogDeleteTest, AFileThatCannotBeOpenedIsReportedAndSkipped) {
    // Each case damages the first file with spoil after the window has listed it, so the list
    // holds a row that no longer matches the disk. The error text is the start of the expected
    // message, and needsNonRoot marks a case that relies on permission bits.
    const struct {
        const char* name;
        std::function<void(const QString& host)> spoil;
        const char* error;
        bool needsNonRoot;
    } cases[] = {
        {"vanished", [](const QString& host) { QFile::remove(host); }, "File not found\r\n53\r\n", false},
        {"unreadable", [](const QString& host) { QFile::setPermissions(host, QFileDevice::WriteOwner); },
         "Permission denied\r\n70\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue; // root reads every file
        Touch(QStringLiteral("c:\\Logs\\Vorlix_1.log"));
        Touch(QStringLiteral("c:\\Logs\\Vorlix_2.log"));
        frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
        Select(*w, {QStringLiteral("Vorlix_1.log"), QStringLiteral("Vorlix_2.log")});
        // This must come after the listing and the selection; a file removed earlier would not be
        // in the list to be selected.
        c.spoil(winpath::toHost(QStringLiteral("c:\\Logs\\Vorlix_1.log")));
        boxes.clear();
        // The OK answers the error box for the first file, which gets no recycle question, and the
        // Yes answers the question for the second.
        boxes.answer(vbOK);
        boxes.answer(vbYes);
        w->cmdDelete->click();
        ASSERT_EQ(boxes.count(), 2u);
        // Only the start of the message is compared: the error's description on the first line and
        // its number on the second, such as 53 for the vanished file.
        EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QString::fromLatin1(c.error)))
            << boxes.shown()[0].prompt.toStdString();
        EXPECT_EQ(boxes.shown()[0].buttonSet(), vbOKOnly);
        EXPECT_EQ(boxes.shown()[1].prompt, Confirmation(QStringLiteral("Vorlix_2.log")));
        EXPECT_FALSE(Exists(QStringLiteral("c:\\Logs\\Vorlix_2.log")));
        EXPECT_TRUE(Trashed().contains(QStringLiteral("Vorlix_2.log")));
        EXPECT_FALSE(Trashed().contains(QStringLiteral("Vorlix_1.log")));
        w->cmdExit->click();
        Flush();
        QFile::setPermissions(winpath::toHost(QStringLiteral("c:\\Logs\\Vorlix_1.log")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The trash is emptied between the cases. A Vorlix_2.log left there would satisfy the next
        // pass even if nothing had been moved.
        QDir(dataHome_ + QStringLiteral("/Trash")).removeRecursively();
    }
}

// A log sent to the trash comes back under its own name: the trash keeps its origin
// percent-encoded, as every reader of the trash decodes it.
TEST_F(LogDeleteTest, TrashedLogComesBackUnderItsOwnNameThroughTheTrashInfo) {
    // Each name fails in its own way if the encoding is wrong. "%41" must be stored as "%2541",
    // since stored as it stands it would decode to "A". The second name mixes real spaces with a
    // literal "%20", and the third has letters outside ASCII.
    const QString names[] = {QStringLiteral("Vorlix_%41.log"), QStringLiteral("Vorlix 28 %20 Juni.log"),
                             QStringLiteral("Vorlix_Gew\u00e4chshaus_\u00fc.log")};
    // When trash-restore is installed, an independent reader of the trash does the restoring.
    // Otherwise the test does the same steps by hand from the decoded path.
    const bool trashCli = !QStandardPaths::findExecutable(QStringLiteral("trash-restore")).isEmpty();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        boxes.clear();
        const QString windowsPath = QStringLiteral("c:\\Logs\\") + name;
        const QString host = winpath::toHost(windowsPath);
        Touch(windowsPath);
        frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
        Select(*w, {name});
        boxes.answer(vbYes);
        w->cmdDelete->click();
        // The window is closed before the first ASSERT, because a failing ASSERT leaves the test
        // at once.
        w->Unload(vbFormCode);
        ASSERT_EQ(boxes.count(), 1u) << boxes.last().prompt.toStdString();
        ASSERT_FALSE(QFileInfo::exists(host));
        // With exactly one file in the trash, front() below can only be the one just deleted.
        ASSERT_EQ(Trashed().size(), 1);

        // The info file as the trash's rules read it: Path holds the origin URL-encoded.
        const QString trashed = Trashed().front();
        QFile info(dataHome_ + QStringLiteral("/Trash/info/") + trashed + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        QByteArray path;
        // Picks out the value after "Path=", whose five characters mid(5) drops.
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("Path=")) path = line.mid(5);
        info.close();
        // The stored path must be absolute and may hold only unreserved characters, "/" and "%". A
        // raw space or a byte above 0x7F fails the match.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^/[A-Za-z0-9/._~%-]+$"))
                        .match(QString::fromLatin1(path))
                        .hasMatch())
            << "only encoded characters: " << path.toStdString();
        // The percent codes stand for bytes of the file name, so they are decoded to bytes first
        // and only then turned into text with the file system's encoding.
        const QString origin = QFile::decodeName(QByteArray::fromPercentEncoding(path));
        EXPECT_EQ(origin.toStdString(), QFileInfo(host).absoluteFilePath().toStdString());

        if (trashCli) {
            QProcess restore;
            // trash-restore offers the files that were trashed from its working directory, so it
            // is started in the log's own folder.
            restore.setWorkingDirectory(QFileInfo(host).absolutePath());
            restore.start(QStringLiteral("trash-restore"), {QFileInfo(host).absoluteFilePath()});
            // Answers the tool's prompt with the first entry offered. Closing the channel
            // afterwards ends its input, so it cannot wait for more.
            restore.write("0\n");
            restore.closeWriteChannel();
            ASSERT_TRUE(restore.waitForFinished(60000));
            EXPECT_EQ(restore.exitCode(), 0) << restore.readAllStandardError().constData();
        } else {
            // Moves the file to the decoded origin, not to the known host path, so a wrong Path
            // entry also shows up here. The info file goes with it, since the two belong together.
            ASSERT_TRUE(QFile::rename(dataHome_ + QStringLiteral("/Trash/files/") + trashed, origin));
            QFile::remove(info.fileName());
        }
        EXPECT_TRUE(QFileInfo::exists(host)) << "restored as "
                                             << QDir(QFileInfo(host).absolutePath())
                                                    .entryList(QDir::Files)
                                                    .join(QLatin1Char('|'))
                                                    .toStdString();
        EXPECT_EQ(prefix.readFile(host).toStdString(),
                  "08:00:00 <- - - - - - - ->R><I<- - - - - - - ->I \r\n");
        EXPECT_TRUE(Trashed().isEmpty());
        // Clears the folder for the next name.
        QFile::remove(host);
    }
}

// When there is no trash to move to, the shell says so and the file stays where it was; it is
// never dropped into the working folder.
TEST_F(LogDeleteTest, WithoutATrashTheFileStaysAndTheShellSaysSo) {
    // A regular file stands where a parent folder is needed, so the trash cannot be created below
    // it.
    prefix.writeFile(prefix.path() + QStringLiteral("/blocker"), "a file where the data home would be");
    // This replaces the value set by the fixture. The destructor still restores the original one,
    // which it keeps in previousData_.
    qputenv("XDG_DATA_HOME", (prefix.path() + QStringLiteral("/blocker/data")).toLocal8Bit());
    Touch(QStringLiteral("c:\\Logs\\Vorlix_a.log"));
    // The working folder's files are noted beforehand so that a file dropped there by a failed
    // move is noticed at the end.
    const QStringList cwdBefore = QDir::current().entryList(QDir::Files);
    frmLogFileDelete* w = Open(QStringLiteral("c:\\Logs\\"));
    Select(*w, {QStringLiteral("Vorlix_a.log")});
    boxes.answer(vbYes);
    w->cmdDelete->click();
    // The first box is the question, answered with Yes, and the second reports that the move
    // failed.
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Error Deleting File"));
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("Cannot delete Vorlix_a.log: ")));
    EXPECT_TRUE(Exists(QStringLiteral("c:\\Logs\\Vorlix_a.log")));
    EXPECT_EQ(Listed(*w), QStringList{QStringLiteral("Vorlix_a.log")});
    EXPECT_EQ(QDir::current().entryList(QDir::Files), cwdBefore);
}

// The shell's operation names single files: a pattern is refused, never expanded.
TEST_F(LogDeleteTest, TheShellNeverExpandsAPattern) {
    Touch(QStringLiteral("c:\\Logs\\Vorlix_a.log"));
    Touch(QStringLiteral("c:\\Logs\\Vorlix_b.log"));
    SHFILEOPSTRUCT op;
    op.wFunc = FO_DELETE;
    // pFrom is a list of names, each ended by a NUL, with one more NUL to close the list. That is
    // why two are appended to a single name.
    op.pFrom = QStringLiteral("c:\\Logs\\Vorlix*.log") + QChar(0) + QChar(0);
    op.fFlags = FOF_ALLOWUNDO;
    // Any result other than zero means that the operation failed.
    EXPECT_NE(SHFileOperationA(op), 0);
    EXPECT_TRUE(Exists(QStringLiteral("c:\\Logs\\Vorlix_a.log")));
    EXPECT_TRUE(Exists(QStringLiteral("c:\\Logs\\Vorlix_b.log")));
    // The single box is the error, so no deletion was offered for confirmation before the pattern
    // was refused.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Error Deleting File"));
}

TEST_F(LogDeleteTest, ShowProcedureOpensAFreshWindowAtItsLastPosition) {
    QDir(prefix.driveC()).mkpath(QStringLiteral("Logs"));
    ConfigRecord.LogFilePath = QStringLiteral("c:\\Logs\\");
    // The handler is set up before the window is shown because the window is modal:
    // ShowFrmLogFileDelete returns only after the handler has clicked it shut.
    WhenShown(QStringLiteral("frmLogFileDelete"), [](Form& f) {
        EXPECT_TRUE(f.isModal());
        // QIcon has no equality operator, so both icons are rendered at the same size and compared
        // as images.
        EXPECT_EQ(f.windowIcon().pixmap(32).toImage(), LoadResIcon(225).pixmap(32).toImage());
        f.setLeft(1500);
        f.setTop(1200);
        static_cast<frmLogFileDelete&>(f).cmdExit->click();
    });
    ShowFrmLogFileDelete();
    Flush();
    EXPECT_TRUE(Form::Forms().empty());
    // The starting value of -1 stays in place if the second window is never shown, and the
    // comparisons at the end then fail.
    double left = -1, top = -1;
    WhenShown(QStringLiteral("frmLogFileDelete"), [&](Form& f) {
        left = f.Left();
        top = f.Top();
        EXPECT_FALSE(static_cast<frmLogFileDelete&>(f).cmdDelete->isEnabled());
        static_cast<frmLogFileDelete&>(f).cmdCancel->click();
    });
    ShowFrmLogFileDelete();
    Flush();
    EXPECT_EQ(left, 1500);
    EXPECT_EQ(top, 1200);
}

// ---- log viewer ---------------------------------------------------------------------------------

class LogViewerTest : public WindowsTest {
protected:
    // The paths todays and other are declared further down with initializers, which run before
    // this body, so they can be used here.
    LogViewerTest() {
        // The folder and the file name together must give the path in todays, because the viewer
        // proposes that path in its file dialog.
        ConfigRecord.LogFilePath = QStringLiteral("c:\\Logs\\");
        ConfigRecord.LogFileName = QStringLiteral("Vorlix_2026_12_18.Log");
        // A log line with a character of the system's code page (0xE9, e acute).
        prefix.writeFile(winpath::toHost(todays), "08:00:00 <1 - - - - - - ->R><I<- - - - - - - ->I \r\n"
                                                  "08:01:00 <1 2 - - - - - ->R><I<- - - - - - - ->I \r\n"
                                                  "08:01:05 12/18/2026 Save c:\\Caf\xe9\\\\plan.run\r\n");
        QDir(prefix.driveC()).mkpath(QStringLiteral("Other"));
        prefix.writeFile(winpath::toHost(other), "another file\r\n");
    }
    // The answer is queued before the window is shown, because the viewer asks for a file by
    // itself while it opens. std::nullopt stands for Cancel.
    frmLogFileViewer* Open(std::optional<QString> answer) {
        dialogs.answerFile(std::move(answer));
        auto* v = new frmLogFileViewer;
        v->Show(vbModeless);
        return v;
    }
    // The text the viewer shows when a file cannot be loaded. The tests expect the same box for a
    // missing file, a FIFO and a folder.
    static QString RuntimeMissing() {
        return QStringLiteral(
            "Sorry,\r\n    Required Microsoft Runtime is Missing\r\n     (The Scripting Runtime "
            "comes with IE4 and above)");
    }

    const QString todays = QStringLiteral("c:\\Logs\\Vorlix_2026_12_18.Log");
    const QString other = QStringLiteral("c:\\Other\\notes.txt");
};

TEST_F(LogViewerTest, OpensTodaysLogReadOnlyWithItsWholeText) {
    frmLogFileViewer* v = Open(todays);
    // The viewer has asked for a file once on its own, without a menu command.
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    const FileDialogRequest& r = dialogs.fileRequests[0];
    EXPECT_EQ(r.kind, FileDialogRequest::Open);
    EXPECT_EQ(r.title, QStringLiteral("Select LogFile"));
    EXPECT_EQ(r.initDir, QStringLiteral("c:\\Logs\\"));
    EXPECT_EQ(r.fileName, QStringLiteral("c:\\Logs\\Vorlix_2026_12_18.Log"));
    EXPECT_EQ(r.filter, QStringLiteral("Log File (*.log)|*.log|Text File (*.txt)|*.txt|All File (*.*)|*.*"));
    EXPECT_EQ(r.flags, 4097);

    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowIcon().pixmap(32).toImage(), LoadResIcon(235).pixmap(32).toImage());
    EXPECT_EQ(v->windowTitle(), todays);
    // Each CR LF pair of the file has become one line feed, and the single byte 0xE9 has become
    // U+00E9.
    EXPECT_EQ(v->rtbViewLogs->toPlainText(),
              QStringLiteral("08:00:00 <1 - - - - - - ->R><I<- - - - - - - ->I \n"
                             "08:01:00 <1 2 - - - - - ->R><I<- - - - - - - ->I \n"
                             "08:01:05 12/18/2026 Save c:\\Caf\u00e9\\\\plan.run\n"));
    EXPECT_TRUE(v->rtbViewLogs->isReadOnly());
    EXPECT_EQ(v->rtbViewLogs->font().pointSizeF(), 10);
    // QFontInfo describes the font really in use after matching, so a proportional substitute for
    // a missing font would be caught.
    EXPECT_TRUE(QFontInfo(v->rtbViewLogs->font()).fixedPitch());
    EXPECT_FALSE(v->Timer1->Enabled());
    EXPECT_EQ(boxes.count(), 0u);

    // The text cannot be changed by typing.
    v->rtbViewLogs->setFocus();
    QTest::keyClicks(v->rtbViewLogs, QStringLiteral("xyz"));
    EXPECT_FALSE(v->rtbViewLogs->toPlainText().contains(QStringLiteral("xyz")));

    // Another file can be opened; a cancelled open keeps text and caption.
    dialogs.answerFile(other);
    v->mnuFileOpen->Click();
    EXPECT_EQ(v->windowTitle(), other);
    EXPECT_EQ(v->rtbViewLogs->toPlainText(), QStringLiteral("another file\n"));
    dialogs.answerFile(std::nullopt);
    v->mnuFileOpen->Click();
    EXPECT_EQ(v->windowTitle(), other);
    EXPECT_EQ(v->rtbViewLogs->toPlainText(), QStringLiteral("another file\n"));
    EXPECT_TRUE(v->IsLoaded());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LogViewerTest, AnEmptyFileShowsAnEmptyText) {
    // The file is emptied but still exists. That counts as a successful open: the caption changes,
    // no box appears and Timer1 stays off.
    prefix.writeFile(winpath::toHost(other), QByteArray());
    frmLogFileViewer* v = Open(other);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(v->windowTitle(), other);
    EXPECT_EQ(v->rtbViewLogs->toPlainText(), QString());
    EXPECT_FALSE(v->Timer1->Enabled());
}

// A cancelled or failed first open closes the viewer by itself about half a second later; only
// the failure says something.
// A file dialog that fails for a reason of its own.
class FailingFileDialogHost : public ScriptedCommonDialogHost {
public:
    // Throws instead of giving an answer, so the viewer's error handling receives a number, a
    // description and a source, all of which appear in the expected message.
    std::optional<QString> fileDialog(const FileDialogRequest&) override {
        throw VbError(20476, QStringLiteral("Buffer too small"), QStringLiteral("CommonDialog"));
    }
};

TEST_F(LogViewerTest, AFirstOpenThatBringsNothingClosesTheViewerHalfASecondLater) {
    // A null message means that no box may appear. In that case the title is not looked at either.
    const struct {
        const char* name;
        std::optional<QString> answer;
        bool dialogFails;
        const char* message; // or none
        const char* title;
    } cases[] = {
        {"cancelled", std::nullopt, false, nullptr, nullptr},
        {"missing file", QStringLiteral("c:\\Logs\\gone.log"), false,
         "Sorry,\r\n    Required Microsoft Runtime is Missing\r\n     (The Scripting Runtime comes with IE4 "
         "and above)",
         "MS Scripting Runtime Not Installed"},
        {"dialog error", std::nullopt, true, "Buffer too small\r\n20476\r\nCommonDialog", "Vorlix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        dialogs.answerFile(c.answer);
        // The optional limits the failing host to a single pass. Constructing it is enough to put
        // it in the place of the fixture's host, since nothing here installs it explicitly.
        std::optional<FailingFileDialogHost> failing;
        if (c.dialogFails) failing.emplace();
        QString caption;
        // The caption is read while the window exists, because the window is gone when
        // ShowFrmLogFileViewer returns.
        WhenShown(QStringLiteral("frmLogFileViewer"), [&](Form& f) { caption = f.windowTitle(); });
        QElapsedTimer t;
        t.start();
        // Nothing in the test closes the viewer. The call returns once it has closed itself, so
        // the elapsed time covers its delay.
        ShowFrmLogFileViewer();
        const qint64 ms = t.elapsed();
        Flush();
        // The lower limit leaves some room below half a second for an early timer, and the upper
        // one is wide so that a slow machine passes.
        EXPECT_GE(ms, 450);
        EXPECT_LT(ms, 3000);
        EXPECT_TRUE(Form::Forms().empty());
        // A missing file still puts its path in the caption, while a cancelled or failing dialog
        // leaves the default caption.
        EXPECT_EQ(caption, c.answer.value_or(QStringLiteral("Log File Viewer")));
        if (c.message) {
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes.last().title, QString::fromLatin1(c.title));
            EXPECT_EQ(boxes.last().flags, vbOKOnly);
        } else {
            EXPECT_EQ(boxes.count(), 0u);
        }
    }
}

TEST_F(LogViewerTest, ALaterLoadErrorKeepsTheWindowOpenWithTheNewCaption) {
    frmLogFileViewer* v = Open(todays);
    const QString before = v->rtbViewLogs->toPlainText();
    dialogs.answerFile(QStringLiteral("c:\\Logs\\gone.log"));
    v->mnuFileOpen->Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, RuntimeMissing());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("c:\\Logs\\gone.log"));
    // The text of the earlier file stays although the caption already names the new one.
    EXPECT_EQ(v->rtbViewLogs->toPlainText(), before);
    EXPECT_FALSE(v->Timer1->Enabled());
    // Waits longer than the half second after which a failed first open would have closed the
    // viewer.
    QTest::qWait(700);
    EXPECT_TRUE(v->IsLoaded());
}

// Print Log prints the selection when there is one, else the whole text, whatever range the
// dialog was left at; Cancel prints nothing.
TEST_F(LogViewerTest, PrintLogPrintsTheSelectionOrTheWholeText) {
    frmLogFileViewer* v = Open(todays);
    const QString pdf = tempDir() + QStringLiteral("/log.pdf");
    // Sends what would be printed to this file, so the tests can read it back with PdfText.
    dialogs.printToPdf = pdf;

    dialogs.answerPrinter(false);
    v->mnuFilePrint->Click();
    EXPECT_FALSE(QFile::exists(pdf));

    dialogs.answerPrinter(true);
    v->mnuFilePrint->Click();
    ASSERT_TRUE(QFile::exists(pdf));
    QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("08:00:00 <1 - - - - - - ->R><I")));
    EXPECT_TRUE(text.contains(QStringLiteral("Save c:\\Caf\u00e9")));
    // The print queue shows the job by the window's caption, the log file's path.
    EXPECT_EQ(test::PdfTitle(pdf).toStdString(), v->windowTitle().toStdString());
    EXPECT_TRUE(v->windowTitle().endsWith(QLatin1String(".log"), Qt::CaseInsensitive));
    // The first PDF is removed so that the text read below can only come from the second print.
    QFile::remove(pdf);

    const int at = static_cast<int>(v->rtbViewLogs->toPlainText().indexOf(QStringLiteral("08:01:00")));
    v->rtbViewLogs->setSelStart(at);
    // "08:01:00" has eight characters, so the selection is exactly the time of the second line.
    v->rtbViewLogs->setSelLength(8);
    dialogs.answerPrinter(true);
    v->mnuFilePrint->Click();
    // The page number the box prints under the text is not part of the selection.
    text =
        PdfText(pdf)
            .remove(QRegularExpression(QStringLiteral("^\\s*\\d+\\s*$"), QRegularExpression::MultilineOption))
            .simplified();
    // Lines of digits alone are removed and white space is collapsed, so only the selected
    // characters may be left.
    EXPECT_EQ(text, QStringLiteral("08:01:00"));
    // The dialog was opened three times, the cancelled time included. Only the last time, with a
    // selection, are the flags one higher.
    EXPECT_EQ(dialogs.printerFlags, (std::vector<std::int32_t>{264, 264, 265}));
}

// Printing to "Print to File (PDF)" in the real printer dialog proposes a file named after the
// log, in the home folder, and writes it there; the job keeps the caption as its name.
TEST_F(LogViewerTest, PrintToFileProposesTheLogsNameInTheHomeFolder) {
    frmLogFileViewer* v = Open(todays);
    ASSERT_EQ(v->windowTitle(), todays);
    // A file left by an earlier run would make the dialog ask to overwrite it.
    const QString pdf = QDir::homePath() + QStringLiteral("/Vorlix_2026_12_18.pdf");
    QFile::remove(pdf);
    // Without a scripted host the real printer dialog opens. This comes after Open, which still
    // needs a scripted answer for the file.
    setCommonDialogHost(nullptr);
    QString proposed;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    // The dialog runs its own event loop inside the Click below, so code after that call cannot
    // reach it. The timer fires within that loop, finds the dialog, reads it and accepts it; ticks
    // before it appears do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        // The file printer, never a real one that may be set up here.
        if (auto* printers = dlg->findChild<QComboBox*>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        // The name is read after the printer has been chosen, because it is the file printer's
        // proposal that counts. If the field is not found, proposed stays empty and the comparison
        // fails.
        if (auto* file = dlg->findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = file->text();
        dlg->accept();
    });
    poll.start();
    v->mnuFilePrint->Click();
    poll.stop();
    // The scripted host is put back before the ASSERT, which could leave the test early.
    setCommonDialogHost(&dialogs);
    ASSERT_TRUE(seen);
    EXPECT_EQ(proposed.toStdString(), pdf.toStdString());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("08:01:00")));
    EXPECT_EQ(test::PdfTitle(pdf).toStdString(), todays.toStdString());
    QFile::remove(pdf);
}

TEST_F(LogViewerTest, PrintWindowAndPrintScreenGoToThePrinterAndABitmap) {
    frmLogFileViewer* v = Open(todays);
    PdfPrinterHost printer(tempDir() + QStringLiteral("/print.pdf"), 12000);
    v->mnuFilePrintForm->Click();
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(printer.jobs()[0].docName, v->windowTitle());
    // The whole window, frame included.
    EXPECT_EQ(printer.jobs()[0].pictureSize, QSize(TwipsToPixelsX(v->Width()), TwipsToPixelsY(v->Height())));
    // Printing also leaves a bitmap on disk. The flag selects its name: false for the window, true
    // for the screen.
    EXPECT_TRUE(
        QFileInfo::exists(winpath::toHost(PrintBitmapFileName(QStringLiteral("frmLogFileViewer"), false))));
    v->mnuFilePrintScreen->Click();
    ASSERT_EQ(printer.jobs().size(), 2u);
    // The picture of the screen comes out 12000 twips wide, the width given to the printer above.
    EXPECT_DOUBLE_EQ(printer.jobs()[1].widthTwips, 12000);
    EXPECT_TRUE(
        QFileInfo::exists(winpath::toHost(PrintBitmapFileName(QStringLiteral("frmLogFileViewer"), true))));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(LogViewerTest, TheFontDialogOffersFixedPitchScreenFontsAndCancelChangesNothing) {
    frmLogFileViewer* v = Open(todays);
    const QFont before = v->rtbViewLogs->font();
    // std::nullopt stands for Cancel, after which the whole font must equal the one before.
    dialogs.answerFont(std::nullopt);
    v->mnuEditFont->Click();
    EXPECT_EQ(v->rtbViewLogs->font(), before);
    ASSERT_EQ(dialogs.fontRequests.size(), 1u);
    EXPECT_EQ(dialogs.fontRequests[0].title, QStringLiteral("Select Font"));
    EXPECT_EQ(dialogs.fontRequests[0].flags, 16389);

    dialogs.answerFont(FontChoice{QStringLiteral("DejaVu Sans Mono"), 14, true, true, true, true});
    v->mnuEditFont->Click();
    const QFont f = v->rtbViewLogs->font();
    EXPECT_EQ(f.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(f.pointSizeF(), 14);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.strikeOut());
    EXPECT_TRUE(f.underline());
    // The loaded text is drawn with the document's default font, so a change to the widget alone
    // would not be enough.
    EXPECT_EQ(v->rtbViewLogs->document()->defaultFont().pointSizeF(), 14) << "the text takes the font";
}

TEST_F(LogViewerTest, MenusAndTheirSmallCommands) {
    frmLogFileViewer* v = Open(todays);
    QStringList top;
    for (QAction* a : v->menuBar()->actions())
        top << a->text();
    // The two entries without text are mnuBlank1 and mnuBlank2, which are triggered below and must
    // do nothing.
    EXPECT_EQ(top, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Help"),
                                QString(), QString(), QStringLiteral("&EXIT")}));
    QStringList file;
    for (QAction* a : v->menuBar()->actions().front()->menu()->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{QStringLiteral("Open"), QStringLiteral("-"), QStringLiteral("Print Window"),
                                 QStringLiteral("Print Screen"), QStringLiteral("-"),
                                 QStringLiteral("Print Log"), QStringLiteral("-"), QStringLiteral("Exit")}));
    EXPECT_EQ(v->mnuHelpHelp->Caption(), QStringLiteral("Help (Viewer)"));
    EXPECT_EQ(v->mnuEditFont->Caption(), QStringLiteral("Font"));

    v->mnuBlank1->action()->trigger();
    v->mnuBlank2->action()->trigger();
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(v->IsLoaded());

    v->mnuHelpHelp->Click();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("To Do"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);

    bool about = false;
    // The handler closes the About window with its OK button so that the test can go on, and the
    // flag proves that the window was shown at all.
    WhenShown(QStringLiteral("frmAbout"), [&](Form& f) {
        about = true;
        static_cast<frmAbout&>(f).cmdOK->click();
    });
    v->mnuHelpAbout->Click();
    EXPECT_TRUE(about);

    v->mnuEXIT->action()->trigger();
    EXPECT_FALSE(v->IsLoaded());
    // The first viewer has been closed by the EXIT entry of the menu bar, so File > Exit needs a
    // new one.
    Flush();
    v = Open(todays);
    v->mnuFileExit->action()->trigger();
    EXPECT_FALSE(v->IsLoaded());
}

// The text box follows the window, 150 twips short of the client area each way, and keeps its
// size when the window gets too small for it.
TEST_F(LogViewerTest, TheTextFollowsTheWindowSize) {
    frmLogFileViewer* v = Open(todays);
    // The tolerance of 15 twips is one pixel at 96 dpi (1440 / 96), which allows for rounding to
    // whole pixels.
    EXPECT_NEAR(v->rtbViewLogs->x() * sys::TwipsPerPixelX(), 60, 15);
    EXPECT_NEAR(v->rtbViewLogs->y() * sys::TwipsPerPixelY(), 60, 15);
    const struct { double w, h; } sizes[] = {{11430, 1950}, {9000, 6000}};
    for (const auto& s : sizes) {
        v->setClientSizeTwips(s.w, s.h);
        // Lets the resize reach the window's layout code before the text box is measured.
        QCoreApplication::processEvents();
        // For a client area 9000 twips wide, for example, the text box should be 8850 wide.
        EXPECT_NEAR(v->rtbViewLogs->width() * sys::TwipsPerPixelX(), v->ScaleWidth() - 150, 15) << s.w;
        EXPECT_NEAR(v->rtbViewLogs->height() * sys::TwipsPerPixelY(), v->ScaleHeight() - 150, 15) << s.h;
    }
    const QSize kept = v->rtbViewLogs->size();
    // The width would be 120 - 150 = -30, so it cannot be applied. The height would still fit at
    // 1350, yet both must stay as they were.
    v->setClientSizeTwips(120, 1500);
    QCoreApplication::processEvents();
    EXPECT_EQ(v->rtbViewLogs->size(), kept);
}

// The position is restored after a successful open and saved when the viewer closes.
TEST_F(LogViewerTest, ReopensWhereItWasClosed) {
    // Two viewers are opened one after the other. The first is moved and closed through its menu,
    // and the second reports where it appears.
    dialogs.answerFile(todays);
    WhenShown(QStringLiteral("frmLogFileViewer"), [](Form& f) {
        f.setLeft(1500);
        f.setTop(1200);
        static_cast<frmLogFileViewer&>(f).mnuFileExit->Click();
    });
    ShowFrmLogFileViewer();
    Flush();
    dialogs.answerFile(todays);
    double left = -1, top = -1;
    WhenShown(QStringLiteral("frmLogFileViewer"), [&](Form& f) {
        left = f.Left();
        top = f.Top();
        f.Unload();
    });
    ShowFrmLogFileViewer();
    Flush();
    EXPECT_EQ(left, 1500);
    EXPECT_EQ(top, 1200);
}

// A log larger than one step is shown in steps: the event loop (and so the main window's tick)
// runs between them, and the text ends up whole, line ends mended across the steps.
TEST_F(LogViewerTest, ALargeLogLoadsInStepsWhileTimersKeepRunning) {
    QByteArray log;
    const QByteArray line = "08:00:00 <1 - - - - - - ->R><I<- - - - - - - ->I \r\n";
    while (log.size() < 3 * frmLogFileViewer::kLoadStep)
        log += line;
    // A line end split between two steps: CR the last byte of the first step.
    const qint64 crAt = frmLogFileViewer::kLoadStep - 1;
    // Overwrites two bytes in place, so the length stays the same. The LF becomes the first byte
    // of the second step, and the loader has to join the pair across the border.
    log[crAt] = '\r';
    log[crAt + 1] = '\n';
    prefix.writeFile(winpath::toHost(other), log);

    int ticks = 0;
    QTimer tick;
    // An interval of zero fires whenever the event loop is free, so any return to the loop between
    // two steps is counted.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    frmLogFileViewer* v = Open(other);
    EXPECT_TRUE(v->Loading()) << "the first step shows the beginning at once";
    // Ticks from the opening itself are set aside, so the later comparison counts only those made
    // during the remaining steps.
    const int ticksAtStart = ticks;
    // Keeps the event loop running until loading is done, for at most 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!v->Loading(), 60000);
    EXPECT_GT(ticks, ticksAtStart) << "no timer ran while the log loaded";
    QString want = QString::fromLatin1(log);
    want.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(v->rtbViewLogs->toPlainText(), want);
    EXPECT_FALSE(v->rtbViewLogs->document()->isUndoRedoEnabled()) << "no second copy in an undo history";
    EXPECT_EQ(boxes.count(), 0u);

    // The scroll bar reaches the last line, and a selection over lines reads with line ends.
    QScrollBar* bar = v->rtbViewLogs->verticalScrollBar();
    for (int i = 0; i < 3; ++i) { // the range grows as the lines on screen are laid out
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const QTextCursor bottom =
        v->rtbViewLogs->cursorForPosition(QPoint(5, v->rtbViewLogs->viewport()->height() - 5));
    // The position near the lower edge may lie up to two lines before the end of the text, which
    // allows for a partly visible line.
    EXPECT_GE(bottom.position(), static_cast<int>(want.size()) - 2 * static_cast<int>(line.size()));
    v->rtbViewLogs->setSelStart(0);
    // In the text box each line is one character shorter than in the file, because its CR is gone.
    // Two lines therefore take 2 * size - 2 characters, line ends included.
    v->rtbViewLogs->setSelLength(2 * static_cast<int>(line.size()) - 2);
    // QTextCursor::selectedText() would give U+2029 between the lines; the fragment's plain text
    // has line feeds, which can be compared with want.
    QTextDocumentFragment picked = v->rtbViewLogs->textCursor().selection();
    EXPECT_EQ(picked.toPlainText(), want.left(2 * (line.size() - 1)));
}

// What the file dialog names may be no regular file: a FIFO without a writer (which would block
// a plain open for ever) or a folder gets the load-failure box at once.
TEST_F(LogViewerTest, AFifoOrAFolderIsRefusedWithoutBlocking) {
    const QString fifo = QStringLiteral("c:\\Logs\\pipe.log");
    // The mode 0600 lets the owner read the FIFO, so a refusal comes from its kind and not from
    // missing permission.
    ASSERT_EQ(::mkfifo(QFile::encodeName(winpath::toHost(fifo)).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("c:\\Logs")}) {
        SCOPED_TRACE(path.toStdString());
        boxes.clear();
        QElapsedTimer t;
        t.start();
        frmLogFileViewer* v = Open(path);
        EXPECT_LT(t.elapsed(), 5000);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, RuntimeMissing());
        EXPECT_FALSE(v->Loading());
        // The viewer is closed here so that the next path starts without a window left over.
        v->Unload();
        Flush();
    }
}

// Edit > Font with the program's real font dialog: every family it offers is fixed-pitch.
TEST(LogViewerFontDialog, OffersFixedPitchFamiliesOnly) {
    // This test has no fixture, so it makes its own prefix and message box host. It sets no
    // scripted dialog host, and the menu command therefore opens the real font dialog.
    vx::test::ScratchPrefix prefix;
    ScriptedMsgBoxHost boxes;
    auto* v = new frmLogFileViewer; // not loaded: no file question
    QStringList offered;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        // The dialog has several lists, such as families, styles and sizes. The longest one whose
        // first row does not start with a digit is kept, which rules out the sizes and takes the
        // families over the shorter list of styles.
        for (QListView* list : dlg->findChildren<QListView*>()) {
            QStringList rows;
            for (int i = 0; list->model() && i < list->model()->rowCount(); ++i)
                rows << list->model()->index(i, 0).data().toString();
            if (rows.size() > offered.size() && !rows.isEmpty() && !rows.front().at(0).isDigit())
                offered = rows;
        }
        // Closes the dialog without a choice, which lets the menu command below return.
        dlg->reject();
    });
    poll.start();
    v->mnuEditFont->action()->trigger();
    poll.stop();
    ASSERT_TRUE(seen);
    ASSERT_FALSE(offered.isEmpty());
    for (const QString& family : offered)
        EXPECT_TRUE(QFontDatabase::isFixedPitch(family)) << family.toStdString();
    // Liberation Sans is proportional, so its presence would show that the filter is not applied.
    EXPECT_FALSE(offered.contains(QStringLiteral("Liberation Sans")));
    // The window was never shown or loaded, so no closing step disposes of it and the test deletes
    // it itself.
    delete v;
}
