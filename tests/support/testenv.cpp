#include "testenv.h"

#include "platform/system.h"
#include "platform/winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx::test {

ScratchPrefix::ScratchPrefix() : previous_(qgetenv("VORLIX_HOME")) {
    qputenv("VORLIX_HOME", dir_.path().toLocal8Bit());
    winpath::ensurePrefix();
}

ScratchPrefix::~ScratchPrefix() {
    qputenv("VORLIX_HOME", previous_);
}

ProgramFileAt::ProgramFileAt(const QString& windowsPath) {
    sys::setModuleFileNameOverride(windowsPath);
}

ProgramFileAt::~ProgramFileAt() {
    sys::setModuleFileNameOverride(QString());
}

QString ScratchPrefix::driveC(const QString& rel) const {
    return winpath::driveCDir() + QLatin1Char('/') + rel;
}

QString ScratchPrefix::readFile(const QString& hostPath) const {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll());
}

void ScratchPrefix::writeFile(const QString& hostPath, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile f(hostPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

} // namespace vx::test
