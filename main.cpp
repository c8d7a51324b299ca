#include "windows/appversion.h"
#include "windows/modStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The program reads no command line; Qt is handed its own options only.
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vorlix"));
    // The desktop matches the windows to the installed menu entry and its icon by this name.
    app.setDesktopFileName(QStringLiteral("org.vorlix.Vorlix"));
    app.setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(vx::AppMajor).arg(vx::AppMinor).arg(vx::AppRevision));
    return vx::RunProgram();
}
