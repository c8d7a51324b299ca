// SPDX-License-Identifier: MIT
// The ends of the program that nobody asks for at the window: SIGTERM, SIGINT and SIGHUP, and
// the end of the desktop session (Qt's commitDataRequest, and aboutToQuit when the event loop
// is made to stop), and the X server ending under the program. Each closes the program as File > Exit does,
// through the main window's own QueryUnload and Unload, with nobody there to answer a box.
#pragma once

#include "platform/displayguard.h"
#include "platform/signalpipe.h"

#include <QObject>
#include <QString>

namespace vx {

class SessionEnd : public QObject {
public:
    // Installs the signal handlers and the session's connections; one at a time.
    SessionEnd();
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Ends the program for why ("SIGTERM", "the desktop session's end"). A modal window or box
    // open at that moment is closed first (nobody answers its questions now), and the main
    // window closes once no modal window is left.
    void End(const QString& why, int unloadMode);
    // aboutToQuit: the event loop is ending, so the main window closes at once.
    void Quitting();
    // The X server is gone (a logout that took it away with the program's windows): nothing can
    // be shown and no event loop runs again, so the close is made at once, then the program ends
    // with the journal's "exit" and status 0, as after any other end of the session.
    [[noreturn]] void DisplayGone();

    // Whether the program is ending this way (the start-up stops asking then).
    static bool Ending();

private:
    void closeWhenNoModal(int attempt);

    SignalPipe signals_;
    DisplayLossWatch displayLoss_;
    bool ending_ = false;
    QString why_;
    int unloadMode_ = 0;
};

} // namespace vx
