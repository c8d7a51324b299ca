// SPDX-License-Identifier: MIT
// The main window's menu commands: File (New, Open, Save, Save As, printing), Edit, Tool,
// States/Inputs, Help and the developer menu, and the messages they raise.
#include "frmRelay.h"

#include "app/clsConfiguration.h"
#include "app/clsExeOrIDE.h"
#include "app/clsPrintScreenOrForm.h"
#include "app/clsRunOnBootOnceAlways.h"
#include "platform/autostart.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/commondialog.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/safefile.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "resources/stringtable.h"
#include "scheduler/dailylog.h"
#include "scheduler/runfile.h"
#include "scheduler/schedule.h"
#include "scheduler/switching.h"
#include "scheduler/totaltime.h"
#include "windows/frmTime.h"
#include "windows/modShowSubForms.h"
#include "windows/modStartup.h"

#include <exception>

namespace vx {

namespace {

// The step delay of the stepped commands; 0 switches it off again.
constexpr std::int16_t StepDelayOn = 2000;

// Runs the switches of a stepped command with the step delay on, and switches it off again
// afterwards: no other command switches with it.
template <class F> void WithStepDelay(F&& steps) {
    ConfigRecord.StepDelayMode = StepDelayOn;
    steps();
    ConfigRecord.StepDelayMode = 0;
}

} // namespace

// ---- binding -------------------------------------------------------------------------------

void frmRelay::WireMenuHandlers() {
    mnuFileNew->Click = [this] { mnuFileNew_Click(); };
    mnuFileOpen->Click = [this] { frmRelay_mnuFileOpen_Click(); };
    mnuFilePrintForm->Click = [this] { frmRelay_mnuFilePrintForm_Click(); };
    mnuFilePrintScreen->Click = [this] { frmRelay_mnuFilePrintScreen_Click(); };
    mnuFileSave->Click = [this] { frmRelay_mnuFileSave_Click(); };
    mnuFileSaveAs->Click = [this] { mnuFileSaveAs_Click(); };
    mnuEdit->Click = [this] { frmRelay_mnuEdit_Click(); };

    mnuToolLogging->Click = [this] { mnuToolLogging_Click(); };
    mnuToolLogFileView->Click = [this] { mnuToolLogFileView_Click(); };
    mnuToolRemoveLogFile->Click = [this] { mnuToolRemoveLogFile_Click(); };
    mnuToolRemoveRestartFile->Click = [this] { mnuToolRemoveRestartFile_Click(); };
    mnuToolSetRelays->Click = [this] { mnuToolSetRelays_Click(); };
    mnuToolSetRelaysDelay->Click = [this] { mnuToolSetRelaysDelay_Click(); };
    mnuToolSetRelaysPause->Click = [this] { mnuToolSetRelaysPause_Click(); };
    mnuToolResetRelays->Click = [this] { mnuToolResetRelays_Click(); };
    mnuToolResetRelaysDelay->Click = [this] { mnuToolResetRelaysDelay_Click(); };
    mnuToolResetRelaysPause->Click = [this] { mnuToolResetRelaysPause_Click(); };
    mnuToolZeroCounters->Click = [this] { mnuToolZeroCounters_Click(); };
    mnuToolForceCheckTime->Click = [this] { mnuToolForceCheckTime_Click(); };
    mnuToolListAddress_H200_H3FF->Click = [this] { mnuToolListAddress_H200_H3FF_Click(); };
    mnuToolRunNoBoards->Click = [this] { mnuToolRunNoBoards_Click(); };
    mnuToolRunOnBootOnce->Click = [this] { mnuToolRunOnBootOnce_Click(); };
    mnuToolRunOnBootAlways->Click = [this] { mnuToolRunOnBootAlways_Click(); };
    mnuToolRunOnBootNever->Click = [this] { mnuToolRunOnBootNever_Click(); };

    for (int b = 0; b < BoardRecordCount; ++b) {
        const int n = b + 1;
        BoardManualMenu& m = mnuStateMan[static_cast<std::size_t>(b)];
        m.StepAll->Click = [this, n] { mnuStateMan_StepAll_Click(n); };
        for (int i = 0; i < RelaysPerBoard; ++i) {
            m.On[static_cast<std::size_t>(i)]->Click = [this, n, i] { mnuStateMan_On_Click(n, i); };
            m.Off[static_cast<std::size_t>(i)]->Click = [this, n, i] { mnuStateMan_Off_Click(n, i); };
        }
        m.AllOn->Click = [this, n] { mnuStateMan_AllOn_Click(n); };
        m.AllOff->Click = [this, n] { mnuStateMan_AllOff_Click(n); };
        m.AllOnPause->Click = [this, n] { mnuStateMan_AllOnPause_Click(n); };
        m.AllOffPause->Click = [this, n] { mnuStateMan_AllOffPause_Click(n); };
    }

    mnuHelpGeneral->Click = [this] { frmRelay_mnuHelpGeneral_Click(); };
    mnuHelpConfiguration->Click = [this] { frmRelay_mnuHelpConfiguration_Click(); };
    mnuHelpTimeWin->Click = [this] { mnuHelpTimeWin_Click(); };
    mnuHelpSplash->Click = [this] { mnuHelpSplash_Click(); };
    mnuHelpAbout->Click = [this] { frmRelay_mnuHelpAbout_Click(); };

    mnuDevPrintResourceFile->Click = [this] { mnuDevPrintResourceFile_Click(); };
    mnuDevTestRoutine->Click = [this] { mnuDevTestRoutine_Click(); };
    mnuDevStepCautionMessageBox->Click = [this] { mnuDevStepCautionMessageBox_Click(); };
    mnuDevStepErrorMessageBox->Click = [this] { mnuDevStepErrorMessageBox_Click(); };
    mnuDevStepErrorMsgBox->Click = [this] { mnuDevStepErrorMsgBox_Click(); };
    mnuDevStepInfoMessageBox->Click = [this] { mnuDevStepInfoMessageBox_Click(); };
    mnuDevStepInfoMsgBox->Click = [this] { mnuDevStepInfoMsgBox_Click(); };
    mnuDevTestConfigBoards->Click = [this] { mnuDevTestConfigBoards_Click(); };
    mnuDevTestConfigColors->Click = [this] { mnuDevTestConfigColors_Click(); };
}

// ---- File ----------------------------------------------------------------------------------

namespace {

// The end of File > New and File > Open: the schedule now in the data goes on screen with its
// icons (a new schedule has none), the relays start from off, and the restart file holds it.
void ShowReplacedSchedule(frmRelay& w) {
    w.ShowScheduleOnScreen();
    w.LoadRelayIcons(true);
    w.RefreshCaptionAndMenus();
    RelaysAllOffOnReset(w.data);
    w.data.FlagRestartDisabled = false;
    w.data.FlagScheduleChanged = false;
    RestartFileWrite(w.data);
}

} // namespace

void frmRelay::mnuFileNew_Click() {
    const TickStopped stopped(data);
    if (data.FlagScheduleChanged &&
        frmRelay_FormAskFileSaveCancel(ConfigRecord.DataFilePath, ConfigRecord.DataFileName) == vbCancel) {
        return;
    }
    data.FlagRestarted = false;
    RestartFileDelete(data);
    ConfigRecord.DataFileName = QString();

    ScheduleInitRecords(data);
    ClearRelayDisplay();
    ShowReplacedSchedule(*this);
}

void frmRelay::frmRelay_mnuFileOpen_Click() {
    const TickStopped stopped(data);
    if (data.FlagScheduleChanged &&
        frmRelay_FormAskFileSaveCancel(ConfigRecord.DataFilePath, ConfigRecord.DataFileName) == vbCancel) {
        return;
    }

    FileDialogRequest r;
    r.kind = FileDialogRequest::Open;
    r.initDir = ConfigRecord.DataFilePath;
    r.fileName = ConfigRecord.DataFileName;
    r.title = QStringLiteral("Select Time-Schedule");
    r.filter = QStringLiteral("Run File (*.run)|*.run");
    r.flags = cdlOFNExplorer | cdlOFNFileMustExist;
    r.owner = this;
    const std::optional<QString> chosen = ShowOpen(r);
    if (!chosen) return;

    // The load that follows holds the relays while it runs and shows its messages at once.
    UseChosenDataFile(*chosen);

    data.FlagRestarted = false;
    ScheduleInitRecords(data);
    ClearRelayDisplay();
    const std::int16_t result = RunFileRead(data, ConfigRecord.DataFilePath, ConfigRecord.DataFileName, true);
    if (result != RunFileOk) {
        // The reader has said what went wrong; carry on with a new, unnamed schedule. The
        // registry keeps the chosen folder and name.
        MsgScheduleLoadError();
        ConfigRecord.DataFileName = QString();
        ScheduleInitRecords(data);
        ClearRelayDisplay();
    } else {
        LogWriteAction(data, QStringLiteral("Open"), LoggedDataFile());
        RestartFileDelete(data);
        // Counts saved with the schedule belong to another run.
        for (int b = 0; b <= HighestBoardIndex; ++b)
            for (int relay = 0; relay < RelaysPerBoard; ++relay)
                data.ScheduleRecords[static_cast<std::size_t>(b * RelaysPerBoard + relay)].InputCount = 0;
    }

    ShowReplacedSchedule(*this);
}

// What a printout could not do is told once the tick runs again.
void frmRelay::frmRelay_mnuFilePrintForm_Click() {
    const TickStopped stopped(data);
    const KeepMessagesScope kept;
    clsPrintScreenOrForm().mPrintForm(*this);
}

void frmRelay::frmRelay_mnuFilePrintScreen_Click() {
    const TickStopped stopped(data);
    const KeepMessagesScope kept;
    clsPrintScreenOrForm().mPrintScreen(*this);
}

void frmRelay::frmRelay_mnuFileSave_Click() {
    const ConfigRecordType& cfg = ConfigRecord;
    // An unnamed schedule has nowhere to go but Save As (the empty name too: writing it would
    // aim at the folder itself).
    if (cfg.DataFileName == QLatin1String(" ") || cfg.DataFileName.isEmpty() || cfg.DataFilePath.isEmpty()) {
        mnuFileSaveAs_Click();
        return;
    }
    // A schedule that was not written stays marked as changed, so closing still asks.
    if (!RunFileWrite(data, cfg.DataFilePath, cfg.DataFileName)) return;
    LogWriteAction(data, QStringLiteral("Save"), LoggedDataFile());
    data.FlagScheduleChanged = false;
}

void frmRelay::mnuFileSaveAs_Click() {
    SaveRunFileAs();
}

void frmRelay::frmRelay_mnuEdit_Click() {
    MsgNotCoded();
}

// ---- messages ------------------------------------------------------------------------------

int frmRelay::MsgSystemPaused(std::int16_t Board, const QString& State) {
    return MsgBox(QStringLiteral("When you are ready to Continue, press 'OK' "), vbOKOnly,
                  QStringLiteral("System is Paused (All board ") + QString::number(Board) +
                      QStringLiteral(" Relays are ") + State + QLatin1Char(')'),
                  this);
}

int frmRelay::MsgNotCoded() {
    return MsgBox(QStringLiteral("Edit has not been coded yet!"), vbOKOnly,
                  QStringLiteral("Function not available"), this);
}

int frmRelay::MsgScheduleLoadError() {
    return MsgBox(QStringLiteral("New, error encountered loading selected Run-Schedule"), vbOKOnly,
                  AppTitle(), this);
}

int frmRelay::MsgRelayConversionError(std::int16_t RelayIN, std::int16_t Result) {
    return MsgBox(QStringLiteral("Relay Conversion Error, RelayIN:") + QString::number(RelayIN) +
                      QStringLiteral(" Result:") + QString::number(Result),
                  vbOKOnly, QStringLiteral("Conversion Error"), this);
}

int frmRelay::ErrorMsgbox_DefaultError() {
    ErrInfo e;
    if (const std::exception_ptr current = std::current_exception()) e = ErrInfoOf(current);
    return MsgBox(e.Description + vbCrLf + QString::number(e.Number) + vbCrLf, vbExclamation + vbOKOnly,
                  e.Source, this);
}

// ---- Tool ----------------------------------------------------------------------------------

void frmRelay::mnuToolLogging_Click() {
    const TickStopped stopped(data);
    ConfigRecord.LoggingOnOff = !ConfigRecord.LoggingOnOff;
    // The choice is made: a setting that could not be stored is told once the tick runs again.
    const KeepMessagesScope kept;
    clsConfiguration().ConfigurationFlagLoggingSave(ConfigRecord.LoggingOnOff);
    RefreshCaptionAndMenus();
}

void frmRelay::mnuToolLogFileView_Click() {
    // The schedule keeps running while the log is read.
    ShowFrmLogFileViewer();
}

void frmRelay::mnuToolRemoveLogFile_Click() {
    const TickStopped stopped(data);
    ShowFrmLogFileDelete();
}

void frmRelay::mnuToolRemoveRestartFile_Click() {
    RestartFileDelete(data);
}

void frmRelay::mnuToolSetRelays_Click() {
    const TickStopped stopped(data);
    RelaysAllOn(data);
}

void frmRelay::mnuToolSetRelaysDelay_Click() {
    const TickStopped stopped(data);
    WithStepDelay([this] { RelaysAllOn(data); });
}

void frmRelay::mnuToolSetRelaysPause_Click() {
    const TickStopped stopped(data);
    WithStepDelay([this] { RelaysAllOn(data); });
    RefreshRelayStates();
    // The relays stay as switched until the user goes on.
    MsgSystemPaused(1, QStringLiteral("ON"));
}

namespace {

// Runs the reset with every board's reset-on-exit flag forced on, so that it always switches
// the relays off, and gives the boards their own flags back afterwards.
template <class F> void WithResetForced(F&& reset) {
    std::array<std::int16_t, HighestBoardIndex + 1> kept{};
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        BoardRecord& rec = ConfigRecord.Boards[static_cast<std::size_t>(b)];
        kept[static_cast<std::size_t>(b)] = rec.ResetOnExit;
        rec.ResetOnExit = 1;
    }
    reset();
    for (int b = 0; b <= HighestBoardIndex; ++b)
        ConfigRecord.Boards[static_cast<std::size_t>(b)].ResetOnExit = kept[static_cast<std::size_t>(b)];
}

} // namespace

void frmRelay::mnuToolResetRelays_Click() {
    const TickStopped stopped(data);
    WithResetForced([this] { RelaysAllOffOnReset(data); });
}

void frmRelay::mnuToolResetRelaysDelay_Click() {
    const TickStopped stopped(data);
    WithResetForced([this] { WithStepDelay([this] { RelaysAllOffOnReset(data); }); });
}

void frmRelay::mnuToolResetRelaysPause_Click() {
    const TickStopped stopped(data);
    WithResetForced([this] { WithStepDelay([this] { RelaysAllOffOnReset(data); }); });
    RefreshRelayStates();
    MsgSystemPaused(1, QStringLiteral("OFF"));
}

void frmRelay::mnuToolZeroCounters_Click() {
    for (int slot = 0; slot < RelaySlotCount; ++slot) {
        ScheduleRecord& rec = data.ScheduleRecords[static_cast<std::size_t>(slot)];
        rec.InputCount = 0;
        // A label that does not count keeps its "Counter" caption.
        if (rec.CounterOn) lblCounter[static_cast<std::size_t>(slot)]->setCaption(QStringLiteral("0"));
    }
    RestartFileWrite(data);
}

void frmRelay::mnuToolForceCheckTime_Click() {
    tmrCheckTime_Timer();
}

void frmRelay::mnuToolListAddress_H200_H3FF_Click() {
    LogListAddressesH200H3FF(data);
}

void frmRelay::mnuToolRunNoBoards_Click() {
    const TickStopped stopped(data);
    ConfigRecord.RunNoBoards = !ConfigRecord.RunNoBoards;
    const KeepMessagesScope kept; // as for Logging
    clsConfiguration().ConfigurationFlagRunNoBoardsSave(ConfigRecord.RunNoBoards);
    RelaysAllOffOnReset(data);
    RefreshCaptionAndMenus();
}

QString frmRelay::RunOnBootPath() {
    // Registering the development build would start a debugging session at boot: a test program
    // beside it stands in. Both name the real folder, not the stand-in for an unwritable one,
    // and the program file by its whole name: this system adds no extension to find it.
    if (clsExeOrIDE().RunningInIDE(0))
        return sys::ProgramFileFolder() + QStringLiteral("\\VorlixTestRunOnBoot.exe");
    return sys::ModuleFileName();
}

namespace {

enum class RunOnBoot { Once, Always, Never };

// The three items share one body; the check mark shows the last choice made in this run.
void RunOnBootChoose(frmRelay& w, RunOnBoot choice) {
    const TickStopped stopped(w.data);
    // Whatever the registration has to say, it says once the tick runs again.
    const KeepMessagesScope kept;
    w.mnuToolRunOnBootOnce->setChecked(choice == RunOnBoot::Once);
    w.mnuToolRunOnBootAlways->setChecked(choice == RunOnBoot::Always);
    w.mnuToolRunOnBootNever->setChecked(choice == RunOnBoot::Never);
    // Never first: at most one registration exists at a time.
    clsRunOnBootOnceAlways().SetRunMeNever();
    if (choice != RunOnBoot::Never) {
        // A registration the desktop session could not start is refused, not written: the
        // check mark then shows that none exists.
        const QString path = frmRelay::RunOnBootPath();
        const QString why = autostart::RegistrationRefusal(path, choice == RunOnBoot::Once);
        if (!why.isEmpty()) {
            w.mnuToolRunOnBootOnce->setChecked(false);
            w.mnuToolRunOnBootAlways->setChecked(false);
            w.mnuToolRunOnBootNever->setChecked(true);
            MsgBox(QStringLiteral("Vorlix cannot be started when the computer boots: ") + why +
                       QStringLiteral("."),
                   vbExclamation + vbOKOnly, AppTitle());
        } else if (choice == RunOnBoot::Always) {
            clsRunOnBootOnceAlways().SetRunMeAlways(path);
        } else {
            clsRunOnBootOnceAlways().SetRunMeOnce(path);
        }
    }
}

} // namespace

void frmRelay::mnuToolRunOnBootOnce_Click() {
    RunOnBootChoose(*this, RunOnBoot::Once);
}

void frmRelay::mnuToolRunOnBootAlways_Click() {
    RunOnBootChoose(*this, RunOnBoot::Always);
}

void frmRelay::mnuToolRunOnBootNever_Click() {
    RunOnBootChoose(*this, RunOnBoot::Never);
}

// ---- States/Inputs -------------------------------------------------------------------------
// These switch the relays only until the next tick applies the schedule again; they change no
// Manual, Invert or STOP setting.

void frmRelay::mnuStateMan_On_Click(int Board, int Index) {
    RelayOn(data, Board - 1, Index);
    StepDelay();
    RefreshRelayStates();
}

void frmRelay::mnuStateMan_Off_Click(int Board, int Index) {
    RelayOff(data, Board - 1, Index);
    StepDelay();
    RefreshRelayStates();
}

void frmRelay::mnuStateMan_AllOn_Click(int Board) {
    for (int i = 0; i < RelaysPerBoard; ++i) {
        mnuStateMan_On_Click(Board, i);
        RefreshRelayStates();
    }
}

void frmRelay::mnuStateMan_AllOff_Click(int Board) {
    for (int i = 0; i < RelaysPerBoard; ++i) {
        mnuStateMan_Off_Click(Board, i);
        RefreshRelayStates();
    }
}

void frmRelay::mnuStateMan_StepAll_Click(int Board) {
    WithStepDelay([this, Board] {
        mnuStateMan_AllOn_Click(Board);
        mnuStateMan_AllOff_Click(Board);
    });
}

void frmRelay::mnuStateMan_AllOnPause_Click(int Board) {
    const TickStopped stopped(data);
    mnuStateMan_AllOn_Click(Board);
    MsgSystemPaused(static_cast<std::int16_t>(Board), QStringLiteral("ON"));
}

void frmRelay::mnuStateMan_AllOffPause_Click(int Board) {
    const TickStopped stopped(data);
    mnuStateMan_AllOff_Click(Board);
    MsgSystemPaused(static_cast<std::int16_t>(Board), QStringLiteral("OFF"));
}

// ---- Help ----------------------------------------------------------------------------------

void frmRelay::frmRelay_mnuHelpGeneral_Click() {
    ShowFrmHelpGeneral();
}

void frmRelay::frmRelay_mnuHelpConfiguration_Click() {
    ShowFrmHelpConfiguration();
}

void frmRelay::mnuHelpTimeWin_Click() {
    if (!ConfigRecord.TimeWindowOn) {
        ConfigRecord.TimeWindowOn = true;
        frmTime& clock = frmTime::Get(this);
        clock.Show(vbModeless, this);
        clock.update();
    } else {
        ConfigRecord.TimeWindowOn = false;
        frmTime::UnloadInstance();
    }
    RefreshCaptionAndMenus();
}

void frmRelay::mnuHelpSplash_Click() {
    ShowFrmSplash();
}

void frmRelay::frmRelay_mnuHelpAbout_Click() {
    ShowFrmAbout();
}

// ---- Dev -----------------------------------------------------------------------------------

QString frmRelay::ResourceListLine(int id, const QString& text) {
    return QStringLiteral("%1: ").arg(id, 4, 10, QLatin1Char('0')) + text;
}

void frmRelay::mnuDevPrintResourceFile_Click() {
    const TickStopped stopped(data);
    // A file that cannot be written simply receives nothing; the other still gets its lines.
    // Neither follows a link of its name: the log folder and the program's folder may be
    // writable by others.
    const QString log = winpath::toHost(LogFileNameGet());
    const QString list = winpath::toHost(sys::AppPath() + QStringLiteral("\\nfoResourceList.txt"));
    QByteArray bytes;
    const auto line = [&bytes](const QString& text) { bytes += toAnsi(text + vbCrLf); };

    const QString date = ShortDateText(Today());
    line(date + QStringLiteral(" ------Resources for Vorlix (String Only)------ ") + date);
    for (int id = 1; id <= 30000; ++id) {
        const QString text = LoadResString(id);
        if (text.isEmpty()) continue; // no string of that id
        line(ResourceListLine(id, text));
    }
    line(date + QStringLiteral(" ------Resources End Vorlix-------------------- ") + date);

    for (const QString& file : {log, list})
        if (const int err = AppendToRegularFile(file, bytes))
            Journal(QStringLiteral("Cannot write '%1': %2").arg(file, AppendRefusalText(err)));
}

void frmRelay::mnuDevTestRoutine_Click() {
    for (int slot = 0; slot < TimeSlotCount; ++slot)
        TotalTimeShow(data, slot);
}

void frmRelay::mnuDevStepCautionMessageBox_Click() {
    MsgConfirmConfigRemoval();
}

void frmRelay::mnuDevStepErrorMessageBox_Click() {
    int response = 0;
    MsgFileVersionNotExist(data);
    MsgLoadIconError(QString());
    MsgInvalidDaysOfWeek(response);
    MsgInvalidEvenOdd(response);
    MsgInvalidTime(response);
    MsgOnTimeNotEarlier(response);
    MsgOnTimeSameAsOff(response);
    MsgRestartFileFailed(data);
    MsgStartTimeRequired(response);
    MsgFileLoadVersionError(data);
}

void frmRelay::mnuDevStepErrorMsgBox_Click() {
    MsgInitializeTwice();
    MsgLoadTwice();
    MsgStateEvalError();
    for (int r = 0; r < RelaysPerBoard; ++r) {
        const std::uint8_t mask = GetANDOR(r);
        MsgRelayConversionError(static_cast<std::int16_t>(r), mask);
    }
    MsgOpenRunFileError(data, QString());
    MsgReadRunFileError(data, QString());
    MsgScheduleLoadError();
    MsgLoadTimeArrayError(data, QString());
}

void frmRelay::mnuDevStepInfoMessageBox_Click() {
    MsgAskSaveFile();
    MsgNotCoded();
}

void frmRelay::mnuDevStepInfoMsgBox_Click() {
    MsgSystemPaused(1, QStringLiteral("ON"));
    MsgSystemPaused(1, QStringLiteral("OFF"));
    MsgSystemPaused(2, QStringLiteral("ON"));
    MsgSystemPaused(2, QStringLiteral("OFF"));
}

void frmRelay::mnuDevTestConfigBoards_Click() {
    OpenConfigWindow(ConfigWindow::ConfigBoards);
}

void frmRelay::mnuDevTestConfigColors_Click() {
    OpenConfigWindow(ConfigWindow::ConfigColors);
}

} // namespace vx
