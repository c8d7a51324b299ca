// SPDX-License-Identifier: MIT
#include "frmHelpGeneral.h"

#include "app/clsLoadCustomResource.h"
#include "app/formpositions.h"
#include "formkeys.h"
#include "modShowSubForms.h"
#include "platform/commondialog.h"
#include "platform/winpath.h"
#include "resources/icons.h"

#include <QFile>
#include <QMenuBar>
#include <QPrinter>

namespace vx {

namespace {

// Provides two help windows: one loads a rich text document from the program's resources and can
// print it, the other shows a single fixed sentence. Each constructor builds the menus and
// controls, Form_Load sets the icon and restores the window position, and Form_Unload stores that
// position again. The Exit button and the Exit menu item share one route, Unload.
void SetIcon(Form& f, int id) {
    const QIcon icon = LoadResIcon(id);
    if (!icon.isNull()) f.setWindowIcon(icon);
}

// The menu owns the action, while the caller owns the returned wrapper and must keep it to assign
// its Click.
std::unique_ptr<MenuItem> AddItem(QMenu* menu, const QString& name, const QString& caption) {
    // The item runs its Click when its action is triggered; nothing else connects it.
    return std::make_unique<MenuItem>(menu->addAction(caption), name);
}

// The 375 twip button leaves 112.5 twips free above and below it in this band.
constexpr double kButtonBand = 600; // twips below the help text for the Exit button

} // namespace

// ---- frmHelpGeneral ------------------------------------------------------------------------

frmHelpGeneral::frmHelpGeneral() : Form(QStringLiteral("frmHelpGeneral")) {
    setWindowTitle(QStringLiteral("Help"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFilePrintDoc = AddItem(file, QStringLiteral("mnuFilePrintDoc"), QStringLiteral("Print This Help"));
    file->addSeparator()->setObjectName(QStringLiteral("mnuFileSep1"));
    mnuFileExit = AddItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("Exit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = AddItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("About"));

    // Form_Resize uses the text box and the button without a null check, so both must exist before
    // a resize can reach it.
    rtbHelp = new RichTextBox(client());
    rtbHelp->setObjectName(QStringLiteral("rtbHelp"));
    cmdExit = new CommandButton(client(), QStringLiteral("Exit"));
    cmdExit->setName(QStringLiteral("cmdExit"));
    cmdExit->setDefault(true);
    cmdExit->setCancel(true);
    setClientSizeTwips(10200, 7635);

    connect(cmdExit, &QPushButton::clicked, this, [this] { Unload(); });
    mnuFileExit->Click = [this] { Unload(); };
    mnuFilePrintDoc->Click = [this] { mnuFilePrintDoc_Click(); };
    mnuHelpAbout->Click = [] { ShowFrmAbout(); };
}

frmHelpGeneral::~frmHelpGeneral() = default;

void frmHelpGeneral::Form_Load() {
    SetIcon(*this, resid::IconHelpGeneral);
    // Yields the path of a file holding the document. An empty path skips both loading and
    // deletion, and the window then opens without help text.
    const QString file = clsLoadCustomResource().LoadRTFResource(resid::DocHelp, QStringLiteral("rtfHelp"));
    if (!file.isEmpty()) rtbHelp->LoadFile(file, true);
    rtbHelp->setReadOnly(true);
    // The file is needed only until LoadFile has read it, so the deletion must stay after that
    // call. QFile needs the path in the host's form.
    if (!file.isEmpty()) QFile::remove(winpath::toHost(file));
    Form_Resize();
    FormPositionRestore(*this);
}

void frmHelpGeneral::Form_Resize() {
    // The help text fills the window above the Exit button, which stays centred below it.
    const double w = ScaleWidth(), h = ScaleHeight();
    // With the initial height of 7635 the text gets 7035 twips and the button's top lies at
    // 7147.5. Below 600 the text height stays at 0 instead of going negative.
    const double textH = std::max(0.0, h - kButtonBand);
    // Qt's setGeometry takes pixels, hence the conversion; Move below is given twips.
    rtbHelp->setGeometry(0, 0, TwipsToPixelsX(w), TwipsToPixelsY(textH));
    // In a window narrower than the button, the left edge is held at 0 so that its start stays
    // visible.
    cmdExit->Move(std::max(0.0, (w - 1215) / 2), textH + (kButtonBand - 375) / 2, 1215, 375);
}

// The cancel argument is left unnamed and untouched, so this handler never stops the window from
// closing.
void frmHelpGeneral::Form_Unload(bool&) {
    FormPositionSave(*this);
}

// Exit serves as both the default and the cancel button. Keys that the helper doesn't handle go on
// to the base class.
void frmHelpGeneral::keyPressEvent(QKeyEvent* e) {
    if (!PressDefaultOrCancel(e, cmdExit, cmdExit)) Form::keyPressEvent(e);
}

void frmHelpGeneral::mnuFilePrintDoc_Click() {
    // The flags are distinct bits, each added at most once, so addition gives the same result as a
    // bitwise OR. Page numbers are disabled in the dialog, and its selection choice is added only
    // when text is selected.
    std::int32_t flags = cdlPDReturnDC + cdlPDNoPageNums;
    if (rtbHelp->SelLength() != 0) flags += cdlPDSelection;
    QPrinter printer;
    // The print queue shows the job by the window's caption.
    printer.setDocName(windowTitle());
    // A false result ends the procedure before anything is sent to the printer.
    if (!ShowPrinter(printer, flags, this)) return;
    // What is printed follows the selection, whatever range the dialog was left at.
    rtbHelp->SelPrint(printer);
}

// ---- frmHelpConfiguration ------------------------------------------------------------------

frmHelpConfiguration::frmHelpConfiguration() : Form(QStringLiteral("frmHelpConfiguration")) {
    setWindowTitle(QStringLiteral("Configuration Help"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mnuFileExit = AddItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("Exit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = AddItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("About"));

    Label1 = new Label(
        client(), QStringLiteral("Please refer to the on-line documentation for help configuring Vorlix."));
    Label1->setName(QStringLiteral("Label1"));
    Label1->Move(240, 360, 6840, 495);
    Label1->setWordWrap(true);
    cmdExit = new CommandButton(client(), QStringLiteral("Exit"));
    cmdExit->setName(QStringLiteral("cmdExit"));
    // The button has a fixed place, as this window has a fixed border and its class defines no
    // resize handler here.
    cmdExit->Move(3060, 1260, 1215, 375);
    setBorderStyle(vbFixedDouble);
    setClientSizeTwips(7320, 2010);

    connect(cmdExit, &QPushButton::clicked, this, [this] { Unload(); });
    mnuFileExit->Click = [this] { Unload(); };
    mnuHelpAbout->Click = [] { ShowFrmAbout(); };
}

frmHelpConfiguration::~frmHelpConfiguration() = default;

void frmHelpConfiguration::Form_Load() {
    SetIcon(*this, resid::IconHelpConfiguration);
    FormPositionRestore(*this);
}

void frmHelpConfiguration::Form_Unload(bool&) {
    FormPositionSave(*this);
}

} // namespace vx
