// SPDX-License-Identifier: MIT
#include "journal.h"

#include <unistd.h>

namespace vx {

// Line feeds inside the text become spaces before the closing one is added, so a multi-line text
// still makes one journal line.
void Journal(const QString& line) {
    QByteArray out = QByteArrayLiteral("vorlix: ") + line.toUtf8();
    out.replace('\n', ' ');
    out.append('\n');
    const char* p = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, p, static_cast<size_t>(left));
        // An error ends the loop quietly; a short write goes on with the rest.
        if (n <= 0) break;
        p += n;
        left -= n;
    }
}

} // namespace vx
