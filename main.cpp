#include "platform/fonts.h"
#include "windows/appversion.h"
#include "windows/modStartup.h"

#include <QApplication>

int main(int argc, char** argv) {
    // The program reads no command line; Qt is handed its own options only.
    QApplication app(argc, argv);
    vx::InstallFontSubstitutes();
    app.setApplicationName(QStringLiteral("Vorlix"));
    app.setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(vx::AppMajor).arg(vx::AppMinor).arg(vx::AppRevision));
    return vx::RunProgram();
}
