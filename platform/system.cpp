// SPDX-License-Identifier: MIT
#include "system.h"

#include "msgbox.h"
#include "runmemory.h"
#include "winpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

namespace vx::sys {

namespace {
QString moduleOverride;
QString moduleHostOverride;
int screenW = 0, screenH = 0;
int pendingInputOverride = -1;

// The program file does not move while it runs, so its Windows form changes only with the prefix
// (drive C); a configuration load asks for it twice, and mapping it costs more than the load's
// look-ups.
struct KeptModule {
    QString host, windows;
    winpath::PrefixWatch prefix;
};
KeptModule keptModule;

// The program's folder as a host path, named as the program's file names it; only the answer of
// the disk (is it a folder the user may write to) is asked again on every call.
struct KeptFolder {
    QString windows;
    QByteArray host;
    winpath::PrefixWatch prefix;
};
KeptFolder keptFolder;

// A new start has the machine's own answers.
const run::Piece overrides("system answers", [] {
    moduleOverride.clear();
    moduleHostOverride.clear();
    keptModule.prefix.forget();
    keptFolder.prefix.forget();
    screenW = screenH = 0;
    pendingInputOverride = -1;
});

bool WritableFolder(const QByteArray& host) {
    struct stat st;
    return ::stat(host.constData(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(host.constData(), W_OK) == 0;
}
} // namespace

QString ModuleFileName() {
    if (!moduleOverride.isEmpty()) return moduleOverride;
    QString host =
        moduleHostOverride.isEmpty() ? QCoreApplication::applicationFilePath() : moduleHostOverride;
    if (host.isEmpty()) host = QStringLiteral("/usr/bin/vorlix");
    // A relative path would follow the current folder.
    if (!host.startsWith(QLatin1Char('/'))) return winpath::fromHost(host);
    KeptModule& k = keptModule;
    const bool prefixMoved = k.prefix.changed();
    if (prefixMoved || host != k.host) {
        k.windows = winpath::fromHost(host);
        k.host = host;
    }
    return k.windows;
}

void setModuleHostPathOverride(const QString& hostPath) {
    moduleHostOverride = hostPath;
}

void setModuleFileNameOverride(const QString& windowsPath) {
    moduleOverride = windowsPath;
}

QString ProgramFileFolder() {
    const QString m = ModuleFileName();
    const int cut = m.lastIndexOf(QLatin1Char('\\'));
    if (cut < 0) return QString();
    QString folder = m.left(cut);
    if (folder.size() == 2 && folder[1] == QLatin1Char(':')) folder += QLatin1Char('\\');
    return folder;
}

QString AppPath() {
    const QString real = ProgramFileFolder();
    if (!real.isEmpty()) {
        // When the folder is there as spelt, every name on the way to it is too, which is what
        // the mapping that matches names without regard to case would have found.
        KeptFolder& k = keptFolder;
        const bool prefixMoved = k.prefix.changed();
        if (prefixMoved || real != k.windows) {
            k.host = QFile::encodeName(winpath::toHostAsSpelt(real));
            k.windows = real;
        }
        if (WritableFolder(k.host)) return real;
        const QByteArray host = QFile::encodeName(winpath::toHost(real));
        // The real user's right, as the program would meet it when it writes there.
        if (QFileInfo(QFile::decodeName(host)).isDir() && ::access(host.constData(), W_OK) == 0) return real;
    }
    winpath::ensurePrefix();
    QDir().mkpath(winpath::toHost(ProgramFolderStandIn));
    return ProgramFolderStandIn;
}

QString AppEXEName() {
    const QString m = ModuleFileName();
    QString name = m.mid(m.lastIndexOf(QLatin1Char('\\')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) name.truncate(dot);
    return name;
}

QString TempPath() {
    // Qt gives no temporary folder when the one named by TMPDIR does not exist; the empty text
    // then tells the caller so, instead of the current folder standing in for it.
    const QString host = QDir::tempPath();
    if (host.isEmpty()) return QString();
    QString t = winpath::fromHost(host);
    if (!t.endsWith(QLatin1Char('\\'))) t += QLatin1Char('\\');
    return t;
}

double TwipsPerPixelX() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

double TwipsPerPixelY() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int ScreenWidthTwips() {
    if (screenW > 0) return screenW;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? qRound(s->geometry().width() * TwipsPerPixelX()) : 15360;
}

int ScreenHeightTwips() {
    if (screenH > 0) return screenH;
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? qRound(s->geometry().height() * TwipsPerPixelY()) : 11520;
}

void setScreenSizeTwipsOverride(int width, int height) {
    screenW = width;
    screenH = height;
}

bool HasPendingInput() {
    if (pendingInputOverride >= 0) return pendingInputOverride != 0;
    // Qt cannot tell whether keyboard or mouse input waits in the window system's queue, so
    // the answer is yes whenever there is an event loop: letting events run with none pending
    // costs next to nothing, and the user's input is never held back.
    return QCoreApplication::instance() != nullptr;
}

void setPendingInputOverride(int value) {
    pendingInputOverride = value;
}

void DoEvents() {
    // The events let run here are a person's: their commands may show boxes even inside a tick.
    const UserEventsScope person;
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace vx::sys
