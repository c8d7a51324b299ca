// SPDX-License-Identifier: MIT
#include "frmLogFileViewer.h"

#include "app/clsPrintScreenOrForm.h"
#include "app/formpositions.h"
#include "app/modRelayStructures.h"
#include "modShowSubForms.h"
#include "modStartup.h"
#include "platform/commondialog.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "resources/icons.h"

#include "platform/codepage.h"
#include "platform/journal.h"
#include "platform/winpath.h"

#include <QFile>
#include <QMenuBar>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

std::unique_ptr<MenuItem> Wire(QAction* action, const QString& name) {
    // The item runs its Click when its action is triggered; nothing else connects it.
    return std::make_unique<MenuItem>(action, name);
}

constexpr double kMargin = 150; // the text box stays this much narrower and lower than the window
constexpr int kCloseAfterMs = 500;

} // namespace

frmLogFileViewer::frmLogFileViewer() : Form(QStringLiteral("frmLogFileViewer")) {
    if (sys::HasPendingInput()) sys::DoEvents();
    setWindowTitle(QStringLiteral("Log File Viewer"));

    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = Wire(file->addAction(QStringLiteral("Open")), QStringLiteral("mnuFileOpen"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFilePrintForm =
        Wire(file->addAction(QStringLiteral("Print Window")), QStringLiteral("mnuFilePrintForm"));
    mnuFilePrintScreen =
        Wire(file->addAction(QStringLiteral("Print Screen")), QStringLiteral("mnuFilePrintScreen"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep2"));
    mnuFilePrint = Wire(file->addAction(QStringLiteral("Print Log")), QStringLiteral("mnuFilePrint"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep3"));
    mnuFileExit = Wire(file->addAction(QStringLiteral("Exit")), QStringLiteral("mnuFileExit"));
    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    mnuEditFont = Wire(edit->addAction(QStringLiteral("Font")), QStringLiteral("mnuEditFont"));
    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpHelp = Wire(help->addAction(QStringLiteral("Help (Viewer)")), QStringLiteral("mnuHelpHelp"));
    mnuHelpAbout = Wire(help->addAction(QStringLiteral("About")), QStringLiteral("mnuHelpAbout"));
    mnuBlank1 = Wire(bar->addAction(QString()), QStringLiteral("mnuBlank1"));
    mnuBlank2 = Wire(bar->addAction(QString()), QStringLiteral("mnuBlank2"));
    mnuEXIT = Wire(bar->addAction(QStringLiteral("&EXIT")), QStringLiteral("mnuEXIT"));

    rtbViewLogs = new PlainTextBox(client());
    rtbViewLogs->setObjectName(QStringLiteral("rtbViewLogs"));
    rtbViewLogs->setGeometry(TwipsToPixelsX(60), TwipsToPixelsY(60), TwipsToPixelsX(11430 - kMargin),
                             TwipsToPixelsY(1950 - kMargin));
    Timer1 = new Timer(this, kCloseAfterMs);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    setClientSizeTwips(11430, 1950);

    mnuFileOpen->Click = [this] { mnuFileOpen_Click(); };
    mnuFilePrintForm->Click = [this] { mnuFilePrintForm_Click(); };
    mnuFilePrintScreen->Click = [this] { mnuFilePrintScreen_Click(); };
    mnuFilePrint->Click = [this] { mnuFilePrint_Click(); };
    mnuFileExit->Click = [this] { Unload(); };
    mnuEXIT->Click = [this] { Unload(); };
    mnuEditFont->Click = [this] { mnuEditFont_Click(); };
    mnuHelpHelp->Click = [this] { mnuHelpHelp_Click(); };
    mnuHelpAbout->Click = [] { ShowFrmAbout(); };
    Timer1->Tick = [this] { Timer1_Timer(); };

    // Each step of a large file runs when the event loop is idle, so the main window's tick and
    // the user's input run between two steps.
    loadTimer_ = new QTimer(this);
    loadTimer_->setInterval(0);
    connect(loadTimer_, &QTimer::timeout, this, [this] {
        if (!LoadStep()) StopLoading();
    });
}

frmLogFileViewer::~frmLogFileViewer() {
    StopLoading();
}

bool frmLogFileViewer::StartLoading(const QString& hostPath) {
    StopLoading();
    // Opened without blocking, so a FIFO without a writer cannot hang the program, and taken
    // only when it is a regular file (a device or FIFO never ends).
    const int fd =
        ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno ? errno : EINVAL;
        ::close(fd);
        errno = err;
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    loadFd_ = fd;
    loadPath_ = hostPath;
    pendingCr_ = false;
    linesInBlock_ = 0;
    // The text is shown read-only: no undo history (it would hold a second copy of it).
    QTextDocument* doc = rtbViewLogs->document();
    doc->setUndoRedoEnabled(false);
    rtbViewLogs->clear();
    return true;
}

bool frmLogFileViewer::LoadStep() {
    if (loadFd_ < 0) return false;
    QByteArray bytes(kLoadStep, Qt::Uninitialized);
    qint64 got = 0;
    while (got < kLoadStep) {
        const ssize_t n = ::read(loadFd_, bytes.data() + got, static_cast<size_t>(kLoadStep - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // No box from here (a step runs from a timer): the text shows what was read.
            Journal(QStringLiteral("log viewer: %1: %2")
                        .arg(loadPath_, QString::fromLocal8Bit(std::strerror(errno))));
            got = -1;
            break;
        }
        if (n == 0) break;
        got += n;
    }
    if (got <= 0) return false;
    bytes.truncate(got);
    // Line ends as the text box keeps them: CR LF and LF end a line.
    QString text = fromAnsi(bytes);
    bytes = QByteArray();
    if (pendingCr_ && !text.startsWith(QLatin1Char('\n'))) text.prepend(QLatin1Char('\r'));
    pendingCr_ = text.endsWith(QLatin1Char('\r'));
    if (pendingCr_) text.chop(1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (kLinesPerBlock > 1) {
        for (QChar& c : text) {
            if (c != QLatin1Char('\n')) continue;
            if (++linesInBlock_ < kLinesPerBlock)
                c = QChar::LineSeparator;
            else
                linesInBlock_ = 0;
        }
    }
    QTextCursor end(rtbViewLogs->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    return got == kLoadStep;
}

void frmLogFileViewer::StopLoading() {
    if (loadTimer_) loadTimer_->stop();
    if (loadFd_ < 0) return;
    ::close(loadFd_);
    loadFd_ = -1;
    if (pendingCr_) {
        QTextCursor end(rtbViewLogs->document());
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("\r"));
        pendingCr_ = false;
    }
}

void frmLogFileViewer::FinishLoading() {
    while (LoadStep()) {
    }
    StopLoading();
}

void frmLogFileViewer::Form_Load() {
    const QIcon icon = LoadResIcon(resid::IconLogFileViewer);
    if (!icon.isNull()) setWindowIcon(icon);
    rtbViewLogs->setReadOnly(true);
    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter); // where no Courier is installed, another fixed-pitch font
    rtbViewLogs->setFont(font);
    if (OpenLogFile()) {
        rtbViewLogs->update();
        FormPositionRestore(*this);
    } else {
        // Nothing to show: the window closes by itself a moment after it has appeared.
        Timer1->setInterval(kCloseAfterMs);
        Timer1->setEnabled(true);
    }
}

void frmLogFileViewer::Form_Resize() {
    if (WindowState() == vbMinimized) return;
    const double w = ScaleWidth() - kMargin;
    const double h = ScaleHeight() - kMargin;
    if (w <= 0 || h <= 0) return;
    rtbViewLogs->resize(TwipsToPixelsX(w), TwipsToPixelsY(h));
}

void frmLogFileViewer::Form_Unload(bool&) {
    StopLoading();
    Timer1->setEnabled(false);
    FormPositionSave(*this);
}

bool frmLogFileViewer::OpenLogFile() {
    FileDialogRequest r;
    r.initDir = ConfigRecord.LogFilePath;
    r.fileName = ConfigRecord.LogFilePath + ConfigRecord.LogFileName;
    r.title = QStringLiteral("Select LogFile");
    r.filter = QStringLiteral("Log File (*.log)|*.log|") + QStringLiteral("Text File (*.txt)|*.txt|") +
               QStringLiteral("All File (*.*)|*.*");
    r.flags = cdlOFNFileMustExist + 1; // and the read-only box ticked, which nothing reads back
    r.owner = this;
    std::optional<QString> chosen;
    try {
        chosen = ShowOpen(r);
    } catch (...) {
        ShowErrorDetails();
        return false;
    }
    if (!chosen) return false; // cancelled: nothing to say

    setWindowTitle(*chosen);
    if (!StartLoading(winpath::toHost(*chosen))) {
        // Whatever the cause (missing, not a regular file, refused), the same box; the text box
        // keeps what it showed.
        MsgBox(QStringLiteral("Sorry,") + vbCrLf +
                   QStringLiteral("    Required Microsoft Runtime is Missing") + vbCrLf +
                   QStringLiteral("     (The Scripting Runtime comes with IE4 and above)"),
               vbOKOnly, QStringLiteral("MS Scripting Runtime Not Installed"));
        return false;
    }
    // The first step at once (a small log is then shown whole); the rest between ticks.
    if (LoadStep())
        loadTimer_->start();
    else
        StopLoading();
    rtbViewLogs->moveCursor(QTextCursor::Start);
    return true;
}

void frmLogFileViewer::mnuFileOpen_Click() {
    OpenLogFile();
}

void frmLogFileViewer::mnuFilePrintForm_Click() {
    clsPrintScreenOrForm().mPrintForm(*this);
}

void frmLogFileViewer::mnuFilePrintScreen_Click() {
    clsPrintScreenOrForm().mPrintScreen(*this);
}

void frmLogFileViewer::mnuFilePrint_Click() {
    std::int32_t flags = cdlPDReturnDC + cdlPDNoPageNums;
    if (rtbViewLogs->SelLength() != 0) flags += cdlPDSelection;
    QPrinter printer;
    // The print queue shows the job by the window's caption.
    printer.setDocName(windowTitle());
    if (!ShowPrinter(printer, flags, this)) return;
    // What is printed follows the selection, whatever range the dialog was left at.
    rtbViewLogs->SelPrint(printer);
}

void frmLogFileViewer::mnuEditFont_Click() {
    FontDialogRequest r;
    r.title = QStringLiteral("Select Font");
    r.flags = cdlCFScreenFonts + cdlCFHelpButton + cdlCFFixedPitchOnly;
    r.owner = this;
    std::optional<FontChoice> choice;
    try {
        choice = ShowFont(r);
    } catch (...) {
        return; // as a cancel: nothing changes
    }
    if (!choice) return;
    QFont font = rtbViewLogs->font();
    if (!choice->name.isEmpty()) font.setFamily(choice->name);
    if (choice->size > 0) font.setPointSizeF(choice->size);
    font.setBold(choice->bold);
    font.setItalic(choice->italic);
    font.setStrikeOut(choice->strikethru);
    font.setUnderline(choice->underline);
    rtbViewLogs->setFont(font);
    update();
}

void frmLogFileViewer::mnuHelpHelp_Click() {
    MsgBox(QStringLiteral("To Do"), vbOKOnly);
}

void frmLogFileViewer::Timer1_Timer() {
    Timer1->setEnabled(false);
    Unload();
}

} // namespace vx
