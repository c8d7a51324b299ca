// SPDX-License-Identifier: MIT
#include "resdata.h"

#include <QFile>

namespace vx {

bool LoadResData(int id, const QString& typeName, QByteArray* data) {
    // A type name holding "/" would reach another item's folder; no real type name has one.
    if (typeName.isEmpty() || typeName.contains(QLatin1Char('/'))) return false;
    QFile f(QStringLiteral(":/vorlix/data/%1/%2").arg(typeName.toLower()).arg(id));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    if (data) *data = bytes;
    return true;
}

} // namespace vx
