// SPDX-License-Identifier: MIT
#include "sessionend.h"

#include "platform/forms.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "windows/frmRelay.h"
#include "windows/modStartup.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace vx {

namespace {

SessionEnd* active = nullptr;

// A modal window that will not close is waited for this many times, 10 ms apart, before the
// main window closes anyway.
constexpr int ModalAttempts = 200;

} // namespace

SessionEnd::SessionEnd()
    : signals_([this](int sig) { End(SignalPipe::Name(sig), vbAppTaskManager); }),
      displayLoss_([this] { DisplayGone(); }) {
    active = this;
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Direct: the session manager waits for this handler, and the close must be through
        // before it goes on.
        connect(
            gui, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { End(QStringLiteral("the desktop session's end"), vbAppWindows); },
            Qt::DirectConnection);
    }
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SessionEnd::Quitting);
}

SessionEnd::~SessionEnd() {
    if (active == this) active = nullptr;
    setNobodyThere(false);
}

bool SessionEnd::Ending() {
    return active && active->ending_;
}

void SessionEnd::End(const QString& why, int unloadMode) {
    if (ending_) {
        Journal(why + QStringLiteral(": the program is closing already"));
        return;
    }
    ending_ = true;
    why_ = why;
    unloadMode_ = unloadMode;
    Journal(why + QStringLiteral(": closing"));
    setNobodyThere(true);
    closeWhenNoModal(0);
}

void SessionEnd::Quitting() {
    const frmRelay* main = frmRelay::Instance();
    if (!main || !main->IsLoaded()) return; // the program ended the usual way
    if (!ending_) {
        ending_ = true;
        why_ = QStringLiteral("the end of the event loop");
        unloadMode_ = vbAppWindows;
        Journal(why_ + QStringLiteral(": closing"));
        setNobodyThere(true);
    }
    if (frmRelay* r = frmRelay::Instance()) r->SessionEndClose(why_, unloadMode_);
}

void SessionEnd::DisplayGone() {
    // Called from inside Qt's event processing, maybe inside a box's event loop: the code under
    // the box never runs on, so the main window is closed from here, with whatever reason the
    // close already had (a SIGTERM that came with the logout) or this one.
    if (!ending_) {
        ending_ = true;
        why_ = QStringLiteral("the display's end");
        unloadMode_ = vbAppWindows;
        Journal(why_ + QStringLiteral(": closing"));
    } else {
        Journal(QStringLiteral("the display's end: closing at once"));
    }
    setNobodyThere(true);
    if (frmRelay* r = frmRelay::Instance(); r && r->IsLoaded())
        r->SessionEndClose(why_, unloadMode_);
    else
        UnloadAllForms();
    Journal(QStringLiteral("exit"));
    std::fflush(nullptr);
    ::_exit(0);
}

void SessionEnd::closeWhenNoModal(int attempt) {
    // A modal window runs an event loop of its own inside the code that opened it; the main
    // window must not be pulled away from under that code, so the modal one goes first.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && attempt < ModalAttempts) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(10, this, [this, attempt] { closeWhenNoModal(attempt + 1); });
        return;
    }
    if (frmRelay* r = frmRelay::Instance(); r && r->IsLoaded())
        r->SessionEndClose(why_, unloadMode_);
    else
        UnloadAllForms(); // still starting: the splash and the configuration windows
}

} // namespace vx
