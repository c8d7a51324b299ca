#include "frmRelay.h"

#include "app/clsResizeFormCntls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace vx {

namespace {

frmRelay* theMainWindow = nullptr;

// Design colours of the groups; the run-time colours come from the configuration record.
constexpr std::int32_t DesignSilver = 0xC0C0C0;
constexpr std::int32_t DesignYellow = 0xFFFF;

// Left edges of the six start/end columns of a group, in twips.
constexpr std::array<int, PairsPerRelay> PairColumnLeft = {2310, 2955, 3600, 4245, 4890, 5550};

constexpr double GroupWidth = 7575;
constexpr double GroupHeight = 615;

} // namespace

frmRelay* frmRelay::Instance() {
    return theMainWindow;
}

frmRelay::frmRelay(QWidget* parent) : Form(QStringLiteral("frmRelay"), parent) {
    theMainWindow = this;
    data.view = this;
    tmrCheckTime = new Timer(this, 900);
    tmrCheckTime->setObjectName(QStringLiteral("tmrCheckTime"));
    tmrCheckTime->Tick = [this] { tmrCheckTime_Timer(); };
    BuildRelayGroups();
    StatusBar1 = new StatusBar(this, 5);
    StatusBar1->setName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    controls_.push_back(StatusBar1);
    BuildMenus();
    WireEntryHandlers();
}

frmRelay::~frmRelay() {
    if (theMainWindow == this) theMainWindow = nullptr;
    // The engine must not write into controls that are gone.
    data.view = &RelayData::noView;
}

template <class T> T* frmRelay::addControl(T* c, const QString& name, int index) {
    c->setName(name, index);
    controls_.push_back(c);
    return c;
}

void frmRelay::BuildRelayGroups() {
    QWidget* area = client();
    for (int r = 0; r < RelaySlotCount; ++r) {
        Frame* fra = addControl(new Frame(area), QStringLiteral("fraRelayGroup"), r);
        fra->Move(50, 50 + r * GroupHeight, GroupWidth, GroupHeight);
        fraRelayGroup[r] = fra;

        auto textBox = [&](const QString& name, int index, double l, double t, double w, double h,
                           std::int32_t back) {
            TextBox* b = addControl(new TextBox(fra), name, index);
            b->Move(l, t, w, h);
            b->setBackColor(back);
            return b;
        };
        auto label = [&](const QString& name, const QString& caption, double l, double t, double w,
                         double h) {
            Label* lb = addControl(new Label(fra, caption), name, r);
            lb->Move(l, t, w, h);
            lb->setAlignment(Qt::AlignCenter);
            lb->setBackColor(DesignSilver);
            return lb;
        };

        txtDisplayName[r] = textBox(QStringLiteral("txtDisplayName"), r, 30, 15, 735, 270, DesignYellow);
        txtDaysOfWeek[r] = textBox(QStringLiteral("txtDaysOfWeek"), r, 30, 300, 735, 270, DesignSilver);
        txtDaysOfWeek[r]->setMaxLength(9);

        shpOnOffLight[r] = addControl(new Shape(fra), QStringLiteral("shpOnOffLight"), r);
        shpOnOffLight[r]->Move(810, 30, 285, 270);
        txtDayHrEvenOdd[r] = textBox(QStringLiteral("txtDayHrEvenOdd"), r, 810, 300, 285, 270, DesignSilver);
        txtDayHrEvenOdd[r]->setMaxLength(2);

        imgIDIcon[r] = addControl(new Image(fra), QStringLiteral("imgIDIcon"), r);
        imgIDIcon[r]->Move(1125, 45, 510, 510);

        lblManual[r] = label(QStringLiteral("lblManual"), QStringLiteral("Manual"), 1665, 30, 600, 270);
        lblInvert[r] = label(QStringLiteral("lblInvert"), QStringLiteral("Invert"), 1665, 315, 600, 270);

        for (int k = 0; k < PairsPerRelay; ++k) {
            const int t = r * PairsPerRelay + k;
            txtStartTime[t] =
                textBox(QStringLiteral("txtStartTime"), t, PairColumnLeft[k], 30, 600, 270, DesignSilver);
            txtEndTime[t] =
                textBox(QStringLiteral("txtEndTime"), t, PairColumnLeft[k], 315, 600, 270, DesignSilver);
        }

        lblTotalTime[r] = label(QStringLiteral("lblTotalTime"), QString(), 6240, 30, 720, 270);
        lblCounter[r] = label(QStringLiteral("lblCounter"), QStringLiteral("Counter"), 6240, 315, 720, 270);

        imgHardStop[r] = addControl(new Image(fra), QStringLiteral("imgHardStop"), r);
        imgHardStop[r]->Move(7020, 45, 480, 480);
    }
    // Tab order: group by group, name, days, code, then the pairs start before end.
    QWidget* prev = nullptr;
    for (int r = 0; r < RelaySlotCount; ++r) {
        std::vector<QWidget*> order = {txtDisplayName[r], txtDaysOfWeek[r], txtDayHrEvenOdd[r]};
        for (int k = 0; k < PairsPerRelay; ++k) {
            order.push_back(txtStartTime[r * PairsPerRelay + k]);
            order.push_back(txtEndTime[r * PairsPerRelay + k]);
        }
        for (QWidget* w : order) {
            if (prev) setTabOrder(prev, w);
            prev = w;
        }
    }
}

MenuItem* frmRelay::addItem(QAction* a, const QString& name, int index) {
    menuItems_.push_back(std::make_unique<MenuItem>(a, name, index));
    return menuItems_.back().get();
}

MenuItem* frmRelay::Menu(const QString& name, int index) const {
    for (const auto& m : menuItems_)
        if (m->Name() == name && m->Index() == index) return m.get();
    return nullptr;
}

void frmRelay::BuildMenus() {
    QMenuBar* bar = menuBar();
    auto topMenu = [&](const QString& caption, const QString& name, int index = -1) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(name);
        return std::pair<QMenu*, MenuItem*>(m, addItem(m->menuAction(), name, index));
    };
    auto item = [&](QMenu* m, const QString& caption, const QString& name, int index = -1) {
        return addItem(m->addAction(caption), name, index);
    };
    auto sep = [&](QMenu* m, const QString& name) { return addItem(m->addSeparator(), name); };
    auto sub = [&](QMenu* m, const QString& caption, const QString& name, int index = -1) {
        QMenu* s = m->addMenu(caption);
        s->setObjectName(name);
        return std::pair<QMenu*, MenuItem*>(s, addItem(s->menuAction(), name, index));
    };

    // File
    auto [file, fileItem] = topMenu(QStringLiteral("&File"), QStringLiteral("mnuFile"));
    mnuFile = fileItem;
    mnuFileNew = item(file, QStringLiteral("&New"), QStringLiteral("mnuFileNew"));
    mnuFileOpen = item(file, QStringLiteral("&Open"), QStringLiteral("mnuFileOpen"));
    sep(file, QStringLiteral("mnuFileSep1sepbar"));
    mnuFilePrintForm = item(file, QStringLiteral("Print Window"), QStringLiteral("mnuFilePrintForm"));
    mnuFilePrintScreen = item(file, QStringLiteral("Print Screen"), QStringLiteral("mnuFilePrintScreen"));
    sep(file, QStringLiteral("mnuFileSep2"));
    mnuFileSave = item(file, QStringLiteral("&Save"), QStringLiteral("mnuFileSave"));
    mnuFileSave->setEnabled(false);
    mnuFileSaveAs = item(file, QStringLiteral("Save &As..."), QStringLiteral("mnuFileSaveAs"));
    sep(file, QStringLiteral("mnuFileSep3"));
    mnuFileConfiguration =
        item(file, QStringLiteral("Configuration"), QStringLiteral("mnuFileConfiguration"));
    mnuFileConfigurationRemove =
        item(file, QStringLiteral("Configuration (Remove)"), QStringLiteral("mnuFileConfigurationRemove"));
    sep(file, QStringLiteral("mnuFileSep4"));
    // The recent-files entries are laid out but never shown.
    MenuItem* mruSep = sep(file, QStringLiteral("mnuFileSepMRU"));
    mruSep->setVisible(false);
    const std::array<QString, 6> mruCaptions = {QStringLiteral("MRU 0"), QStringLiteral("MRU 1"),
                                                QStringLiteral("MRU2"),  QStringLiteral("MRU3"),
                                                QStringLiteral("MRU 4"), QStringLiteral("MRU 5")};
    for (int i = 0; i < 6; ++i) {
        mnuMRUFiles[i] = item(file, mruCaptions[i], QStringLiteral("mnuMRUFiles"), i);
        mnuMRUFiles[i]->setVisible(false);
        mnuMRUFiles[i]->setEnabled(false);
    }
    mnuFileExit = item(file, QStringLiteral("E&xit"), QStringLiteral("mnuFileExit"));
    mnuFileExit->Click = [this] { frmRelay_mnuFileExit_Click(); };
    sep(file, QStringLiteral("mnuFileSep5"))->setVisible(false);

    auto [mfu, mfuItem] = topMenu(QString(), QStringLiteral("mnuFileMFU"), 0);
    (void)mfu;
    mnuFileMFU = mfuItem;
    mnuFileMFU->setVisible(false);
    mnuFileMFU->setEnabled(false);

    auto [edit, editItem] = topMenu(QStringLiteral("&Edit"), QStringLiteral("mnuEdit"));
    (void)edit;
    mnuEdit = editItem;
    mnuEdit->setVisible(false);
    mnuEdit->setEnabled(false);

    // Tool
    auto [tool, toolItem] = topMenu(QStringLiteral("&Tool"), QStringLiteral("mnuTool"));
    mnuTool = toolItem;
    mnuToolLogging = item(tool, QStringLiteral("Logging"), QStringLiteral("mnuToolLogging"));
    mnuToolLogFileView = item(tool, QStringLiteral("View Log File"), QStringLiteral("mnuToolLogFileView"));
    sep(tool, QStringLiteral("mnuToolSep1"));
    mnuToolRemoveLogFile =
        item(tool, QStringLiteral("Remove Log File(s)"), QStringLiteral("mnuToolRemoveLogFile"));
    mnuToolRemoveRestartFile =
        item(tool, QStringLiteral("Remove Restart File"), QStringLiteral("mnuToolRemoveRestartFile"));
    sep(tool, QStringLiteral("mnuToolSep2"));
    mnuToolSetRelays = item(tool, QStringLiteral("Set All Relays"), QStringLiteral("mnuToolSetRelays"));
    mnuToolSetRelaysDelay =
        item(tool, QStringLiteral("Set All Relays (w/Delay)"), QStringLiteral("mnuToolSetRelaysDelay"));
    mnuToolSetRelaysPause =
        item(tool, QStringLiteral("Set All Relays (w/Pause)"), QStringLiteral("mnuToolSetRelaysPause"));
    sep(tool, QStringLiteral("mnuToolSep3"));
    mnuToolResetRelays = item(tool, QStringLiteral("Reset All Relays"), QStringLiteral("mnuToolResetRelays"));
    mnuToolResetRelaysDelay =
        item(tool, QStringLiteral("Reset All Relays (w/Delay)"), QStringLiteral("mnuToolResetRelaysDelay"));
    mnuToolResetRelaysPause =
        item(tool, QStringLiteral("Reset All Relays (w/Pause)"), QStringLiteral("mnuToolResetRelaysPause"));
    sep(tool, QStringLiteral("mnuToolSep4"));
    mnuToolZeroCounters =
        item(tool, QStringLiteral("Reset All Counters"), QStringLiteral("mnuToolZeroCounters"));
    sep(tool, QStringLiteral("mnuToolSep5"));
    mnuToolForceCheckTime =
        item(tool, QStringLiteral("Force Time Check"), QStringLiteral("mnuToolForceCheckTime"));
    sep(tool, QStringLiteral("mnuToolSep6"));
    mnuToolListAddress_H200_H3FF = item(tool, QStringLiteral("List Addresses H200-H3FF"),
                                        QStringLiteral("mnuToolListAddress_H200_H3FF"));
    sep(tool, QStringLiteral("mnuToolSep7"));
    mnuToolRunNoBoards = item(tool, QStringLiteral("Emulation Mode (Run With No Boards) "),
                              QStringLiteral("mnuToolRunNoBoards"));
    sep(tool, QStringLiteral("mnuToolSep8"));
    auto [boot, bootItem] =
        sub(tool, QStringLiteral("Run when Computer Boots (Starts)"), QStringLiteral("mnuToolRunOnBoot"));
    mnuToolRunOnBoot = bootItem;
    mnuToolRunOnBootOnce = item(boot, QStringLiteral("Next Time"), QStringLiteral("mnuToolRunOnBootOnce"));
    mnuToolRunOnBootAlways = item(boot, QStringLiteral("Always"), QStringLiteral("mnuToolRunOnBootAlways"));
    mnuToolRunOnBootNever = item(boot, QStringLiteral("Never"), QStringLiteral("mnuToolRunOnBootNever"));

    // States/Inputs
    auto [state, stateItem] = topMenu(QStringLiteral("States/Inputs"), QStringLiteral("mnuState"));
    mnuState = stateItem;
    for (int b = 0; b < BoardRecordCount; ++b) {
        const QString n = QString::number(b + 1);
        const QString prefix = QStringLiteral("mnuStateMan_B") + n + QLatin1Char('_');
        auto [board, boardItem] =
            sub(state, QStringLiteral("Manual Set Board ") + n, QStringLiteral("mnuStateManualBoard"), b);
        mnuStateManualBoard[b] = boardItem;
        BoardManualMenu& m = mnuStateMan[b];
        m.StepAll = item(board, b == 1 ? QStringLiteral("Step Thru  All") : QStringLiteral("Step Thru All"),
                         prefix + QStringLiteral("StepAll"));
        sep(board, prefix + QStringLiteral("Sep1"));
        for (int i = 0; i < RelaysPerBoard; ++i)
            m.On[i] =
                item(board, QStringLiteral("On ") + QString::number(i), prefix + QStringLiteral("On"), i);
        sep(board, prefix + QStringLiteral("Sep2"));
        for (int i = 0; i < RelaysPerBoard; ++i)
            m.Off[i] =
                item(board, QStringLiteral("Off ") + QString::number(i), prefix + QStringLiteral("Off"), i);
        sep(board, prefix + QStringLiteral("Sep3"));
        m.AllOn = item(board, QStringLiteral("All On"), prefix + QStringLiteral("AllOn"));
        m.AllOff = item(board, QStringLiteral("All Off"), prefix + QStringLiteral("AllOff"));
        sep(board, prefix + QStringLiteral("Sep4"));
        m.AllOnPause =
            item(board, QStringLiteral("All On (with Pause)"), prefix + QStringLiteral("AllOnPause"));
        m.AllOffPause =
            item(board, QStringLiteral("All Off (with Pause)"), prefix + QStringLiteral("AllOffPause"));
    }
    sep(state, QStringLiteral("mnuStateSep1"));
    for (int b = 0; b < BoardRecordCount; ++b)
        mnuStateDisplayState[b] = item(state, QStringLiteral("Board %1 State (Not Set)").arg(b + 1),
                                       QStringLiteral("mnuStateDisplayState"), b);
    sep(state, QStringLiteral("mnuStateSep2"));
    for (int b = 0; b < BoardRecordCount; ++b)
        mnuStateDisplayInput[b] = item(state, QStringLiteral("Board %1 Inputs (Not Set)").arg(b + 1),
                                       QStringLiteral("mnuStateDisplayInput"), b);

    // Help
    auto [help, helpItem] = topMenu(QStringLiteral("&Help"), QStringLiteral("mnuHelp"));
    mnuHelp = helpItem;
    mnuHelpGeneral = item(help, QStringLiteral("Help (General)"), QStringLiteral("mnuHelpGeneral"));
    mnuHelpConfiguration =
        item(help, QStringLiteral("Help (Configuration)"), QStringLiteral("mnuHelpConfiguration"));
    mnuHelpTimeWin = item(help, QStringLiteral("Time Window"), QStringLiteral("mnuHelpTimeWin"));
    mnuHelpSplash = item(help, QStringLiteral("Splash Screen"), QStringLiteral("mnuHelpSplash"));
    mnuHelpAbout = item(help, QStringLiteral("&About"), QStringLiteral("mnuHelpAbout"));

    // Developer menu: hidden and disabled unless the program runs in its development build.
    auto [dev, devItem] = topMenu(QStringLiteral("Dev"), QStringLiteral("mnuDev"));
    mnuDev = devItem;
    mnuDevPrintResourceFile =
        item(dev, QStringLiteral("Print Resource File"), QStringLiteral("mnuDevPrintResourceFile"));
    sep(dev, QStringLiteral("mnuDevSep1"));
    mnuDevTestRoutine = item(dev, QStringLiteral("Test Routine"), QStringLiteral("mnuDevTestRoutine"));
    sep(dev, QStringLiteral("mnuDevSep2"));
    mnuDevStepCautionMessageBox = item(dev, QStringLiteral("Step Caution Message Box ( 1)"),
                                       QStringLiteral("mnuDevStepCautionMessageBox"));
    mnuDevStepErrorMessageBox = item(dev, QStringLiteral("Step Error     Message Box (10)"),
                                     QStringLiteral("mnuDevStepErrorMessageBox"));
    mnuDevStepErrorMsgBox = item(dev, QStringLiteral("Step Error     MsgBox          (15)"),
                                 QStringLiteral("mnuDevStepErrorMsgBox"));
    mnuDevStepInfoMessageBox = item(dev, QStringLiteral("Step Info      Message Box  ( 2)"),
                                    QStringLiteral("mnuDevStepInfoMessageBox"));
    mnuDevStepInfoMsgBox = item(dev, QStringLiteral("Step Info      MsgBox           ( 4)"),
                                QStringLiteral("mnuDevStepInfoMsgBox"));
    sep(dev, QStringLiteral("mnuDevSep3"));
    mnuDevTestConfigBoards =
        item(dev, QStringLiteral("Test Config Boards"), QStringLiteral("mnuDevTestConfigBoards"));
    mnuDevTestConfigColors =
        item(dev, QStringLiteral("Test Config Colors"), QStringLiteral("mnuDevTestConfigColors"));
    mnuDev->setVisible(false);
    mnuDev->setEnabled(false);

    // A top-level item used as a display of the board addresses.
    mnuDisplayAddress = addItem(bar->addAction(QStringLiteral("Board Addresses (Not Defined)")),
                                QStringLiteral("mnuDisplayAddress"));
}

// ---- RelayView ---------------------------------------------------------------------------

void frmRelay::SetInvertCaption(int slot, const QString& text) {
    lblInvert[slot]->setCaption(text);
}
void frmRelay::SetTotalTimeCaption(int slot, const QString& text) {
    lblTotalTime[slot]->setCaption(text);
}
void frmRelay::SetTimerEnabled(bool on) {
    tmrCheckTime->setEnabled(on);
}
bool frmRelay::TimerEnabled() const {
    return tmrCheckTime->Enabled();
}
QWidget* frmRelay::Owner() const {
    return const_cast<frmRelay*>(this);
}

// ---- filled in below -----------------------------------------------------------------------

std::int32_t frmRelay::HardStopColor() {
    return 255;
}
void frmRelay::ArrangeRelayGroups() {}
void frmRelay::SizeFormToGroups() {}
void frmRelay::ApplyGroupColors() {}
void frmRelay::ApplyControlFonts() {}
void frmRelay::ClearRelayDisplay() {}
void frmRelay::ShowScheduleOnScreen() {}
void frmRelay::LoadHardStopImages() {}
void frmRelay::LoadDefaultRelayIcons() {}
void frmRelay::LoadRelayIcons(bool) {}
int frmRelay::MsgLoadIconError(const QString&) {
    return 1;
}
void frmRelay::ShowStatusHint(const QString&) {}
void frmRelay::tmrCheckTime_Timer() {}
void frmRelay::RefreshRelayStates() {}
BoardBytes frmRelay::BoardsReadRelayStates() {
    return {};
}
BoardBytes frmRelay::BoardsReadInputStates() {
    return {};
}
void frmRelay::DisplayRelayStates(const BoardBytes&) {}
void frmRelay::DisplayInputsAndCount(const BoardBytes&) {}
void frmRelay::DisplayStatesInMenu(const StateTexts&, const StateTexts&) {}
void frmRelay::RefreshCaptionAndMenus() {}
int frmRelay::MsgInitializeTwice() {
    return 1;
}
int frmRelay::MsgLoadTwice() {
    return 1;
}
int frmRelay::MsgAskSaveFile() {
    return 7;
}
std::int16_t frmRelay::frmRelay_FormAskFileSaveCancel(const QString&, const QString&) {
    return 0;
}
void frmRelay::SaveRunFileAs() {}
void frmRelay::frmRelay_mnuFileExit_Click() {
    Unload(vbFormCode);
}
void frmRelay::Form_Initialize() {}
void frmRelay::Form_Load() {}
void frmRelay::Form_Resize() {}
void frmRelay::Form_QueryUnload(bool&, int) {}
void frmRelay::Form_Unload(bool&) {}

} // namespace vx
