// SPDX-License-Identifier: MIT
#include "modStartup.h"

#include "app/clsConfiguration.h"
#include "app/clsWin32Version.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "modShowSubForms.h"
#include "platform/forms.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/previnstance.h"
#include "platform/runmemory.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "windows/frmRelay.h"
#include "windows/frmSplash.h"
#include "windows/sessionend.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace vx {

namespace {

std::function<void(ConfigWindow)>& configOpener() {
    static std::function<void(ConfigWindow)> f;
    return f;
}
// A new start opens the configuration windows themselves.
const run::Piece memory("configuration window opener", [] { configOpener() = {}; });

const QString kNotConfiguredTitle = QStringLiteral("Vorlix is not Configured!");

QString MustConfigureText() {
    return QStringLiteral("You MUST Configure Now") + vbCrLf + vbCrLf +
           QStringLiteral("Be sure to SAVE Configuration,") + vbCrLf +
           QStringLiteral("      Even if you simply accept all defaults!") + vbCrLf + vbCrLf +
           QStringLiteral(" You will be able to change the configuration, later");
}

QString OtherVersionText(const QString& stored) {
    return QStringLiteral("The stored configuration (") + stored +
           QStringLiteral(") was made for another version of ") + AppTitle() + QStringLiteral(".") + vbCrLf +
           vbCrLf +
           QStringLiteral("You MUST Configure Now for this version's boards, relays and time pairs (") +
           ConfigVersionText() + QStringLiteral("). The stored settings are shown as a start.") + vbCrLf +
           vbCrLf + QStringLiteral("Be sure to SAVE Configuration!");
}

bool AcceptedPlatform(const QString& p) {
    return p == QLatin1String("98") || p == QLatin1String("95") || p == QLatin1String("ME");
}

// Runs one stage of Main; a run-time error in it shows the error box and ends the program.
template <class F> bool Guarded(F&& stage) {
    try {
        return stage();
    } catch (...) {
        ShowErrorDetails();
        UnloadAllForms();
        return false;
    }
}

} // namespace

void setConfigWindowOpener(std::function<void(ConfigWindow)> opener) {
    configOpener() = std::move(opener);
}

void OpenConfigWindow(ConfigWindow w) {
    if (configOpener()) {
        configOpener()(w);
        return;
    }
    switch (w) {
    case ConfigWindow::Configuration:
        ShowFrmConfiguration();
        break;
    case ConfigWindow::ConfigBoards:
        ShowFrmConfigBoards();
        break;
    case ConfigWindow::ConfigColors:
        ShowFrmConfigColors();
        break;
    }
}

void ShowErrorDetails(const std::exception_ptr& error) {
    const ErrInfo e = ErrInfoOf(error);
    MsgBox(e.Description + vbCrLf + QString::number(e.Number) + vbCrLf + e.Source, vbOKOnly);
}

void ShowErrorDetails() {
    ShowErrorDetails(std::current_exception());
}

void ShowWrongWindowsVersion() {
    MsgBox(QStringLiteral("This version of ") + AppTitle() + QStringLiteral(" Only Runs in Win95/98") +
               vbCrLf + QStringLiteral("WinNT requires another version."),
           vbOKOnly);
}

void WarnPreviousInstance() {
    MsgBox(QStringLiteral("You are attempting to run more then one copy of ") + AppTitle() +
               QStringLiteral(" , Doing so will cause unreliable performance."),
           vbOKOnly);
}

void ConfigSetFirstRunFlags() {
    ConfigRecord.LoggingOnOff = true;
    ConfigRecord.RunNoBoards = true;
    RegistryBatch batch; // both flags go in one write
    clsConfiguration cfg;
    cfg.ConfigurationFlagLoggingSave(ConfigRecord.LoggingOnOff);
    cfg.ConfigurationFlagRunNoBoardsSave(ConfigRecord.RunNoBoards);
}

void UnloadAllForms() {
    // Unloading one window may unload others (the main window closes the rest), so walk a copy
    // and skip what is gone already.
    std::vector<QPointer<Form>> forms;
    for (Form* f : Form::Forms())
        forms.emplace_back(f);
    for (const QPointer<Form>& f : forms)
        if (f && f->IsLoaded()) f->Unload(vbFormCode);
}

std::optional<bool> StartupConfigCheck() {
    for (;;) {
        // A signal during the start: nobody is there to configure.
        if (SessionEnd::Ending()) return false;
        // What is stored is read as far as it goes: a configuration read in part starts the
        // program with what was read and the defaults, and its messages come from the running
        // main window instead of holding the start.
        const auto load = [] {
            const KeepMessagesScope kept;
            clsConfiguration().ConfigurationLoadFromReg();
        };
        {
            const KeepMessagesScope kept;
            ConfigRecord.ConfigVersion = clsConfiguration().ConfigurationLoadVersionFromReg();
        }
        if (ConfigRecord.ConfigVersion == ConfigVersionText()) {
            load();
            return true;
        }
        int answer;
        if (ConfigRecord.ConfigVersion != REGKEYNOTFOUND && ConfigRecord.ConfigVersion != VALUENAMENOTFOUND) {
            // Another layout is stored: the configuration windows start from it.
            const QString stored = ConfigRecord.ConfigVersion;
            load();
            answer = MsgBox(OtherVersionText(stored), vbOKCancel + vbExclamation + vbDefaultButton1,
                            kNotConfiguredTitle);
        } else {
            answer =
                MsgBox(MustConfigureText(), vbOKCancel + vbCritical + vbDefaultButton1, kNotConfiguredTitle);
        }
        if (answer == vbCancel) return false;
        if (answer != vbOK) return std::nullopt;
        if (sys::ScreenHeightTwips() < ConfigOneWindowMinHeight) {
            OpenConfigWindow(ConfigWindow::ConfigBoards);
            OpenConfigWindow(ConfigWindow::ConfigColors);
        } else {
            OpenConfigWindow(ConfigWindow::Configuration);
        }
        // Closed by a signal: nobody finished the configuration, so nothing is stored for it.
        if (SessionEnd::Ending()) return false;
        ConfigSetFirstRunFlags();
    }
}

void Main() {
    // A message of the start that needs nobody's answer (a note of where the program is that
    // could not be written, a damaged registry file read as far as it goes, a configuration
    // read in part) waits for the main window and comes from it once it runs; the questions
    // are asked as ever, after what waits.
    const StartInProgress start;
    // Stage 1: the platform and other running copies.
    if (!Guarded([] {
            QString platform;
            {
                clsWin32Version v;
                platform = v.getVersion32();
            }
            if (!AcceptedPlatform(platform)) {
                ShowWrongWindowsVersion();
                UnloadAllForms();
                return false;
            }
            if (sys::PrevInstance()) WarnPreviousInstance();
            return true;
        }))
        return;

    // Stage 2: the splash, shown without waiting, and the configuration check. The user may close
    // the splash at any time, so it is only looked at through a guarded pointer.
    QPointer<frmSplash> splash;
    if (!Guarded([&] {
            splash = new frmSplash;
            splash->Show(vbModeless);
            splash->repaint();
            if (StartupConfigCheck() != true) {
                // Cancelled while nothing is configured: the program ends as if it had never
                // run, so not even the splash's position is stored.
                const QString& v = ConfigRecord.ConfigVersion;
                if (splash && (v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND))
                    splash->UnloadWithoutSavingPosition();
                UnloadAllForms();
                return false;
            }
            return true;
        }))
        return;

    // Stage 3: the main window; its load runs while the splash is still up.
    Guarded([&] {
        if (SessionEnd::Ending()) {
            UnloadAllForms();
            return false;
        }
        if (splash) splash->repaint();
        auto* relay = new frmRelay;
        relay->Show(vbModeless);
        if (splash) {
            const RecordingWrites position; // the splash's place, noted as it goes
            splash->Unload();
        }
        return true;
    });
}

namespace {

// Ends the event loop once no window is loaded. Windows leave the list when they unload, and
// an unloaded window is hidden and then deleted, so the list is looked at after each of these;
// windows that are merely hidden stay in the list and keep the program alive.
class EndWhenNoForms : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if ((t == QEvent::DeferredDelete || t == QEvent::Hide) && qobject_cast<Form*>(o))
            QTimer::singleShot(0, this, [] {
                if (Form::Forms().empty()) QCoreApplication::exit(0);
            });
        return false;
    }
};

} // namespace

int RunProgram() {
    QApplication::setQuitOnLastWindowClosed(false);
    // From the first moment: a signal or the session's end closes the program as File > Exit.
    const SessionEnd sessionEnd;
    Main();
    int rc = 0;
    if (!Form::Forms().empty()) {
        EndWhenNoForms watcher;
        qApp->installEventFilter(&watcher);
        rc = QApplication::exec();
        qApp->removeEventFilter(&watcher);
    }
    Journal(QStringLiteral("exit"));
    return rc;
}

} // namespace vx
