// SPDX-License-Identifier: MIT
#include "scripting.h"

#include "codepage.h"
#include "vberror.h"
#include "winpath.h"

#include <QFile>
#include <QFileInfo>

namespace vx::scripting {

// The folder test gives a folder the same error 53 as a missing file, before any open is tried.
QString OpenTextFileReadAll(const QString& windowsPath) {
    const QString host = winpath::toHost(windowsPath);
    const QFileInfo fi(host);
    if (!fi.exists() || fi.isDir()) throw VbError(53, QStringLiteral("File not found"));
    QFile f(host);
    if (!f.open(QIODevice::ReadOnly)) throw VbError(70, QStringLiteral("Permission denied"));
    const QByteArray data = f.readAll();
    // readAll reports no failure itself, so without this check a partly read text would pass as
    // the whole.
    if (f.error() != QFileDevice::NoError) throw VbError(57, QStringLiteral("Device I/O error"));
    return fromAnsi(data);
}

} // namespace vx::scripting
