// SPDX-License-Identifier: MIT
#include "testenv.h"

#include "platform/system.h"
#include "platform/winpath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace vx::test {

// Each guard here changes a process-wide setting in its constructor and undoes that in its
// destructor. The palette and VORLIX_HOME go back to the value saved on entry, while the program
// file overrides are reset to an empty string, so an outer override does not come back when an
// inner one of its kind ends. The other functions handle files by host path.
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

// This body runs before dir_ is destroyed, so the variable stops naming the folder before the
// folder is removed.
ScratchPrefix::~ScratchPrefix() {
    qputenv("VORLIX_HOME", previous_);
}

QString PdfTitle(const QString& pdfHostPath) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfHostPath});
    // A pdfinfo that cannot start or needs more than 60 seconds gives the same null string as a
    // missing title.
    if (!p.waitForFinished(60000)) return QString();
    // mid(6) drops "Title:" and trimmed() the padding: "Title:   Plan" gives "Plan".
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Title:"))) return line.mid(6).trimmed();
    return QString();
}

ProgramFileAt::ProgramFileAt(const QString& windowsPath) {
    sys::setModuleFileNameOverride(windowsPath);
}

ProgramFileAt::~ProgramFileAt() {
    sys::setModuleFileNameOverride(QString());
}

ProgramFileAtHost::ProgramFileAtHost(const QString& hostPath) {
    sys::setModuleHostPathOverride(hostPath);
}

ProgramFileAtHost::~ProgramFileAtHost() {
    sys::setModuleHostPathOverride(QString());
}

QString ScratchPrefix::driveC(const QString& rel) const {
    return winpath::driveCDir() + QLatin1Char('/') + rel;
}

QString ScratchPrefix::readFile(const QString& hostPath) const {
    QFile f(hostPath);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    // Latin-1 turns each byte into one character, so positions in the text match byte offsets.
    return QString::fromLatin1(f.readAll());
}

void ScratchPrefix::writeFile(const QString& hostPath, const QByteArray& content) const {
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    QFile f(hostPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
}

} // namespace vx::test
