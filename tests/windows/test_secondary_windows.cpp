// SPDX-License-Identifier: MIT
// The About, help, splash and log folder windows and their show procedures.
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "tests/support/printers.h"
#include "tests/support/windowstest.h"
#include "windows/appversion.h"
#include "windows/frmAbout.h"
#include "windows/frmConfigBoards.h"
#include "windows/frmConfigColors.h"
#include "windows/frmConfiguration.h"
#include "windows/frmHelpGeneral.h"
#include "windows/frmLogFileDelete.h"
#include "windows/frmLogFilePath.h"
#include "windows/frmLogFileViewer.h"
#include "windows/frmRelay.h"
#include "windows/frmSplash.h"
#include "windows/frmTime.h"
#include "windows/modShowSubForms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace vx;
using vx::test::ScratchPrefix;
using vx::test::WindowsTest;

namespace {

// Writes an executable script that leaves a marker file when it runs.
void WriteMarkerProgram(const QString& host, const QString& marker) {
    // QFile::open creates a file but not the folders above it, so the parent path is made first;
    // mkpath also succeeds when the folders are already there.
    QDir().mkpath(QFileInfo(host).absolutePath());
    QFile f(host);
    // A fatal assertion returns only from this helper, not from the test that called it. A test
    // that goes on without its script fails later, when the marker is expected and does not
    // appear.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The marker's path stands between single quotes in the script, so spaces in it survive the
    // shell. The path itself must not contain a single quote.
    f.write("#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
    // Closed before anyone runs it: the text must have reached the disk, and Linux refuses to
    // execute a file that is still open for writing.
    f.close();
    f.setPermissions(f.permissions() | QFile::ExeOwner);
}

// Polls every 20 ms and returns as soon as the file exists, or false once ms has run out. qWait
// keeps the event loop turning meanwhile, which a plain sleep would not.
bool WaitForFile(const QString& host, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QFile::exists(host)) return true;
        QTest::qWait(20);
    }
    return false;
}

// Adds the backslash on both sides of the key itself, so callers pass it bare, as in
// SOFTWARE\Microsoft\Shared Tools\MSINFO.
void SetHklmString(const QString& key, const QString& name, const QString& value) {
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("\\") + key + QStringLiteral("\\"),
                     QStringLiteral("String"), name, value);
}

QString PdfText(const QString& pdf) {
    QProcess p;
    // Needs pdftotext on the search path. The last argument "-" sends the text to standard output,
    // where it is read back as UTF-8.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started. The empty text returned then makes the
    // callers' comparisons fail instead of pass.
    if (!p.waitForFinished(20000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// ---- About -------------------------------------------------------------------------------------

TEST_F(WindowsTest, AboutShowsTitleVersionAndBothDocumentsEachTimeAndLeavesNoTemporaryFile) {
    // The second pass shows that the first one left nothing behind that keeps the window from
    // opening again with both texts filled.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        bool seen = false;
        // Registered before ShowFrmAbout, because the checks run while that call is still showing
        // the window. The Escape at the end closes it and lets the call return. seen is tested
        // afterwards, since a callback that never ran would otherwise pass unnoticed.
        WhenShown(QStringLiteral("frmAbout"), [&](Form& f) {
            auto& about = static_cast<frmAbout&>(f);
            seen = true;
            EXPECT_EQ(about.windowTitle(), QStringLiteral("About Vorlix"));
            EXPECT_EQ(about.lblTitle->Caption(), QStringLiteral("Vorlix"));
            // The pattern fixes the shape, three plain numbers with nothing after them; the next
            // check ties those numbers to the build's version constants.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version \\d+\\.\\d+\\.\\d+$"))
                            .match(about.lblVersion->Caption())
                            .hasMatch());
            EXPECT_EQ(about.lblVersion->Caption(), QStringLiteral("Version %1.%2.%3")
                                                       .arg(VORLIX_VERSION_MAJOR)
                                                       .arg(VORLIX_VERSION_MINOR)
                                                       .arg(VORLIX_VERSION_REVISION));
            EXPECT_TRUE(about.rtbAboutDescription->toPlainText().contains(QStringLiteral("sprinkler")));
            EXPECT_TRUE(about.rtbAboutWarning->toPlainText().contains(QStringLiteral("copyright")));
            EXPECT_TRUE(about.rtbAboutDescription->isReadOnly());
            EXPECT_TRUE(about.rtbAboutWarning->isReadOnly());
            // Checked while the window is still open: temporary files have to be gone once the
            // texts are loaded, not merely after closing.
            EXPECT_TRUE(tempFiles().isEmpty()) << tempFiles().join(QLatin1Char(' ')).toStdString();
            QTest::keyClick(&about, Qt::Key_Escape); // OK is the cancel button too
        });
        ShowFrmAbout();
        EXPECT_TRUE(seen);
        Flush();
        EXPECT_EQ(Form::FindForm(QStringLiteral("frmAbout")), nullptr);
    }
}

// System Info: the MSINFO PATH value first, else MSINFO32.EXE in the Shared Tools Location folder.
TEST_F(WindowsTest, SystemInfoFollowsTheTwoKeysOrSaysItIsUnavailable) {
    const QString firstMarker = tempDir() + QStringLiteral("/first-ran");
    const QString secondMarker = tempDir() + QStringLiteral("/second-ran");
    // Created as Tools/SysInfo.sh but named c:\tools\sysinfo.sh in the table below, so the row
    // only works if the lookup ignores case. Shared and c:\shared differ in the same way.
    WriteMarkerProgram(prefix.driveC(QStringLiteral("Tools/SysInfo.sh")), firstMarker);
    WriteMarkerProgram(prefix.driveC(QStringLiteral("Shared/MSINFO32.EXE")), secondMarker);
    QDir().mkpath(prefix.driveC(QStringLiteral("Empty")));
    const QString pathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
    const QString locationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

    // The last row is the strict one: PATH is present but names no program, and although c:\shared
    // holds a working MSINFO32.EXE it must not be used instead. The second key counts only when
    // the first has no PATH.
    const struct {
        const char* name;
        const char* path;     // PATH under the first key, or none
        const char* location; // MSINFO under the second key, or none
        bool firstRuns, secondRuns;
    } cases[] = {
        {"path wins and the second key is never looked at", "c:\\tools\\sysinfo.sh", "c:\\shared", true,
         false},
        {"only the location folder", nullptr, "c:\\shared", false, true},
        {"neither key", nullptr, nullptr, false, false},
        {"a location folder without the program", nullptr, "c:\\empty", false, false},
        {"a path that names no program", "c:\\tools\\missing.exe", "c:\\shared", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts without the values and markers of the one before. The location stored
        // for the second row would otherwise start a program in the third, which expects the
        // message.
        reg::RegDeleteKey(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft"));
        QFile::remove(firstMarker);
        QFile::remove(secondMarker);
        if (c.path) SetHklmString(pathKey, QStringLiteral("PATH"), QString::fromLatin1(c.path));
        if (c.location) SetHklmString(locationKey, QStringLiteral("MSINFO"), QString::fromLatin1(c.location));
        boxes.clear();

        auto* about = new frmAbout;
        about->Show(vbModeless);
        QTest::mouseClick(about->cmdSysInfo, Qt::LeftButton);
        const bool started = c.firstRuns || c.secondRuns;
        if (started) {
            // The program runs as a process of its own, so its marker may appear some time after
            // the click has returned; hence the wait instead of a direct check.
            EXPECT_TRUE(WaitForFile(c.firstRuns ? firstMarker : secondMarker));
            EXPECT_EQ(boxes.count(), 0u);
        } else {
            ASSERT_EQ(boxes.count(), 1u);
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("System Information Is Unavailable At This Time"));
            EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
            EXPECT_EQ(boxes.last().flags, vbOKOnly);
        }
        // Gives a program that should not have been started time to leave its marker. Without the
        // pause the two checks below could look too early and miss it.
        QTest::qWait(100);
        EXPECT_EQ(QFile::exists(firstMarker), c.firstRuns);
        EXPECT_EQ(QFile::exists(secondMarker), c.secondRuns);
        EXPECT_TRUE(about->isVisible()) << "the About window stays open";
        about->Unload();
        Flush();
    }
}

TEST_F(WindowsTest, GetKeyValueReadsTextsAndNumbersAndReportsFailures) {
    reg::HKEY k = 0;
    ASSERT_EQ(
        reg::RegCreateKeyEx(reg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\T"), reg::KEY_ALL_ACCESS, &k),
        reg::ERROR_SUCCESS);
    // The stored bytes include the closing zero, which must not turn up in the text read back. The
    // accented letter takes two bytes in UTF-8, so a byte-by-byte reading would show as two
    // characters.
    reg::RegSetValueEx(k, QStringLiteral("Text"), reg::REG_SZ, QStringLiteral("caf\u00e9").toUtf8() + '\0');
    // Little-endian: 5 + 1 * 256 = 261. Written as hex from the highest byte down this is
    // 00000105; with one digit for each byte it would be 0015, which is 21. The length 4 is given
    // because the array would otherwise end at its first zero byte.
    const QByteArray dword("\x05\x01\x00\x00", 4); // 261: bytes of one hex digit must not lose their zero
    reg::RegSetValueEx(k, QStringLiteral("Number"), reg::REG_DWORD, dword);
    // A text of 2000 characters is expected to be refused as a whole, with false and an empty
    // result, not handed back cut short.
    reg::RegSetValueEx(k, QStringLiteral("Long"), reg::REG_SZ, QByteArray(2000, 'x') + '\0');
    reg::RegCloseKey(k);

    frmAbout about;
    const struct {
        const char* key;
        const char* value;
        bool ok;
        QString text;
    } cases[] = {{"SOFTWARE\\T", "Text", true, QStringLiteral("caf\u00e9")},
                 {"SOFTWARE\\T", "Number", true, QStringLiteral("261")},
                 {"SOFTWARE\\T", "Missing", false, QString()},
                 {"SOFTWARE\\T", "Long", false, QString()},
                 {"SOFTWARE\\Nowhere", "Text", false, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A value that no case expects: the failing cases must actively empty v, and a result left
        // untouched would still read "before".
        QString v = QStringLiteral("before");
        EXPECT_EQ(about.GetKeyValue(reg::HKEY_LOCAL_MACHINE, QString::fromLatin1(c.key),
                                    QString::fromLatin1(c.value), v),
                  c.ok);
        EXPECT_EQ(v, c.text);
    }
    EXPECT_EQ(boxes.count(), 0u) << "GetKeyValue shows nothing itself";
}

// ---- help windows -------------------------------------------------------------------------------

// Printing follows the selection, whatever range the dialog is left at; Cancel prints nothing.
TEST_F(WindowsTest, HelpPrintsTheSelectionOrTheWholeDocument) {
    frmHelpGeneral help;
    help.Show(vbModeless);
    // The plain text serves twice: to make sure the words looked for are there at all, and to find
    // the selection's start further down.
    const QString whole = help.rtbHelp->toPlainText();
    ASSERT_TRUE(whole.contains(QStringLiteral("Sunday")));
    ASSERT_TRUE(whole.contains(QStringLiteral("More")));
    const QString pdf = tempDir() + QStringLiteral("/help.pdf");
    // Sends the print job to a file, so the test can tell whether anything was printed and read
    // what it was.
    dialogs.printToPdf = pdf;

    dialogs.answerPrinter(false);
    help.mnuFilePrintDoc->Click();
    EXPECT_FALSE(QFile::exists(pdf)) << "cancelled: nothing printed";

    dialogs.answerPrinter(true);
    help.mnuFilePrintDoc->Click();
    ASSERT_TRUE(QFile::exists(pdf));
    QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Sunday")));
    EXPECT_TRUE(text.contains(QStringLiteral("complete documentation")));
    // The print queue shows the job by the window's caption.
    EXPECT_FALSE(help.windowTitle().isEmpty());
    // Compared only after the caption is known not to be empty; two empty strings would match and
    // prove nothing.
    EXPECT_EQ(test::PdfTitle(pdf).toStdString(), help.windowTitle().toStdString());
    // Removed so that the text read after the next job cannot come from this one.
    QFile::remove(pdf);

    const int at = static_cast<int>(whole.indexOf(QStringLiteral("Sunday")));
    help.rtbHelp->setSelStart(at);
    // Six characters, the length of "Sunday", counted from its first occurrence in the plain text.
    help.rtbHelp->setSelLength(6);
    dialogs.answerPrinter(true);
    help.mnuFilePrintDoc->Click();
    // The page number the box prints under the text is not part of the selection.
    text = PdfText(pdf).remove(QRegularExpression(QStringLiteral("\\d+"))).simplified();
    // Equality, not contains: a single further word from the document means that more than the
    // selection was printed.
    EXPECT_EQ(text, QStringLiteral("Sunday"));

    // One entry for each of the three dialogs, the cancelled one included. The first two were
    // opened with nothing selected and have the same flags; the third, with a selection, is one
    // higher.
    EXPECT_EQ(dialogs.printerFlags, (std::vector<std::int32_t>{264, 264, 265}));
    help.Unload();
}

TEST_F(WindowsTest, HelpWindowsShowTheirTextAndClose) {
    // The window lives on the stack, so closing it does not end the object and IsLoaded can still
    // be asked afterwards.
    frmHelpGeneral help;
    help.Show(vbModeless);
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Help"));
    EXPECT_TRUE(help.rtbHelp->isReadOnly());
    EXPECT_TRUE(tempFiles().isEmpty());
    QTest::keyClick(&help, Qt::Key_Return); // Exit is the default button
    EXPECT_FALSE(help.IsLoaded());

    frmHelpConfiguration config;
    config.Show(vbModeless);
    EXPECT_EQ(config.windowTitle(), QStringLiteral("Configuration Help"));
    EXPECT_EQ(config.Label1->Caption(),
              QStringLiteral("Please refer to the on-line documentation for help configuring Vorlix."));
    config.mnuFileExit->Click();
    EXPECT_FALSE(config.IsLoaded());
}

TEST_F(WindowsTest, HelpAboutOpensTheAboutWindowOnTop) {
    // Two windows nest here. The inner callback has to be registered before the menu click,
    // because the click returns only when the About window has been closed. The outer window then
    // closes itself, which lets the show procedure below return.
    WhenShown(QStringLiteral("frmHelpConfiguration"), [](Form& f) {
        WhenShown(QStringLiteral("frmAbout"), [](Form& a) { static_cast<frmAbout&>(a).cmdOK->click(); });
        static_cast<frmHelpConfiguration&>(f).mnuHelpAbout->Click();
        EXPECT_EQ(Form::FindForm(QStringLiteral("frmAbout")), nullptr);
        static_cast<frmHelpConfiguration&>(f).cmdExit->click();
    });
    ShowFrmHelpConfiguration();
    Flush();
    EXPECT_TRUE(Form::Forms().empty());
}

// Each window opens where the same window was last closed.
TEST_F(WindowsTest, WindowsReopenWhereTheyWereClosed) {
    // The first member must be the form's own name, since WhenShown uses it to pick the window the
    // callback gets.
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"frmAbout", ShowFrmAbout},
        {"frmHelpGeneral", ShowFrmHelpGeneral},
        {"frmHelpConfiguration", ShowFrmHelpConfiguration},
        {"frmLogFilePath", ShowFrmLogFilePath}};
    for (const auto& [name, show] : windows) {
        SCOPED_TRACE(name);
        WhenShown(QString::fromLatin1(name), [](Form& f) {
            f.setLeft(1500);
            f.setTop(1200);
            f.Unload();
        });
        show();
        Flush();
        // If the second callback never runs, both stay at -1 and the comparisons fail.
        double left = -1, top = -1;
        WhenShown(QString::fromLatin1(name), [&](Form& f) {
            left = f.Left();
            top = f.Top();
            f.Unload();
        });
        show();
        Flush();
        EXPECT_EQ(left, 1500);
        EXPECT_EQ(top, 1200);
    }
}

// ---- splash ---------------------------------------------------------------------------------------

TEST_F(WindowsTest, SplashShowsProductVersionPlatformAndTheLifeSupportWarning) {
    frmSplash splash;
    splash.Show(vbModeless);
    EXPECT_EQ(splash.windowTitle(), QString());
    EXPECT_EQ(splash.lblCompanyProduct->Caption(), AppCompanyName);
    EXPECT_EQ(splash.lblProductName->Caption(), QStringLiteral("Vorlix"));
    EXPECT_EQ(splash.lblPlatform->Caption(), QStringLiteral("Windows 95 and 98"));
    EXPECT_EQ(splash.lblVersion->Caption(), AppVersionText());
    // The caption is one string whose runs of 24 and 9 spaces place the words, so the number of
    // spaces is part of what is checked.
    EXPECT_EQ(splash.lblWarning->Caption(), QString(24, QLatin1Char(' ')) + QStringLiteral("Warning...") +
                                                QString(9, QLatin1Char(' ')) +
                                                QStringLiteral("NOT FOR LIFE SUPPORT SYSTEMS"));
    EXPECT_TRUE(splash.imgLogo->HasPicture());
    // Right-aligned labels keep their right edges where they were laid out.
    EXPECT_NEAR(splash.lblPlatform->Left() + splash.lblPlatform->Width(), 5580 + 1275, 15);
    // 5970 + 885 and 5580 + 1275 are both 6855, so the two labels share one right edge. Testing
    // left plus width lets a label grow or shrink with its text as long as that edge stays within
    // 15 units.
    EXPECT_NEAR(splash.lblVersion->Left() + splash.lblVersion->Width(), 5970 + 885, 15);
    splash.Unload();
}

TEST_F(WindowsTest, SplashClosesOnAClickAnywhereOrACharacterKey) {
    // Enter counts as a character key, while Shift and the arrows yield no character and must
    // leave the window open. The mouse rows click the window and several controls on it, since a
    // child control could keep the click to itself.
    const struct {
        const char* name;
        std::function<void(frmSplash&)> act;
        bool closes;
    } cases[] = {
        {"click on the window",
         [](frmSplash& s) { QTest::mouseClick(s.client(), Qt::LeftButton, {}, QPoint(3, 3)); }, true},
        {"click on the frame",
         [](frmSplash& s) { QTest::mouseClick(s.Frame1, Qt::LeftButton, {}, QPoint(5, 5)); }, true},
        {"click on the logo", [](frmSplash& s) { QTest::mouseClick(s.imgLogo, Qt::LeftButton); }, true},
        {"click on the warning", [](frmSplash& s) { QTest::mouseClick(s.lblWarning, Qt::LeftButton); }, true},
        {"a letter", [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_A); }, true},
        {"Enter", [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_Return); }, true},
        {"Shift alone", [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_Shift); }, false},
        {"an arrow", [](frmSplash& s) { QTest::keyClick(&s, Qt::Key_Left); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new frmSplash;
        s->Show(vbModeless);
        c.act(*s);
        // Asked before Flush, while the object can still be read through s. Windows that rightly
        // stayed open are unloaded next, so that no row leaves one to the following row.
        EXPECT_EQ(s->IsLoaded(), !c.closes);
        if (s->IsLoaded()) s->Unload();
        Flush();
    }
}

TEST_F(WindowsTest, SplashFromTheMenuWaitsForAClick) {
    bool shown = false;
    WhenShown(QStringLiteral("frmSplash"), [&](Form& f) {
        shown = true;
        // Opened from the menu the splash is modal, so ShowFrmSplash returns only after the click
        // below has closed it.
        EXPECT_TRUE(f.isModal());
        QTest::mouseClick(static_cast<frmSplash&>(f).lblProductName, Qt::LeftButton);
    });
    ShowFrmSplash();
    EXPECT_TRUE(shown);
    Flush();
    EXPECT_TRUE(Form::Forms().empty());
}

// ---- log folder -----------------------------------------------------------------------------------

class LogFolderTest : public WindowsTest {
protected:
    void SetUp() override {
        QDir(prefix.driveC()).mkpath(QStringLiteral("Logs/Daily"));
        // Puts the program on drive c:, which is where the lists are expected to go when the
        // stored folder or its drive is missing.
        sys::setModuleFileNameOverride(QStringLiteral("c:\\Program Files\\Vorlix\\Vorlix.exe"));
        QDir(prefix.driveC()).mkpath(QStringLiteral("Program Files/Vorlix"));
    }
    // Opens the window, runs act on it and returns what LogFilePath is afterwards.
    QString Run(const QString& start, const std::function<void(frmLogFilePath&)>& act) {
        // The path is set before the window opens, as the window starts from it. act must finish
        // by clicking Select or Cancel, or the show procedure does not return.
        ConfigRecord.LogFilePath = start;
        WhenShown(QStringLiteral("frmLogFilePath"), [&](Form& f) { act(static_cast<frmLogFilePath&>(f)); });
        ShowFrmLogFilePath();
        Flush();
        return ConfigRecord.LogFilePath;
    }
};

TEST_F(LogFolderTest, SelectStoresTheFolderWithOneTrailingBackslash) {
    const struct {
        const char* start;
        const char* pick; // folder chosen in the list, or none
        const char* stored;
    } cases[] = {{"c:\\logs\\", nullptr, "c:\\Logs\\"},
                 {"c:\\logs\\", "c:\\", "c:\\"},
                 {"c:\\", "c:\\logs\\daily", "c:\\Logs\\Daily\\"},
                 {"", nullptr, "c:\\"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pick ? c.pick : c.start);
        QString shown;
        const QString stored = Run(QString::fromLatin1(c.start), [&](frmLogFilePath& w) {
            if (c.pick) w.Dir1->setPath(QString::fromLatin1(c.pick));
            // Read before the click, while the window is still open.
            shown = w.Text1->Text();
            w.cmdSelect->click();
        });
        EXPECT_EQ(stored, QString::fromLatin1(c.stored));
        EXPECT_EQ(shown + (shown.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")), stored)
            << "the text box shows the folder";
    }
}

TEST_F(LogFolderTest, CancelKeepsTheFolderButAMissingOneIsClearedAndTheListsGoToTheProgramsDrive) {
    QString dir, drive;
    // Notes what both lists show before cancelling, for the checks that follow each of the three
    // runs.
    const auto cancel = [&](frmLogFilePath& w) {
        dir = w.Dir1->Path();
        drive = w.Drive1->Drive();
        w.cmdCancel->click();
    };
    // Cancel gives back the very text that was set, in lower case, although the folder list beside
    // it shows the spelling on disk.
    EXPECT_EQ(Run(QStringLiteral("c:\\logs\\"), cancel), QStringLiteral("c:\\logs\\"));
    EXPECT_EQ(dir, QStringLiteral("c:\\Logs"));

    // The folder does not exist, so the setting comes back empty even though the window was
    // cancelled.
    EXPECT_EQ(Run(QStringLiteral("c:\\gone\\"), cancel), QString());
    EXPECT_EQ(drive, QStringLiteral("c:"));
    EXPECT_EQ(dir, QStringLiteral("c:\\")) << "the current folder of the program's drive";

    EXPECT_EQ(Run(QStringLiteral("q:\\logs\\"), cancel), QString()) << "a drive that is not there";
    EXPECT_EQ(dir, QStringLiteral("c:\\"));
}

TEST_F(LogFolderTest, ChoosingADriveMovesTheFolderListToItsCurrentFolder) {
    const QString stored = Run(QStringLiteral("c:\\logs\\"), [](frmLogFilePath& w) {
        // Needs a drive z: in the list; findText returns -1 when there is none.
        w.Drive1->setCurrentIndex(w.Drive1->findText(QStringLiteral("z:")));
        EXPECT_EQ(w.Dir1->Path(), DriveCurrentFolder(QLatin1Char('z')));
        EXPECT_EQ(w.Text1->Text(), w.Dir1->Path());
        w.cmdSelect->click();
    });
    // Only the drive and the closing backslash are fixed here, because the folder between them is
    // whatever DriveCurrentFolder gives for z:.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("z:\\")));
    EXPECT_TRUE(stored.endsWith(QLatin1Char('\\')));
}

// ---- stored positions ----------------------------------------------------------------------------

namespace {

// A window's stored position as the next start reads it: from the hive file on disk.
QString StoredPositionOnDisk(const ScratchPrefix& prefix, const QString& name) {
    const QString hive = prefix.readFile(prefix.path() + QStringLiteral("/system.reg"));
    // MultilineOption lets ^ match at every line of the hive, and the first line with this name is
    // taken, whatever key it is under. The name goes into the pattern unescaped, so it must hold
    // no special characters. Without a match the result is empty.
    const QRegularExpression line(QStringLiteral("^\"") + name + QStringLiteral("\"=\"([^\"]*)\""),
                                  QRegularExpression::MultilineOption);
    return line.match(hive).captured(1);
}

void LetEventsRun() {
    for (int i = 0; i < 3; ++i) {
        // Deferred deletes are sent explicitly because processEvents alone does not deliver them
        // outside a running event loop. Several rounds are made since handling one event can post
        // another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// One plain function for each window type, so that all fit the same table. The window is created
// on the heap and not deleted here; f must not be used after the final LetEventsRun, which may
// carry out its deferred deletion.
template <typename W> void OpenAndClose() {
    auto* f = new W();
    f->Show(vbModeless);
    // Lets the events posted by showing the window arrive before it is closed and its place is
    // stored.
    LetEventsRun();
    ASSERT_TRUE(f->isVisible());
    ASSERT_TRUE(f->Unload(vbFormCode));
    LetEventsRun();
}

} // namespace

// Left, Top, Width and Height are the outer frame's, when saved and when restored: a window
// opened and closed again and again without being moved keeps what is stored, whether the
// stored value came from its default or from an earlier close, and whatever its border.
TEST_F(WindowsTest, WindowsOpenedAndClosedWithoutMovingKeepTheirStoredPlace) {
    sys::setModuleFileNameOverride(QStringLiteral("c:\\Program Files\\Vorlix\\Vorlix.exe"));
    QDir(prefix.driveC()).mkpath(QStringLiteral("Program Files/Vorlix"));
    StoreConfiguration();
    const QString log = QStringLiteral("c:\\Vorlix_2026_12_18.Log");
    prefix.writeFile(winpath::toHost(log), "08:00:00 <1 - - - - - - ->R><I<- - - - - - - ->I \r\n");
    const std::pair<const char*, std::function<void()>> windows[] = {
        {"frmTime", OpenAndClose<frmTime>},
        {"frmHelpGeneral", OpenAndClose<frmHelpGeneral>},
        {"frmHelpConfiguration", OpenAndClose<frmHelpConfiguration>},
        {"frmAbout", OpenAndClose<frmAbout>},
        {"frmLogFilePath", OpenAndClose<frmLogFilePath>},
        {"frmLogFileDelete", OpenAndClose<frmLogFileDelete>},
        {"frmLogFileViewer",
         [&] {
             // Given anew at each opening, as the table's function runs four times and the viewer
             // needs a file to open each time.
             dialogs.answerFile(log);
             OpenAndClose<frmLogFileViewer>();
         }},
        {"frmConfiguration", OpenAndClose<frmConfiguration>},
        {"frmConfigBoards", OpenAndClose<frmConfigBoards>},
        {"frmConfigColors", OpenAndClose<frmConfigColors>},
        {"frmRelay", OpenAndClose<frmRelay>},
        {"frmSplash", OpenAndClose<frmSplash>},
    };
    for (const auto& [name, openAndClose] : windows) {
        SCOPED_TRACE(name);
        openAndClose();
        const QString first = StoredPositionOnDisk(prefix, QString::fromLatin1(name));
        // Four parts: Left, Top, Width and Height. A position that was never stored reads as an
        // empty string, which splits into one part and stops the test here.
        ASSERT_EQ(first.split(QLatin1Char(',')).size(), 4) << first.toStdString();
        for (int round = 2; round <= 4; ++round) {
            openAndClose();
            // Compared as text with the first close, so even the smallest drift counts. If a title
            // bar were included on saving but not on restoring, the window would move by its
            // height in every round.
            EXPECT_EQ(StoredPositionOnDisk(prefix, QString::fromLatin1(name)), first) << "round " << round;
        }
    }
}
