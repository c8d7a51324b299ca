// SPDX-License-Identifier: MIT
// The Windows-1252 ("ANSI") code page, in which run files and log files are kept so that they
// move unchanged between this program and the Windows platform, which writes them in it.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// Characters outside the code page become "?".
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

} // namespace vx
