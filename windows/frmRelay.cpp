// SPDX-License-Identifier: MIT
#include "frmRelay.h"

#include "app/clsConfiguration.h"
#include "app/clsExeOrIDE.h"
#include "app/clsResizeFormCntls.h"
#include "app/formpositions.h"
#include "app/modRegAPI.h"
#include "platform/clock.h"
#include "platform/commondialog.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "platform/vbconv.h"
#include "platform/winpath.h"
#include "resources/icons.h"
#include "resources/stringtable.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "scheduler/schedule.h"
#include "scheduler/timeparse.h"
#include "scheduler/totaltime.h"
#include "windows/appversion.h"
#include "windows/frmTime.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace vx {

namespace {

// The constructor sets this pointer and the destructor clears it, so it is null before the main
// window exists and after it is gone. It owns nothing. If a second window were built, the pointer
// would move to that one.
frmRelay* theMainWindow = nullptr;

// Design colours of the groups; the run-time colours come from the configuration record.
constexpr std::int32_t DesignSilver = 0xC0C0C0;
// The value reads as yellow only with red in the low byte: 0xFFFF is then full red and full green
// with no blue. Taken in the usual RRGGBB order the same number would be cyan, so keep this byte
// order for any colour passed to setBackColor.
constexpr std::int32_t DesignYellow = 0xFFFF;

// Left edges of the six start/end columns of a group, in twips.
constexpr std::array<int, PairsPerRelay> PairColumnLeft = {2310, 2955, 3600, 4245, 4890, 5550};

// The widest row must fit in this: the stop picture starts at 7020 and is 480 wide, so it ends at
// 7500 and leaves 75 twips. A control moved further right would be cut off by its frame.
constexpr double GroupWidth = 7575;
// Room for two rows of 270 twips: the lower row starts at 315 and ends at 585, which leaves 30
// twips below it. Taller boxes need a larger value here, because the frames are stacked by this
// height.
constexpr double GroupHeight = 615;

} // namespace

// Callers must check the result for null, since there is no window before the constructor has run
// or after the destructor.
frmRelay* frmRelay::Instance() {
    return theMainWindow;
}

// The order of the steps matters. The view is set before anything can write through it, and the
// controls and menu items exist before the two wiring calls at the end, so that handlers can be
// attached to pointers that are already filled.
frmRelay::frmRelay(QWidget* parent) : Form(QStringLiteral("frmRelay"), parent) {
    theMainWindow = this;
    data.view = this;
    // With a period of 900 ms, at least one tick falls in each clock second as long as the event
    // loop is not held up. A period above 1000 ms would skip seconds in the schedule check and in
    // the clock panel.
    tmrCheckTime = new Timer(this, 900);
    tmrCheckTime->setObjectName(QStringLiteral("tmrCheckTime"));
    tmrCheckTime->Tick = [this] { tmrCheckTime_Timer(); };
    setKeptBoxesWindow(this);
    // The window's font is in place before its controls exist: they take it as they are made,
    // and Load's ApplyControlFonts finds it set, instead of handing a new font down to every
    // control of the groups once more.
    setFont(WindowFont());
    BuildRelayGroups();
    StatusBar1 = new StatusBar(this, 5);
    StatusBar1->setName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);
    // The bar is not made through addControl, so it is put in the list by hand. Otherwise the
    // StatusBar1 branch in ApplyControlFonts would never meet it.
    controls_.push_back(StatusBar1);
    // Panel 1 shows the date and panel 3 a running clock, as the bar's date and time panels do;
    // panel 2 is the time of the last tick. The date text needs the user's settings, so it is
    // made anew only when the day changes.
    StatusBar1->setAutoPanel(1, [day = QDate(), text = QString()]() mutable {
        // The closure keeps day and text from one call to the next, which is why it is mutable.
        // The date starts as a null QDate, so the first call differs from today and makes the
        // text. After that only midnight or a changed system date does.
        if (Today() != day) {
            day = Today();
            text = ShortDateText(day);
        }
        return text;
    });
    StatusBar1->setAutoPanel(3, [] { return TimeOfDay().toString(QStringLiteral("HH:mm")); });
    BuildMenus();
    WireEntryHandlers();
    WireMenuHandlers();
}

frmRelay::~frmRelay() {
    // Only the window that is still registered takes the registration back. If a newer window has
    // taken its place, clearing the pointers here would cut that one off.
    if (theMainWindow == this) {
        theMainWindow = nullptr;
        setKeptBoxesWindow(nullptr);
    }
    // The engine must not write into controls that are gone.
    data.view = &RelayData::noView;
}

// Gives a new control its name and index and enters it in controls_, where ApplyControlFonts later
// picks out controls by name. The list holds plain pointers and the Qt parent owns the control, so
// a control must not be deleted while the window still uses the list.
template <class T> T* frmRelay::addControl(T* c, const QString& name, int index) {
    c->setName(name, index);
    controls_.push_back(c);
    return c;
}

// Builds the same set of controls for each relay slot inside a frame of its own. Positions of the
// inner controls are relative to that frame, so moving the frame moves the whole group. Most
// arrays are indexed by slot, while the start and end boxes have one entry per pair.
void frmRelay::BuildRelayGroups() {
    QWidget* area = client();
    for (int r = 0; r < RelaySlotCount; ++r) {
        Frame* fra = addControl(new Frame(area), QStringLiteral("fraRelayGroup"), r);
        // Frames are stacked without a gap: slot 0 starts at 50 twips, slot 1 at 665 and slot 2 at
        // 1280. ArrangeRelayGroups works the positions out again from the frames' real heights
        // when the window loads.
        fra->Move(50, 50 + r * GroupHeight, GroupWidth, GroupHeight);
        fraRelayGroup[r] = fra;

        // The index is a parameter here, while the label helper below takes the slot by itself: a
        // group has one box of most kinds but six each of the start and end boxes, which are
        // numbered across all groups.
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
            // A disabled label (a relay under STOP) keeps its caption readable on silver.
            QPalette pal = lb->palette();
            pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(112, 112, 112));
            lb->setPalette(pal);
            return lb;
        };

        txtDisplayName[r] = textBox(QStringLiteral("txtDisplayName"), r, 30, 15, 735, 270, DesignYellow);
        // Entering the box sets the limit again; from the start it holds however the box was
        // entered, so typing never makes a name longer than the box takes.
        txtDisplayName[r]->setMaxLength(9);
        txtDaysOfWeek[r] = textBox(QStringLiteral("txtDaysOfWeek"), r, 30, 300, 735, 270, DesignSilver);
        txtDaysOfWeek[r]->setMaxLength(9);

        shpOnOffLight[r] = addControl(new Shape(fra), QStringLiteral("shpOnOffLight"), r);
        shpOnOffLight[r]->Move(810, 30, 285, 270);
        txtDayHrEvenOdd[r] = textBox(QStringLiteral("txtDayHrEvenOdd"), r, 810, 300, 285, 270, DesignSilver);
        txtDayHrEvenOdd[r]->setMaxLength(2);
        // Two characters in 285 twips: no room for a sunken border.
        txtDayHrEvenOdd[r]->setFrame(false);
        txtDayHrEvenOdd[r]->setAlignment(Qt::AlignCenter);
        {
            // Disabled under STOP, the code stays readable.
            QPalette pal = txtDayHrEvenOdd[r]->palette();
            pal.setColor(QPalette::Disabled, QPalette::Text, QColor(112, 112, 112));
            txtDayHrEvenOdd[r]->setPalette(pal);
        }

        imgIDIcon[r] = addControl(new Image(fra), QStringLiteral("imgIDIcon"), r);
        imgIDIcon[r]->Move(1125, 45, 510, 510);

        lblManual[r] = label(QStringLiteral("lblManual"), QStringLiteral("Manual"), 1665, 30, 600, 270);
        lblInvert[r] = label(QStringLiteral("lblInvert"), QStringLiteral("Invert"), 1665, 315, 600, 270);

        for (int k = 0; k < PairsPerRelay; ++k) {
            // Pair number across all relays. With six pairs per relay, pair 3 of slot 2 is 2 * 6 +
            // 3 = 15. The engine's StartTime, EndTime and PairOn are read with the same index
            // elsewhere, so the formula must stay the same everywhere.
            const int t = r * PairsPerRelay + k;
            txtStartTime[t] =
                textBox(QStringLiteral("txtStartTime"), t, PairColumnLeft[k], 30, 600, 270, DesignSilver);
            txtEndTime[t] =
                textBox(QStringLiteral("txtEndTime"), t, PairColumnLeft[k], 315, 600, 270, DesignSilver);
        }

        lblTotalTime[r] = label(QStringLiteral("lblTotalTime"), QString(), 6240, 30, 720, 270);
        lblCounter[r] = label(QStringLiteral("lblCounter"), QStringLiteral("Counter"), 6240, 315, 720, 270);
        // "> STOP <" and ">Invr-Man<" must fit in 720 twips.
        lblTotalTime[r]->setFont(QStringLiteral("Arial"), 7);
        lblCounter[r]->setFont(QStringLiteral("Arial"), 7);

        imgHardStop[r] = addControl(new Image(fra), QStringLiteral("imgHardStop"), r);
        imgHardStop[r]->Move(7020, 45, 480, 480);
    }
    // Tab order: group by group, name, days, code, then the pairs start before end.
    QWidget* prev = nullptr;
    // The widget reached last is carried over from one group to the next, so the last end box of a
    // relay leads to the name box of the relay below. Only the very first box has no predecessor,
    // which is what the null test is for.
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

// The window owns the menu items through menuItems_. The returned pointer stays valid when the
// vector grows, because the vector moves only the unique_ptrs and not the items they point to.
MenuItem* frmRelay::addItem(QAction* a, const QString& name, int index) {
    menuItems_.push_back(std::make_unique<MenuItem>(a, name, index));
    return menuItems_.back().get();
}

// Searches all items in turn, and both the name and the index must match. Items that the helpers
// in BuildMenus make without an index carry -1, while array items such as the On and Off entries
// count from 0. The result is null when nothing matches, so a misspelt name shows up only at the
// caller.
MenuItem* frmRelay::Menu(const QString& name, int index) const {
    for (const auto& m : menuItems_)
        if (m->Name() == name && m->Index() == index) return m.get();
    return nullptr;
}

// Builds the whole menu tree once. Several captions and states are only starting values:
// RefreshCaptionAndMenus sets them from the configuration, and DisplayStatesInMenu replaces the
// board texts once the boards have been read.
void frmRelay::BuildMenus() {
    QMenuBar* bar = menuBar();
    // A top menu is wrapped through its own menuAction, so the complete menu can be hidden,
    // disabled or renamed through a MenuItem just like a single entry. The caller gets both the
    // QMenu to fill and the item to control.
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
    // A new schedule has no file to go back to. RefreshCaptionAndMenus enables the entry once both
    // a folder and a name are known and the schedule did not come from a crash restart.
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
    mnuFileConfiguration->Click = [this] { mnuFileConfiguration_Click(); };
    mnuFileConfigurationRemove->Click = [this] { mnuFileConfigurationRemove_Click(); };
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
    // Menus are made for every board record, including boards above HighestBoardIndex, which
    // RefreshCaptionAndMenus disables later. Names and captions count boards from 1 but the index
    // counts from 0: the first board has index 0 and items named with the prefix
    // "mnuStateMan_B1_".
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
    // These captions hold only until the first read of the boards, when ShowStateTexts has
    // DisplayStatesInMenu write the real states over them.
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
    // Both are switched back on by RefreshCaptionAndMenus when RunningInIDE reports a development
    // run. Nothing in that method hides the menu again.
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
    // Boxes that were kept while the timer stood still get their chance here. Without this they
    // would wait until another box was kept.
    if (on && !keptBoxes_.empty()) PostPendingNotices();
}
// Covers the case SetTimerEnabled cannot: a box kept while the tick is already running, when no
// restart of the timer need follow soon. With the timer stopped nothing is posted, because the
// next start of the timer does it.
void frmRelay::boxKept() {
    if (tmrCheckTime->Enabled()) PostPendingNotices();
}
void frmRelay::ShowNotice(Notice kind, const QString& text) {
    // The test is run when the box is about to be shown and not when it is queued, so it sees the
    // configuration as it is then. Left empty, as for other kinds of notice, it means the box is
    // shown without a test.
    std::function<bool()> stillNews;
    // What the ports could not do is no news once the program runs without them.
    if (kind == Notice::PortAccess) stillNews = [] { return !ConfigRecord.RunNoBoards; };
    MsgBoxLater(text, vbOKOnly + vbExclamation, QString(), this, false, std::move(stillNews));
}
// Many calls before the next pass of the event loop lead to one queued call, thanks to
// NoticePosted. The queued connection makes the boxes open from the event loop rather than in the
// middle of the caller, and Qt drops the call if this window is destroyed first.
void frmRelay::PostPendingNotices() {
    if (NoticePosted) return;
    NoticePosted = true;
    QMetaObject::invokeMethod(
        this, [this] { ShowPendingNotices(); }, Qt::QueuedConnection);
}
void frmRelay::ShowPendingNotices() {
    // Cleared before anything else, also on the early return below. Were it left set,
    // PostPendingNotices would take a call to be still under way and no later notice would be
    // posted.
    NoticePosted = false;
    // Inside the tick or a command the timer is stopped: the next SetTimerState posts again.
    if (NoticeShowing || !IsLoaded()) return;
    // A box runs its own event loop, in which this window can be closed and destroyed. The
    // QPointer then turns null, and it is tested before any member is touched again.
    const QPointer<frmRelay> self(this);
    KeptBox box;
    // The timer is tested before each box and not just once: when something stops the tick, the
    // remaining boxes stay in the list until it runs again. The order of the tests matters, since
    // take removes the box it returns.
    while (self && tmrCheckTime->Enabled() && keptBoxes_.take(box)) {
        // The box has already been taken from the list, so one that is no longer news is dropped
        // for good here.
        if (box.stillNews && !box.stillNews()) continue;
        // Kept at the start or by the engine, the box is this window's now that it runs.
        box.request.owner = this;
        // Guards against a second run of this method from the event loop of the open box, which
        // would stack one box on another. A box kept in the meantime is not lost: the loop takes
        // it when the present one is closed.
        NoticeShowing = true;
        ShowKeptBox(box.request);
        if (self) NoticeShowing = false;
    }
}
bool frmRelay::TimerEnabled() const {
    return tmrCheckTime->Enabled();
}
// The method is const but a dialog needs a parent it can change, hence the cast. It is sound as
// long as the window itself was not created as a const object.
QWidget* frmRelay::Owner() const {
    return const_cast<frmRelay*>(this);
}

// ---- relay groups ------------------------------------------------------------------------

std::int32_t frmRelay::HardStopColor() {
    // The resource string is parsed on the first call only and the result kept for the life of the
    // program, since DisplayRelayStates may ask for it for several relays on each tick. Text that
    // is no hexadecimal number gives 0xFF instead.
    static const std::int32_t color = ParseHexLiteral(LoadResString(resid::StopColor)).value_or(0xFF);
    return color;
}

void frmRelay::ArrangeRelayGroups() {
    // The first group fixes the start and each later one takes the bottom edge of the one before
    // it, so the loop has to go upwards. With heights of 615 the tops are 50, 665, 1280 and so on.
    fraRelayGroup[0]->setTop(50);
    for (int r = 1; r < RelaySlotCount; ++r)
        fraRelayGroup[r]->setTop(fraRelayGroup[r - 1]->Top() + fraRelayGroup[r - 1]->Height());
    for (Frame* f : fraRelayGroup)
        f->setLeft(50);
}

void frmRelay::SizeFormToGroups() {
    // The status bar has its height only once the window's layout has placed it.
    if (layout()) layout()->activate();
    // The size follows from where the last group ends, so ArrangeRelayGroups must have run. With
    // the design width the window becomes 7575 + 50 + 150 = 7775 twips wide. Form_Load calls this
    // after FormPositionRestore, so the size set here replaces one set before.
    const Frame* last = fraRelayGroup[RelaySlotCount - 1];
    setHeight(last->Height() + last->Top() + 1150 + StatusBar1->Height());
    setWidth(fraRelayGroup[0]->Width() + fraRelayGroup[0]->Left() + 150);
    if (layout()) layout()->activate();
}

// The colour belongs to the relay's place on its board, so relays with the same number on
// different boards look alike. Changing the configuration needs another call, because the frames
// keep the colour they were given.
void frmRelay::ApplyGroupColors() {
    for (int b = 0; b <= HighestBoardIndex; ++b)
        for (int relay = 0; relay < RelaysPerBoard; ++relay)
            fraRelayGroup[b * RelaysPerBoard + relay]->setBackColor(ConfigRecord.ColorRelayGroup[relay]);
}

// The constructor and ApplyControlFonts both take the font from here. They must get equal fonts,
// or the second setFont would count as a change and be passed down to all the controls again.
QFont frmRelay::WindowFont() {
    QFont own(QStringLiteral("Arial"));
    own.setPointSizeF(8.25);
    own.setWeight(QFont::Normal);
    own.setUnderline(false);
    own.setItalic(false);
    own.setStrikeOut(false);
    return own;
}

void frmRelay::ApplyControlFonts() {
    setFont(WindowFont());
    // Controls are told apart by the names given in BuildRelayGroups, so a renamed control
    // silently loses its font here. The total time and counter labels are missing from the tests
    // because they already got their small font when they were built.
    for (Control* c : controls_) {
        const QString name = c->Name();
        if (name == QLatin1String("txtStartTime") || name == QLatin1String("txtEndTime") ||
            name == QLatin1String("lblInvert") || name == QLatin1String("lblManual")) {
            c->setFont(QStringLiteral("Arial"), 7);
        } else if (name == QLatin1String("txtDaysOfWeek")) {
            // The cast is unchecked. It holds because BuildRelayGroups gives this name to text
            // boxes alone, and so must any later control that uses it.
            static_cast<TextBox*>(c)->setMaxLength(9);
            c->setFont(QStringLiteral("Arial"), 8);
        } else if (name == QLatin1String("txtDayHrEvenOdd")) {
            static_cast<TextBox*>(c)->setMaxLength(2);
            c->setFont(QStringLiteral("Arial"), 8);
        } else if (name == QLatin1String("StatusBar1")) {
            StatusBar1->setBarFont(8, false);
        }
    }
}

// Puts every group back to its neutral state, with names and colours from the configuration. It
// also enables the labels and the code box again, which ShowScheduleOnScreen only ever disables
// for a stopped relay, so it has to run first when another schedule is shown.
void frmRelay::ClearRelayDisplay() {
    const ConfigRecordType& cfg = ConfigRecord;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int relay = 0; relay < RelaysPerBoard; ++relay) {
            const int r = b * RelaysPerBoard + relay;
            imgIDIcon[r]->setPicture(QPixmap());
            lblTotalTime[r]->setCaption(QStringLiteral("00:00:00"));
            lblTotalTime[r]->setBackColor(cfg.ColorTTimeBkgrnd);
            lblManual[r]->setBackColor(cfg.ColorManualOFF);
            lblManual[r]->setEnabled(true);
            lblInvert[r]->setEnabled(true);
            lblInvert[r]->setCaption(QStringLiteral("Invert"));
            lblCounter[r]->setCaption(QStringLiteral("Counter"));
            lblCounter[r]->setEnabled(true);
            shpOnOffLight[r]->setBackColor(cfg.ColorRelayOFF);
            shpOnOffLight[r]->setFillColor(cfg.ColorRelayOFF);
            txtDisplayName[r]->setText(cfg.Boards[b].RelayName[relay]);
            txtDisplayName[r]->setBackColor(cfg.ColorNameBkgrnd);
            txtDaysOfWeek[r]->setText(QStringLiteral(" "));
            txtDayHrEvenOdd[r]->setText(QStringLiteral(" "));
            txtDayHrEvenOdd[r]->setEnabled(true);
            for (int k = 0; k < PairsPerRelay; ++k) {
                // This is (b * RelaysPerBoard + relay) * PairsPerRelay + k multiplied out, so it
                // gives the same box as r * PairsPerRelay + k does in the other methods.
                const int t = b * RelaysPerBoard * PairsPerRelay + relay * PairsPerRelay + k;
                txtStartTime[t]->setText(QString());
                txtStartTime[t]->setBackColor(cfg.ColorTimeOFF);
                txtEndTime[t]->setText(QString());
                txtEndTime[t]->setBackColor(cfg.ColorTimeOFF);
            }
        }
    }
}

void frmRelay::ShowScheduleOnScreen() {
    // Filling the boxes raises their Change events; no hint while the groups are filled.
    FlagDisplayReady = false;
    for (int r = 0; r < RelaySlotCount; ++r) {
        const ScheduleRecord& rec = data.ScheduleRecords[r];
        txtDisplayName[r]->setText(rec.DisplayName);
        txtDaysOfWeek[r]->setText(rec.DaysOfWeek);
        txtDayHrEvenOdd[r]->setText(rec.DayHrEvenOdd);
        for (int k = 0; k < PairsPerRelay; ++k) {
            const int t = r * PairsPerRelay + k;
            txtStartTime[t]->setText(data.StartTime[t]);
            txtEndTime[t]->setText(data.EndTime[t]);
        }
        // The second argument is the number of the relay's first pair and not the slot: slot 2
        // passes 12. The Manual caption comes after this call so that it stands in place of the
        // total time.
        TotalTimeShow(data, r * PairsPerRelay);
        if (rec.Manual) lblTotalTime[r]->setCaption(QStringLiteral("Manual"));
        // Only the disabling is done here. A relay that is no longer stopped gets its controls
        // back from ClearRelayDisplay.
        if (rec.HardStop) {
            txtDayHrEvenOdd[r]->setEnabled(false);
            lblManual[r]->setEnabled(false);
            lblInvert[r]->setEnabled(false);
            lblCounter[r]->setEnabled(false);
        }
    }
    FlagDisplayReady = true;
}

void frmRelay::LoadHardStopImages() {
    const QPixmap stop = LoadResPicture(resid::IconHardStop);
    for (Image* img : imgHardStop)
        img->setPicture(stop);
}

// Gives the relays at the same place on each board the same picture: relay 0 takes IconRelayFirst,
// relay 1 the next resource, and so on. LoadRelayIcons puts the user's own icons over these, so
// this must come before it.
void frmRelay::LoadDefaultRelayIcons() {
    for (int b = 0; b <= HighestBoardIndex; ++b)
        for (int relay = 0; relay < RelaysPerBoard; ++relay)
            imgIDIcon[b * RelaysPerBoard + relay]->setPicture(LoadResPicture(resid::IconRelayFirst + relay));
}

// Tries the icon of every slot, and a failure never stops the others. A slot without a path, or
// whose icon cannot be loaded, keeps the picture it has, so the default icons have to be in place
// already. With showErrors false a failure leaves no message.
void frmRelay::LoadRelayIcons(bool showErrors) {
    bool reported = false;
    for (int r = 0; r < RelaySlotCount; ++r) {
        const QString path = data.ScheduleRecords[r].IconPath;
        if (path.isEmpty()) continue;
        QString error;
        const QFileInfo file(winpath::toHost(path));
        // False for a missing file and for a folder alike, so both are reported with the same
        // text.
        if (!file.isFile()) {
            error = QStringLiteral("File not found");
        } else if (file.size() == 0) {
            continue; // an empty file is no icon, and no error either
        } else if (imgIDIcon[r]->LoadPicture(path, &error)) {
            continue;
        }
        // The relay keeps the picture it showed; one message per call is enough.
        if (showErrors && !reported) {
            reported = true;
            MsgLoadIconError(error);
        }
    }
}

int frmRelay::MsgLoadIconError(const QString& errorText) {
    const QString text = errorText + vbCrLf + QStringLiteral(" (4) You Should ReSelect Missing Icons") +
                         vbCrLf + vbCrLf + QStringLiteral("Then Save your Run File to correct") + vbCrLf +
                         QStringLiteral("  Schedule Load will comtinue in a moment");
    return MsgBox(text, vbExclamation + vbOKOnly, QStringLiteral("Load Icon Error "), this);
}

void frmRelay::ShowStatusHint(const QString& text) {
    // Filling the boxes from code raises the same Change events as typing does.
    // ShowScheduleOnScreen lowers this flag meanwhile, so the hints do not flicker past for each
    // box it fills.
    if (!FlagDisplayReady) return;
    if (!text.isEmpty()) {
        StatusBar1->setPanelText(5, QStringLiteral("> ") + text + QStringLiteral(" <"));
        StatusBar1->setBarFont(11, true);
    } else {
        StatusBar1->setPanelText(5, QString());
        StatusBar1->setBarFont(8, false);
    }
}

// ---- the tick ------------------------------------------------------------------------------

void frmRelay::tmrCheckTime_Timer() {
    // The tick is held off while this method runs, because the DoEvents below could otherwise
    // start a second tick inside this one. The guard ends in one of three ways: the normal end of
    // the scope, LeaveStopped for an unloaded window, or Forget for a destroyed one.
    TickStopped stopped(data);
    if (sys::HasPendingInput()) {
        // DoEvents can run any handler, including one that closes this window. If the object is
        // destroyed, even reading one of its members is undefined, so the local pointer is asked
        // first and IsLoaded only after it.
        const QPointer<frmRelay> self(this);
        sys::DoEvents();
        // The window may have been closed by what just ran: its relays are off then and must
        // stay off.
        if (!self) {
            stopped.Forget();
            return;
        }
        if (!IsLoaded()) {
            stopped.LeaveStopped();
            return;
        }
    }
    // From here on the tick holds the relays: whatever fails goes to the journal, no box waits
    // for a click (Force Time Check runs this too).
    const NoBoxScope unattended;
    // One clock reading for the whole tick: the evaluation, the log line and the clock panel
    // see the same second, and the local time is worked out once.
    const LocalTime now = LocalNow();
    // The order of the calls is the work of the tick: decide what each relay should be, write that
    // to the boards, and only then read them back. The display and the log therefore show what the
    // boards report after this tick and not the state before it.
    ScheduleCheckTimeAll(data, now, GetTickCount());
    RelaysApplyWantedState(data);
    const BoardBytes outputs = BoardsReadRelayStates();
    const BoardBytes inputs = BoardsReadInputStates();
    DisplayRelayStates(outputs);
    DisplayInputsAndCount(inputs);
    ShowStateTexts(outputs, inputs);
    // Uses the texts that ShowStateTexts has just brought up to date. Placed before that call, it
    // would log the states of the tick before.
    LogWriteStateLine(data, shownOutputs_.texts, shownInputs_.texts, now);
    // A minimized window skips only the clock texts. The schedule, the relays, the input counters
    // and the log go on as usual.
    if (WindowState() != vbMinimized) {
        const QString text = FormatHMS(now.seconds);
        StatusBar1->setPanelText(2, text);
        if (ConfigRecord.TimeWindowOn)
            frmTime::Get(this).lblTime->setCaption(QStringLiteral("Time: ") + text);
    }
}

// The reading and showing half of the tick, without checking the schedule, setting relays or
// writing a log line. It does count inputs: a rise seen here is recorded in PrevInputState, so the
// next tick does not count it again.
void frmRelay::RefreshRelayStates() {
    if (sys::HasPendingInput()) sys::DoEvents();
    const BoardBytes outputs = BoardsReadRelayStates();
    const BoardBytes inputs = BoardsReadInputStates();
    DisplayRelayStates(outputs);
    DisplayInputsAndCount(inputs);
    ShowStateTexts(outputs, inputs);
}

void frmRelay::ShowStateTexts(const BoardBytes& outputs, const BoardBytes& inputs) {
    bool changed = false;
    // Goes over outputs and inputs with pointers to the members, so the cached bytes and texts are
    // changed in place. A text is made again only when its bytes differ or nothing valid is
    // cached, which spares the conversion and the menu captions on the many ticks where nothing
    // moves.
    for (auto [shown, bytes] : {std::pair{&shownOutputs_, &outputs}, std::pair{&shownInputs_, &inputs}}) {
        if (shown->valid && shown->bytes == *bytes) continue;
        shown->bytes = *bytes;
        shown->texts = StatesToText(*bytes);
        shown->valid = true;
        changed = true;
    }
    // Both sets are written even when only one changed, which is harmless because the other still
    // holds its cached text.
    if (changed) DisplayStatesInMenu(shownOutputs_.texts, shownInputs_.texts);
}

BoardBytes frmRelay::BoardsReadRelayStates() {
    // The braces set all bytes to zero, so boards above HighestBoardIndex, which are not read,
    // count as having every relay off.
    BoardBytes bytes{};
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& rec = ConfigRecord.Boards[b];
        BoardReadOutputs(data, rec.BaseAddress, rec.InputAddress, rec.CntlAddress, rec.PortConfigValue, b, 0,
                         bytes[b]);
    }
    return bytes;
}

BoardBytes frmRelay::BoardsReadInputStates() {
    // Zeroed for the same reason as the outputs: an input of a board that is not read shows as
    // off.
    BoardBytes bytes{};
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& rec = ConfigRecord.Boards[b];
        BoardReadInputs(data, rec.BaseAddress, rec.InputAddress, rec.CntlAddress, rec.PortConfigValue, b, 0,
                        bytes[b]);
    }
    return bytes;
}

void frmRelay::DisplayRelayStates(const BoardBytes& outputs) {
    const ConfigRecordType& cfg = ConfigRecord;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int relay = 0; relay < RelaysPerBoard; ++relay) {
            const int slot = b * RelaysPerBoard + relay;
            ScheduleRecord& rec = data.ScheduleRecords[slot];
            // The light follows the bit the board reported and not what the schedule wanted, so a
            // relay that did not switch is visible as such. ReadBackState keeps the same answer
            // for the rest of the program.
            const bool on = (outputs[b] & GetANDOR(relay)) != 0;
            rec.ReadBackState = on ? 1 : 0;
            shpOnOffLight[slot]->setBackColor(on ? cfg.ColorRelayON : cfg.ColorRelayOFF);

            for (int k = 0; k < PairsPerRelay; ++k) {
                const int ts = slot * PairsPerRelay + k;
                // The start and end box of a pair always share one colour. A pair that is off ends
                // its turn here, so the code box is considered only for pairs that are on.
                if (!data.PairOn[ts]) {
                    txtStartTime[ts]->setBackColor(cfg.ColorTimeOFF);
                    txtEndTime[ts]->setBackColor(cfg.ColorTimeOFF);
                    continue;
                }
                txtStartTime[ts]->setBackColor(cfg.ColorTimeON);
                txtEndTime[ts]->setBackColor(cfg.ColorTimeON);
                if (RelayDayCode(data, slot).codeBoxShowsPair(k))
                    txtDayHrEvenOdd[slot]->setBackColor(cfg.ColorTimeON);
            }

            lblManual[slot]->setBackColor(rec.Manual ? cfg.ColorManualON : cfg.ColorManualOFF);
            lblInvert[slot]->setBackColor(rec.Invert ? cfg.ColorManualON : cfg.ColorManualOFF);
            QString text;
            if (rec.Manual && rec.Invert)
                text = QStringLiteral(">Invr-Man<");
            else if (rec.Manual)
                text = QStringLiteral(">Manual<");
            else if (rec.Invert)
                text = QStringLiteral(" Invert ");
            // STOP is tested last because it overrides the rest: the two labels have just been
            // coloured for Manual and Invert and are set back, and the text is replaced. A relay
            // with Manual, Invert and STOP therefore shows "> STOP <" and not ">Invr-Man<".
            if (rec.HardStop) {
                text = QStringLiteral("> STOP <");
                lblTotalTime[slot]->setBackColor(HardStopColor());
                lblManual[slot]->setBackColor(cfg.ColorManualOFF);
                lblInvert[slot]->setBackColor(cfg.ColorManualOFF);
                txtDayHrEvenOdd[slot]->setBackColor(cfg.ColorManualOFF);
            }
            // An empty text means that the relay runs by its schedule alone, and then the label
            // shows the total time. The caption is set on every pass, so it returns by itself when
            // Manual, Invert or STOP is taken off.
            lblTotalTime[slot]->setCaption(text.isEmpty() ? rec.TotalTimeText : text);
        }
    }
}

// Colours the counter labels and counts rising edges by comparing each input with its state at the
// last read. Readings of 0, 1, 1, 0, 1 add two, since a held input counts once. A pulse that
// begins and ends between two reads is not seen.
void frmRelay::DisplayInputsAndCount(const BoardBytes& inputs) {
    const ConfigRecordType& cfg = ConfigRecord;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int relay = 0; relay < RelaysPerBoard; ++relay) {
            const int slot = b * RelaysPerBoard + relay;
            ScheduleRecord& rec = data.ScheduleRecords[slot];
            if ((inputs[b] & GetANDOR(relay)) != 0) {
                lblCounter[slot]->setBackColor(cfg.ColorInputON);
                // The count stops at 32000 and stays there rather than wrapping round. The label
                // is written only when the number changes, so it keeps "Counter" until the first
                // rise is counted.
                if (rec.CounterOn && rec.PrevInputState == 0 && rec.InputCount < 32000) {
                    ++rec.InputCount;
                    lblCounter[slot]->setCaption(QString::number(rec.InputCount));
                }
                // Updated even while the counter is off. An input that is already on when counting
                // is switched on is thus no new rise; it must first go off and come on again.
                rec.PrevInputState = 1;
            } else {
                lblCounter[slot]->setBackColor(cfg.ColorInputOFF);
                rec.PrevInputState = 0;
            }
        }
    }
}

void frmRelay::DisplayStatesInMenu(const StateTexts& states, const StateTexts& inputs) {
    for (std::size_t b = 0; b < states.size(); ++b) {
        const QString n = QString::number(b + 1);
        mnuStateDisplayState[b]->setCaption(QStringLiteral("RelayState ") + n + QStringLiteral(" : ") +
                                            states[b]);
        mnuStateDisplayInput[b]->setCaption(QStringLiteral("Inputstate ") + n + QStringLiteral(" : ") +
                                            inputs[b]);
    }
}

// ---- lifecycle -----------------------------------------------------------------------------

void frmRelay::Form_Initialize() {
    // The message is only a notice: a second call still goes on and resets everything below.
    if (FlagInitDone) MsgInitializeTwice();
    FlagInitDone = true;
    data.FlagScheduleChanged = false;
    // While this is false Form_Resize returns at once, so resizes during the start do not scale
    // controls that are still being placed. Position saving stays off as well until Form_Load has
    // finished.
    FlagFormReady = false;
    FlagFirstResizeSeen = true;
    FlagSavePosition = false;
    // The restart file belongs to the copy that started first; a copy started beside it runs
    // without one, as after a failed restart write.
    data.RestartFileOwned = !sys::PrevInstance();
    BoardsConfigureAll(data);
    // Every start begins with a new, unnamed schedule.
    ConfigRecord.DataFileName = QString();
    ScheduleInitRecords(data);
}

void frmRelay::Form_Load() {
    if (FlagLoadDone) MsgLoadTwice();
    FlagLoadDone = true;
    const QIcon icon = LoadResIcon(resid::IconProgram);
    if (!icon.isNull()) setWindowIcon(icon);
    // Comes before the groups are filled, so that they show the schedule brought back from the
    // restart file. The flag then changes the caption, keeps Save disabled and silences icon
    // errors.
    if (RestartFileLoad(data)) data.FlagRestarted = true;
    if (!data.RestartFileOwned) {
        const QString why =
            QStringLiteral("Another copy of ") + AppTitle() +
            QStringLiteral(" is running: this copy has no restart file (Restart Capability Disabled)");
        Journal(why);
        LogWriteAction(data, QStringLiteral("Warning"), why);
    }

    // Each of these calls builds on the ones before. ClearRelayDisplay empties the icons and
    // writes neutral texts, so the pictures and the schedule must follow it, and the user's icons
    // come last to replace the default ones.
    ArrangeRelayGroups();
    ApplyGroupColors();
    ClearRelayDisplay();
    LoadHardStopImages();
    LoadDefaultRelayIcons();
    ShowScheduleOnScreen();
    {
        // After a crash restart nobody is there to read an icon message; otherwise it comes
        // once the window runs, so that the start is not held by it either.
        const KeepMessagesScope kept;
        LoadRelayIcons(!data.FlagRestarted);
    }

    // Must run before JournalStart, since it switches to emulation mode when no board has an
    // address, and the start line reports the mode that is really used.
    RefreshCaptionAndMenus();
    JournalStart();
    FormPositionRestore(*this);
    SizeFormToGroups();
    ApplyControlFonts();

    if (!ResizeHelper) ResizeHelper = std::make_unique<clsResizeFormCntls>();
    ResizeHelper->setSourceForm(this);

    FlagFormReady = true;
    FlagFirstResizeSeen = false;
    FlagSavePosition = true;
    // A schedule just loaded counts as unchanged, so closing right away asks nothing. One that
    // came from a crash restart is still known by FlagRestarted, which Form_Unload looks at
    // separately.
    data.FlagScheduleChanged = false;
    data.FlagTimerAllowed = true;

    // Pending layout work is finished first, because ReInitialize takes the controls as they stand
    // as the basis for later scaling.
    if (layout()) layout()->activate();
    ResizeHelper->ReInitialize();
    // The last step: from here a tick may run, and it touches the groups, the menus, the boards
    // and the log, all of which are ready by now.
    SetTimerState(data);
}

void frmRelay::Form_Resize() {
    if (WindowState() == vbMinimized || !FlagFormReady) return;
    const TickStopped stopped(data);
    // Form_Load leaves FlagFirstResizeSeen false and FlagSavePosition true. The first resize after
    // it only sets FlagFirstResizeSeen at the end; a later one, unless the frame is still
    // settling, turns FlagSavePosition off, and Form_Unload then leaves the stored position of
    // this window alone.
    if (FlagFirstResizeSeen && !FrameSettling()) FlagSavePosition = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!ResizeHelper) {
        ResizeHelper = std::make_unique<clsResizeFormCntls>();
        ResizeHelper->setSourceForm(this);
    }
    // The window manager's frame taken off the inside is no resize by the user: the controls
    // were laid out for the window as it now is, so they are taken as they stand.
    if (FrameSettling())
        ResizeHelper->ReInitialize();
    else
        ResizeHelper->ScaleControls();
    FlagFirstResizeSeen = true;
    QApplication::restoreOverrideCursor();
}

// The question is asked only for a changed schedule and outside a session end. No, or a successful
// save, lets the close go on; Cancel, or a save that failed, comes back as vbCancel and keeps the
// window open.
void frmRelay::Form_QueryUnload(bool& cancel, int /*unloadMode*/) {
    TickStopped stopped(data);
    // At the session's end nobody can answer "Save File?": an unsaved schedule stays in the
    // restart file instead (Unload).
    if (data.FlagScheduleChanged && sessionEnd_.isEmpty() &&
        frmRelay_FormAskFileSaveCancel(ConfigRecord.DataFilePath, ConfigRecord.DataFileName) == vbCancel) {
        cancel = true; // the window stays, and its tick runs again
        return;
    }
    stopped.LeaveStopped(); // the window is going: its tick stays stopped
}

void frmRelay::SessionEndClose(const QString& why, int unloadMode) {
    // Set before Unload, because both the save question and Form_Unload read it during that call.
    // If the window refuses to go, it is emptied again, so that a later close by the user asks as
    // usual.
    sessionEnd_ = why;
    if (!Unload(unloadMode)) sessionEnd_.clear();
}

void frmRelay::Form_Unload(bool& /*cancel*/) {
    // Found at the next start, the restart file means a crash, and brings the schedule back.
    // A close that nobody could answer keeps it when the schedule is not saved in a run file.
    const bool unsaved = data.FlagScheduleChanged || data.FlagRestarted;
    if (!sessionEnd_.isEmpty() && unsaved) {
        const QString what = data.FlagScheduleChanged
                                 ? QStringLiteral("the schedule has unsaved changes")
                                 : QStringLiteral("the restarted schedule was never saved with Save As");
        QString decision;
        // The first case that applies wins. A copy that does not own the restart file cannot leave
        // anything for the next start, whatever the other flag says, so ownership is tested before
        // the failed writes.
        if (!data.RestartFileOwned)
            decision = QStringLiteral("this copy has no restart file: they are lost");
        else if (data.FlagRestartDisabled)
            decision =
                QStringLiteral("restart file kept, but it was last written before the restart writes failed");
        else
            decision = QStringLiteral("restart file kept: the next start brings the schedule back");
        const QString line = sessionEnd_ + QStringLiteral(": ") + what + QStringLiteral(", ") + decision;
        Journal(line);
        LogWriteAction(data, QStringLiteral("Close"), line);
        tmrCheckTime->setEnabled(false); // the log line restarted it; the window is going
    } else {
        // Reached when a person closes the window or when nothing is unsaved. A file left behind
        // would make the next start take this orderly close for a crash.
        RestartFileDelete(data);
        if (!sessionEnd_.isEmpty())
            Journal(sessionEnd_ + QStringLiteral(": no unsaved changes, closing as File > Exit"));
    }
    // The boards are dealt with before any other window is unloaded and before the waiting
    // messages are shown. Those can wait for a click, and the outputs must not depend on that.
    RelaysAllOffOnReset(data);
    BoardsZeroOutputsOnExit(data);
    {
        // The positions of this window and of every window closed with it go in one write.
        RegistryBatch positions;
        if (FlagSavePosition) FormPositionSave(*this);
        frmTime::UnloadInstance();
        // Every other window goes too, the latest first.
        const std::vector<Form*> forms = Form::Forms();
        // Unloading a form changes the list and may destroy further forms. The loop therefore
        // works on a copy taken beforehand, with QPointers that turn null for forms already gone.
        // This window is left out because it is being unloaded already.
        std::vector<QPointer<Form>> others;
        for (auto it = forms.rbegin(); it != forms.rend(); ++it)
            if (*it != this) others.emplace_back(*it);
        for (const QPointer<Form>& f : others)
            if (f && f->IsLoaded()) f->Unload(vbFormCode);
    }
    // A person closed the window (File > Exit, its close button): the messages still waiting
    // for the tick, the positions' own among them, are shown in order before it goes. A close
    // nobody watches leaves them to the journal, which has them.
    if (sessionEnd_.isEmpty()) keptBoxes_.showAll(this);
    // The list loses this window when the unload is through; the program ends when it is empty.
    QTimer::singleShot(0, qApp, [] {
        // Another form may still be open or have been opened meanwhile, in which case the program
        // goes on. An empty ProgramEnd is allowed and does nothing.
        if (Form::Forms().empty() && ProgramEnd) ProgramEnd();
    });
}

// Kept as a replaceable function so that the code holding the window can decide what the end of
// the last form means. By default it quits the application's event loop.
std::function<void()> frmRelay::ProgramEnd = [] { QCoreApplication::quit(); };

// Brings the caption, the menus and the mode into line with the configuration and the restart
// flag, so it is called again after these change. It is more than a display routine: it can also
// set LogFilePath and RunNoBoards in the record.
void frmRelay::RefreshCaptionAndMenus() {
    ConfigRecordType& cfg = ConfigRecord;
    // Both parts are needed, since the caption and the save path are made by joining them. A name
    // without a folder counts as a new schedule.
    const bool named = !cfg.DataFileName.isEmpty() && !cfg.DataFilePath.isEmpty();
    if (data.FlagRestarted)
        setWindowTitle(LoadResString(resid::RestartCaption));
    else if (named)
        setWindowTitle(cfg.DataFilePath + cfg.DataFileName);
    else
        setWindowTitle(QStringLiteral("New"));
    // After a crash restart the schedule has no file of its own: Save As only.
    mnuFileSave->setEnabled(!data.FlagRestarted && named);

    if (cfg.LoggingOnOff) {
        mnuToolLogging->setCaption(QStringLiteral("Logging (On)"));
        mnuToolLogging->setChecked(true);
        // A single blank counts as unset just like an empty path. The default is filled in only
        // while logging is on.
        if (cfg.LogFilePath == QLatin1String(" ") || cfg.LogFilePath.isEmpty())
            cfg.LogFilePath = QStringLiteral("c:\\");
    } else {
        mnuToolLogging->setCaption(QStringLiteral("Logging (Off)"));
        mnuToolLogging->setChecked(false);
    }

    // One address other than zero in any board record is enough to keep the chosen mode. With
    // none, emulation is forced; this method never switches it off again.
    bool noBoards = true;
    for (const BoardRecord& b : cfg.Boards)
        if (b.BaseAddress != 0) noBoards = false;
    if (noBoards) cfg.RunNoBoards = true; // in memory only; the stored setting stays
    if (cfg.RunNoBoards) {
        mnuDisplayAddress->setCaption(QStringLiteral("Currently Running in Emulation Mode"));
        mnuToolRunNoBoards->setChecked(true);
        mnuToolRunNoBoards->setCaption(
            QStringLiteral("Emulation Mode (Currently Running in Emulation Mode)"));
        for (MenuItem* m : mnuStateDisplayInput)
            m->setEnabled(false);
    } else {
        mnuToolRunNoBoards->setChecked(false);
        mnuToolRunNoBoards->setCaption(QStringLiteral("Emulation Mode (Currently Running with Boards)"));
        for (MenuItem* m : mnuStateDisplayInput)
            m->setEnabled(true);
        // Builds one piece per board, such as "   B1@H300" for an address of 768. The cast to 16
        // bits without sign keeps an address held as a negative number readable: -8192 comes out
        // as E000 and not with a minus sign.
        QString addresses;
        for (int b = 0; b <= HighestBoardIndex; ++b)
            addresses += QStringLiteral("   B") + QString::number(b + 1) + QStringLiteral("@H") +
                         QString::number(static_cast<std::uint16_t>(cfg.Boards[b].BaseAddress), 16).toUpper();
        mnuDisplayAddress->setCaption(addresses);
    }

    if (clsExeOrIDE().RunningInIDE(0)) {
        mnuDev->setVisible(true);
        mnuDev->setEnabled(true);
    }

    // Has to come after the mode branch above, which enables the input entries of all boards. In
    // the other order the entries of boards that are not in use would be switched on again.
    for (int b = HighestBoardIndex + 1; b < BoardRecordCount; ++b) {
        mnuStateManualBoard[b]->setEnabled(false);
        mnuStateDisplayState[b]->setEnabled(false);
        mnuStateDisplayInput[b]->setEnabled(false);
    }

    mnuHelpTimeWin->setCaption(cfg.TimeWindowOn ? QStringLiteral("Time Window (Remove)")
                                                : QStringLiteral("Time Window (Show)"));
}

void frmRelay::JournalStart() const {
    QString boards;
    if (ConfigRecord.RunNoBoards) {
        boards = QStringLiteral("emulation mode");
    } else {
        for (int b = 0; b <= HighestBoardIndex; ++b)
            boards +=
                QStringLiteral("board %1 at H%2")
                    .arg(b + 1)
                    .arg(QString::number(static_cast<std::uint16_t>(ConfigRecord.Boards[b].BaseAddress), 16)
                             .toUpper());
    }
    // All values go into one arg call, which fills the places in a single pass. With chained
    // calls, a percent sign followed by a digit in the folder name could be taken for another
    // place to fill.
    Journal(QStringLiteral("start: %1 %2, prefix %3, %4%5")
                .arg(AppTitle(), AppVersionText(), winpath::prefixDir(), boards,
                     data.FlagRestarted ? QStringLiteral(", crash restart") : QString()));
}

int frmRelay::MsgInitializeTwice() {
    return MsgBox(QStringLiteral("This is not the first Time Form_Initialize Has Been Triggered") + vbCrLf +
                      vbCrLf + QStringLiteral("You probably just added Code") + vbCrLf + vbCrLf +
                      QStringLiteral("That NEW CODE is the NEW Problem"),
                  vbOKOnly);
}

int frmRelay::MsgLoadTwice() {
    return MsgBox(QStringLiteral("This is not the first Time Form_Load Has Been Triggered") + vbCrLf +
                      vbCrLf + QStringLiteral("You probably just added Code to Forn_Initialize") + vbCrLf +
                      vbCrLf + QStringLiteral("That is the NEW Problem"),
                  vbOKOnly);
}

// ---- save prompt -----------------------------------------------------------------------------

int frmRelay::MsgAskSaveFile() {
    // The second button is the default, so pressing Enter without reading answers No and the
    // changes are not saved.
    return MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbDefaultButton2, QStringLiteral("Save?"),
                  this);
}

// Returns only two values: vbCancel, meaning that the caller must stop, and 0, meaning that it may
// go on. Answering No gives 0 without writing anything. A schedule that already has a name is
// written to its own file, and one without goes through Save As.
std::int16_t frmRelay::frmRelay_FormAskFileSaveCancel(const QString& FilePath, const QString& FileName) {
    const int answer = MsgAskSaveFile();
    if (answer == vbCancel) return vbCancel;
    if (answer != vbYes) return 0;
    // A schedule that could not be written is not given up: the close, New or Open stops as on
    // Cancel (the writer has told the user why).
    if (!FileName.isEmpty()) return RunFileWrite(data, FilePath, FileName) ? 0 : vbCancel;
    return SaveRunFileAs() ? 0 : vbCancel;
}

void frmRelay::UseChosenDataFile(const QString& full) {
    // "c:\plans\week.run" -> folder "c:\plans\" and name "week.run".
    ConfigRecord.DataFileName = full.mid(full.lastIndexOf(QLatin1Char('\\')) + 1);
    // Uses the name set just above, so the order counts. In the example the last "\" is at
    // position 8, the name has 8 of the 17 characters, and the left 9 form the folder. A text
    // without "\" becomes the name alone and leaves the folder empty.
    ConfigRecord.DataFilePath = full.left(full.size() - ConfigRecord.DataFileName.size());
    // The choice is made and used at once; a name the registry could not take must not hold
    // the relays of the command that goes on with it, so it is told once the tick runs again.
    const KeepMessagesScope kept;
    clsConfiguration().ConfigurationDataFileNameSave();
    clsConfiguration().ConfigurationDataFilePathSave();
}

QString frmRelay::LoggedDataFile() {
    // The folder already ends in "\"; the log has always shown the two.
    return ConfigRecord.DataFilePath + QLatin1Char('\\') + ConfigRecord.DataFileName;
}

bool frmRelay::SaveRunFileAs() {
    FileDialogRequest r;
    r.kind = FileDialogRequest::Save;
    r.initDir = ConfigRecord.DataFilePath;
    r.fileName = ConfigRecord.DataFileName;
    r.title = QStringLiteral("Save Time-Schedule as");
    r.filter = QStringLiteral("Run File (*.run)|*.run|Text File (*.txt)|*.txt");
    r.flags = cdlOFNOverwritePrompt;
    r.owner = this;
    bool written = true;
    if (const std::optional<QString> chosen = ShowSave(r)) {
        // Done before the write, because RunFileWrite is given the folder and name from the
        // configuration record. The new name therefore stays chosen even when the write fails.
        UseChosenDataFile(*chosen);
        written = RunFileWrite(data, ConfigRecord.DataFilePath, ConfigRecord.DataFileName);
        // A schedule that was not written stays marked as changed, so closing still asks.
        if (written) {
            LogWriteAction(data, QStringLiteral("Save"), LoggedDataFile());
            data.FlagScheduleChanged = false;
        }
    }
    // Runs whatever the dialog's outcome, so the caption and the Save entry match the record again
    // after a new name was taken.
    RefreshCaptionAndMenus();
    return written;
}

void frmRelay::frmRelay_mnuFileExit_Click() {
    // Takes the same way out as any other close, so the save question in Form_QueryUnload can
    // still stop it.
    Unload(vbFormCode);
}

} // namespace vx
