// SPDX-License-Identifier: MIT
#include "platform/displayguard.h"
#include "platform/fonts.h"
#include "platform/journal.h"
#include "platform/privileges.h"
#include "platform/securestart.h"
#include "windows/appversion.h"
#include "windows/modStartup.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

int endStatus = 0;
QtMessageHandler beforeEnd = nullptr;

// Once the program's close is through, the display can still go (a logout) while Qt takes its
// windows down, and Qt then ends the process with status 1 from wherever it is: the program has
// ended as it should, so it leaves with its own status.
void AfterTheClose(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (beforeEnd)
        beforeEnd(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    if (!text.startsWith(QLatin1String("The X11 connection broke"))) return;
    std::fflush(nullptr);
    ::_exit(endStatus);
}

} // namespace

int main(int argc, char** argv) {
    // What these first steps say is journalled once a display is open: a start without one says
    // that alone.
    QStringList startLines;
    // A privileged start runs no plugin or module its caller names, whatever it holds later.
    vx::securestart::ClearUserCodeSettings(argc, argv, &startLines);
    // Root or CAP_SYS_RAWIO serve only to take the port access: taken here, then dropped before
    // anything reads the prefix.
    if (!vx::privileges::TakePortsAndDropPrivileges(&startLines)) {
        for (const QString& line : startLines)
            vx::Journal(line);
        return 1;
    }
    // The program reads no command line; Qt is handed its own options only.
    std::optional<vx::DisplayGuard> noDisplay(std::in_place);
    QApplication app(argc, argv);
    noDisplay.reset();
    for (const QString& line : startLines)
        vx::Journal(line);
    vx::InstallFontSubstitutes();
    app.setApplicationName(QStringLiteral("Vorlix"));
    // The desktop matches the windows to the installed menu entry and its icon by this name.
    app.setDesktopFileName(QStringLiteral("org.vorlix.Vorlix"));
    app.setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(vx::AppMajor).arg(vx::AppMinor).arg(vx::AppRevision));
    endStatus = vx::RunProgram();
    beforeEnd = qInstallMessageHandler(AfterTheClose);
    return endStatus;
}
