// SPDX-License-Identifier: MIT
#include "codepage.h"

#include <array>

namespace vx {

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the five bytes the code page leaves undefined, which
// decode to the C1 control of the same number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(static_cast<char>(c));
            continue;
        }
        char b = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            // The second test sends a C1 control back to its undefined slot: U+0081 meets the 0 at
            // index 1 and becomes byte 0x81. U+0080 becomes "?", because slot 0 holds the euro
            // sign.
            if ((kHigh[i] != 0 && kHigh[i] == c) || (kHigh[i] == 0 && c == 0x80 + i)) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(b);
    }
    return out;
}

// No byte fails to decode, and toAnsi turns the result back into the same bytes.
QString fromAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // miss the table range.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));
    }
    return out;
}

} // namespace vx
