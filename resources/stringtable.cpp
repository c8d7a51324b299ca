#include "stringtable.h"

#include <QHash>

namespace vx {

namespace {

const QHash<int, QString>& table() {
    static const QHash<int, QString> t = {
        {378, QStringLiteral("&HFF&")},
        {1400, QStringLiteral("AUTOMATIC RESTART following System Crash")},
    };
    return t;
}

} // namespace

QString LoadResString(int id) { return table().value(id); }

} // namespace vx
