#include "testenv.h"

#include "platform/winpath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vx::test {

DarkPalette::DarkPalette() : previous_(QApplication::palette()) {
    QPalette p;
    const QColor dark(45, 45, 48), darker(30, 30, 30), light(230, 230, 230);
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        p.setColor(role, dark);
    p.setColor(QPalette::Base, darker);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        p.setColor(role, light);
    p.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
    QApplication::setPalette(p);
}

DarkPalette::~DarkPalette() {
    QApplication::setPalette(previous_);
}

ScratchPrefix::ScratchPrefix() : previous_(qgetenv("VORLIX_HOME")) {
    qputenv("VORLIX_HOME", dir_.path().toLocal8Bit());
    winpath::ensurePrefix();
}

ScratchPrefix::~ScratchPrefix() {
    qputenv("VORLIX_HOME", previous_);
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
