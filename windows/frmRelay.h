// SPDX-License-Identifier: MIT
// The main window: one group of controls per relay of board 1, the status bar, the menus and
// the 900 ms tick that evaluates the schedule, switches the relays and redraws the groups.
// The window owns the schedule data (RelayData) and is the engine's RelayView.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "scheduler/relaydata.h"
#include "scheduler/statetexts.h"
#include "scheduler/switching.h"

#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace vx {

class clsResizeFormCntls;

class frmRelay : public Form, public RelayView, private KeptBoxesWindow {
    Q_OBJECT
public:
    explicit frmRelay(QWidget* parent = nullptr);
    ~frmRelay() override;

    // The program's one main window while it exists, else null.
    static frmRelay* Instance();

    // ---- the schedule and the form-level flags -------------------------------------------
    RelayData data;
    bool FlagInitDone = false;
    bool FlagLoadDone = false;
    bool FlagFormReady = false;
    bool FlagFirstResizeSeen = true;
    bool FlagSavePosition = false;
    bool FlagDisplayReady = false;
    // FlagRestarted, FlagRestartDisabled, FlagScheduleChanged and FlagTimerAllowed live in
    // data, where the engine reads and writes them.

    // ---- controls (control arrays indexed by relay slot, the time boxes by time slot) ----
    std::array<Frame*, RelaySlotCount> fraRelayGroup{};
    std::array<TextBox*, RelaySlotCount> txtDisplayName{};
    std::array<TextBox*, RelaySlotCount> txtDaysOfWeek{};
    std::array<TextBox*, RelaySlotCount> txtDayHrEvenOdd{};
    std::array<TextBox*, TimeSlotCount> txtStartTime{};
    std::array<TextBox*, TimeSlotCount> txtEndTime{};
    std::array<Shape*, RelaySlotCount> shpOnOffLight{};
    std::array<Image*, RelaySlotCount> imgIDIcon{};
    std::array<Label*, RelaySlotCount> lblManual{};
    std::array<Label*, RelaySlotCount> lblInvert{};
    std::array<Label*, RelaySlotCount> lblTotalTime{};
    std::array<Label*, RelaySlotCount> lblCounter{};
    std::array<Image*, RelaySlotCount> imgHardStop{};
    StatusBar* StatusBar1 = nullptr;
    Timer* tmrCheckTime = nullptr;

    // Every control of the window, in creation order (the rescaling walks this list).
    const std::vector<Control*>& Controls() const { return controls_; }

    // ---- menus ---------------------------------------------------------------------------
    // A menu item by its control name (and index for a menu array); null when there is none.
    MenuItem* Menu(const QString& name, int index = -1) const;

    MenuItem* mnuFile = nullptr;
    MenuItem* mnuFileNew = nullptr;
    MenuItem* mnuFileOpen = nullptr;
    MenuItem* mnuFilePrintForm = nullptr;
    MenuItem* mnuFilePrintScreen = nullptr;
    MenuItem* mnuFileSave = nullptr;
    MenuItem* mnuFileSaveAs = nullptr;
    MenuItem* mnuFileConfiguration = nullptr;
    MenuItem* mnuFileConfigurationRemove = nullptr;
    MenuItem* mnuFileExit = nullptr;
    std::array<MenuItem*, 6> mnuMRUFiles{};
    MenuItem* mnuFileMFU = nullptr; // a one-element array, index 0
    MenuItem* mnuEdit = nullptr;

    MenuItem* mnuTool = nullptr;
    MenuItem* mnuToolLogging = nullptr;
    MenuItem* mnuToolLogFileView = nullptr;
    MenuItem* mnuToolRemoveLogFile = nullptr;
    MenuItem* mnuToolRemoveRestartFile = nullptr;
    MenuItem* mnuToolSetRelays = nullptr;
    MenuItem* mnuToolSetRelaysDelay = nullptr;
    MenuItem* mnuToolSetRelaysPause = nullptr;
    MenuItem* mnuToolResetRelays = nullptr;
    MenuItem* mnuToolResetRelaysDelay = nullptr;
    MenuItem* mnuToolResetRelaysPause = nullptr;
    MenuItem* mnuToolZeroCounters = nullptr;
    MenuItem* mnuToolForceCheckTime = nullptr;
    MenuItem* mnuToolListAddress_H200_H3FF = nullptr;
    MenuItem* mnuToolRunNoBoards = nullptr;
    MenuItem* mnuToolRunOnBoot = nullptr;
    MenuItem* mnuToolRunOnBootOnce = nullptr;
    MenuItem* mnuToolRunOnBootAlways = nullptr;
    MenuItem* mnuToolRunOnBootNever = nullptr;

    MenuItem* mnuState = nullptr;
    std::array<MenuItem*, BoardRecordCount> mnuStateManualBoard{};
    // Per board (0 to 3): Step Thru All, On 0-7, Off 0-7, All On, All Off and the pause items,
    // named mnuStateMan_B<n>_StepAll, _On (array), _Off (array), _AllOn, _AllOff,
    // _AllOnPause, _AllOffPause.
    struct BoardManualMenu {
        MenuItem* StepAll = nullptr;
        std::array<MenuItem*, RelaysPerBoard> On{};
        std::array<MenuItem*, RelaysPerBoard> Off{};
        MenuItem* AllOn = nullptr;
        MenuItem* AllOff = nullptr;
        MenuItem* AllOnPause = nullptr;
        MenuItem* AllOffPause = nullptr;
    };
    std::array<BoardManualMenu, BoardRecordCount> mnuStateMan{};
    std::array<MenuItem*, BoardRecordCount> mnuStateDisplayState{};
    std::array<MenuItem*, BoardRecordCount> mnuStateDisplayInput{};

    MenuItem* mnuHelp = nullptr;
    MenuItem* mnuHelpGeneral = nullptr;
    MenuItem* mnuHelpConfiguration = nullptr;
    MenuItem* mnuHelpTimeWin = nullptr;
    MenuItem* mnuHelpSplash = nullptr;
    MenuItem* mnuHelpAbout = nullptr;

    MenuItem* mnuDev = nullptr;
    MenuItem* mnuDevPrintResourceFile = nullptr;
    MenuItem* mnuDevTestRoutine = nullptr;
    MenuItem* mnuDevStepCautionMessageBox = nullptr;
    MenuItem* mnuDevStepErrorMessageBox = nullptr;
    MenuItem* mnuDevStepErrorMsgBox = nullptr;
    MenuItem* mnuDevStepInfoMessageBox = nullptr;
    MenuItem* mnuDevStepInfoMsgBox = nullptr;
    MenuItem* mnuDevTestConfigBoards = nullptr;
    MenuItem* mnuDevTestConfigColors = nullptr;

    MenuItem* mnuDisplayAddress = nullptr;

    // ---- relay groups ------------------------------------------------------------------
    void ArrangeRelayGroups();
    void SizeFormToGroups();
    void ApplyGroupColors();
    void ApplyControlFonts();
    // The font ApplyControlFonts gives the window (and so every control that sets none of its own).
    static QFont WindowFont();
    void ClearRelayDisplay();
    void ShowScheduleOnScreen();
    void LoadHardStopImages();
    void LoadDefaultRelayIcons();
    void LoadRelayIcons(bool showErrors);
    int MsgLoadIconError(const QString& errorText);
    void ShowStatusHint(const QString& text);

    // ---- the tick and the state display ----------------------------------------------------
    void tmrCheckTime_Timer();
    void RefreshRelayStates();
    BoardBytes BoardsReadRelayStates();
    BoardBytes BoardsReadInputStates();
    void DisplayRelayStates(const BoardBytes& outputs);
    void DisplayInputsAndCount(const BoardBytes& inputs);
    void DisplayStatesInMenu(const StateTexts& states, const StateTexts& inputs);

    // ---- caption, menus, messages, save prompt -----------------------------------------------
    void RefreshCaptionAndMenus();
    int MsgInitializeTwice();
    int MsgLoadTwice();
    int MsgAskSaveFile();
    // "Save File?": vbCancel when the user chose Cancel (or the schedule could not be written on
    // Yes), 0 otherwise (after saving on Yes).
    std::int16_t frmRelay_FormAskFileSaveCancel(const QString& FilePath, const QString& FileName);
    // false only when a chosen file could not be written.
    bool SaveRunFileAs();
    // A file chosen in the Open or Save As dialog becomes the schedule's file: DataFilePath (with
    // its trailing "\") and DataFileName, both stored in the registry at once.
    static void UseChosenDataFile(const QString& full);
    // The schedule's file as the log shows it: folder and name joined by one more "\".
    static QString LoggedDataFile();
    void frmRelay_mnuFileExit_Click();
    // The close for a signal or the end of the desktop session (why: "SIGTERM", ...): the
    // window's own QueryUnload and Unload, as File > Exit, with nobody there to answer the save
    // prompt. A schedule that is not saved in a run file (unsaved edits, or a crash restart not
    // yet saved with Save As) keeps its restart file, so the next start brings it back; the
    // decision goes to the daily log and the journal.
    void SessionEndClose(const QString& why, int unloadMode = vbAppWindows);
    void mnuFileConfiguration_Click();
    void mnuFileConfigurationRemove_Click();
    int MsgConfirmConfigRemoval();

    // ---- File, Edit, Tool, States/Inputs, Help and Dev menus (frmRelay_menus.cpp) ----------
    void mnuFileNew_Click();
    void frmRelay_mnuFileOpen_Click();
    void frmRelay_mnuFilePrintForm_Click();
    void frmRelay_mnuFilePrintScreen_Click();
    void frmRelay_mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void frmRelay_mnuEdit_Click();

    void mnuToolLogging_Click();
    void mnuToolLogFileView_Click();
    void mnuToolRemoveLogFile_Click();
    void mnuToolRemoveRestartFile_Click();
    void mnuToolSetRelays_Click();
    void mnuToolSetRelaysDelay_Click();
    void mnuToolSetRelaysPause_Click();
    void mnuToolResetRelays_Click();
    void mnuToolResetRelaysDelay_Click();
    void mnuToolResetRelaysPause_Click();
    void mnuToolZeroCounters_Click();
    void mnuToolForceCheckTime_Click();
    void mnuToolListAddress_H200_H3FF_Click();
    void mnuToolRunNoBoards_Click();
    void mnuToolRunOnBootOnce_Click();
    void mnuToolRunOnBootAlways_Click();
    void mnuToolRunOnBootNever_Click();
    // The program the run-on-boot items register: the program file, or a test program beside
    // the development build.
    static QString RunOnBootPath();

    // The Manual Set Board n submenus, one family of handlers for all four boards: Board is the
    // board number 1 to 4 (board index Board - 1), Index the relay.
    void mnuStateMan_On_Click(int Board, int Index);
    void mnuStateMan_Off_Click(int Board, int Index);
    void mnuStateMan_AllOn_Click(int Board);
    void mnuStateMan_AllOff_Click(int Board);
    void mnuStateMan_StepAll_Click(int Board);
    void mnuStateMan_AllOnPause_Click(int Board);
    void mnuStateMan_AllOffPause_Click(int Board);

    void frmRelay_mnuHelpGeneral_Click();
    void frmRelay_mnuHelpConfiguration_Click();
    void mnuHelpTimeWin_Click();
    void mnuHelpSplash_Click();
    void frmRelay_mnuHelpAbout_Click();

    void mnuDevPrintResourceFile_Click();
    void mnuDevTestRoutine_Click();
    void mnuDevStepCautionMessageBox_Click();
    void mnuDevStepErrorMessageBox_Click();
    void mnuDevStepErrorMsgBox_Click();
    void mnuDevStepInfoMessageBox_Click();
    void mnuDevStepInfoMsgBox_Click();
    void mnuDevTestConfigBoards_Click();
    void mnuDevTestConfigColors_Click();
    // One line of the resource listing: the id in four digits, ": " and the text.
    static QString ResourceListLine(int id, const QString& text);

    int MsgSystemPaused(std::int16_t Board, const QString& State);
    int MsgNotCoded();
    int MsgScheduleLoadError();
    int MsgRelayConversionError(std::int16_t RelayIN, std::int16_t Result);
    // The error being handled (inside a catch block; none otherwise): its description and
    // number, titled with its source.
    int ErrorMsgbox_DefaultError();

    // ---- schedule grid entry ---------------------------------------------------------------
    void txtDisplayName_Change(int Index);
    void txtDisplayName_GotFocus(int Index);
    void txtDisplayName_KeyPress(int Index, int& KeyAscii);
    void txtDisplayName_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void txtDisplayName_Validate(int Index, bool& Cancel);

    void txtDaysOfWeek_Change(int Index);
    void txtDaysOfWeek_Click(int Index);
    void txtDaysOfWeek_GotFocus(int Index);
    void txtDaysOfWeek_KeyPress(int Index, int& KeyAscii);
    void txtDaysOfWeek_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void txtDaysOfWeek_Validate(int Index, bool& Cancel);

    void txtDayHrEvenOdd_Change(int Index);
    void txtDayHrEvenOdd_Click(int Index);
    void txtDayHrEvenOdd_GotFocus(int Index);
    void txtDayHrEvenOdd_KeyPress(int Index, int& KeyAscii);
    void txtDayHrEvenOdd_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void txtDayHrEvenOdd_Validate(int Index, bool& Cancel);

    void txtStartTime_Change(int Index);
    void txtStartTime_Click(int Index);
    void txtStartTime_GotFocus(int Index);
    void txtStartTime_KeyPress(int Index, int& KeyAscii);
    void txtStartTime_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void txtStartTime_Validate(int Index, bool& Cancel);

    void txtEndTime_Change(int Index);
    void txtEndTime_Click(int Index);
    void txtEndTime_GotFocus(int Index);
    void txtEndTime_KeyPress(int Index, int& KeyAscii);
    void txtEndTime_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void txtEndTime_Validate(int Index, bool& Cancel);

    // Overlap test of the relay that owns Slot, through the engine's test.
    void TimePairOverlaps(int Slot, bool& Overlaps);

    // The entry messages hand the pressed button's code back through Response.
    void MsgInvalidDaysOfWeek(int& Response);
    void MsgInvalidEvenOdd(int& Response);
    void MsgInvalidTime(int& Response);
    void MsgOnTimeNotEarlier(int& Response);
    void MsgOnTimeSameAsOff(int& Response);
    void MsgTimePairOverlap(int& Response);
    void MsgStartTimeRequired(int& Response);

    // ---- per-relay controls ----------------------------------------------------------------
    void imgHardStop_Click(int Index);
    void lblTotalTime_Click(int Index);
    void lblManual_Click(int Index);
    void lblInvert_Click(int Index);
    void imgIDIcon_Click(int Index);
    void lblCounter_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void imgHardStop_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void imgIDIcon_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void lblCounter_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void lblInvert_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void lblManual_MouseMove(int Index, int Button, int Shift, double X, double Y);
    void lblTotalTime_MouseMove(int Index, int Button, int Shift, double X, double Y);

    // ---- RelayView -----------------------------------------------------------------------
    void SetInvertCaption(int slot, const QString& text) override;
    void SetTotalTimeCaption(int slot, const QString& text) override;
    void SetTimerEnabled(bool on) override;
    bool TimerEnabled() const override;
    QWidget* Owner() const override;
    // Kept with the other boxes for later (MsgBoxLater) until the timer runs and shown then,
    // from the event loop: the relays go on switching while the box is open, and a start with
    // nobody at the screen is not held by it.
    void ShowNotice(Notice kind, const QString& text) override;

    // The STOP colour of the total-time label (a fixed entry of the string table, not a setting).
    static std::int32_t HardStopColor();

    // Runs when the last window has unloaded; quits the application unless a test replaces it.
    static std::function<void()> ProgramEnd;

    // ---- window events (public so that a second run can be provoked and checked) ---------
    void Form_Initialize() override;
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;

private:
    // The boxes kept for later (by the start, the engine, a command that is done): this window
    // owns their queue and shows them from its event loop while its timer runs, and, when a
    // person closes it, before it goes.
    KeptBoxes& keptBoxes() override { return keptBoxes_; }
    void boxKept() override;
    QWidget* keptBoxesOwner() override { return this; }
    void PostPendingNotices();
    void ShowPendingNotices();
    KeptBoxes keptBoxes_;
    bool NoticePosted = false;
    bool NoticeShowing = false;

    void BuildRelayGroups();
    void BuildMenus();
    // Binds the grid boxes' and per-relay controls' events to their handlers.
    void WireEntryHandlers();
    // Binds the menu items' Click to their handlers.
    void WireMenuHandlers();

    template <class T> T* addControl(T* c, const QString& name, int index);
    MenuItem* addItem(QAction* a, const QString& name, int index = -1);

    std::vector<Control*> controls_;
    std::vector<std::unique_ptr<MenuItem>> menuItems_;
    std::unique_ptr<clsResizeFormCntls> ResizeHelper;
    QString lastClockText_;
    // The register bytes the State menu and the state texts were last made from: the texts and
    // the captions are made again only when a byte changed.
    struct ShownStates {
        BoardBytes bytes{};
        StateTexts texts;
        bool valid = false;
    };
    ShownStates shownOutputs_, shownInputs_;
    void ShowStateTexts(const BoardBytes& outputs, const BoardBytes& inputs);
    // The journal's line for the start: version, prefix, emulation or boards.
    void JournalStart() const;
    QString sessionEnd_; // why the window closes without asking; empty for a close by the user
};

} // namespace vx
