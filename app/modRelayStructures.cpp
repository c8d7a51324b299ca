// SPDX-License-Identifier: MIT
#include "modRelayStructures.h"

namespace vx {

// Defines the shared configuration record and converts ports between hexadecimal text and signed
// 16-bit values, so that what HexPortText prints ParseHexPort reads back unchanged.
ConfigRecordType ConfigRecord;

QString ConfigVersionText() {
    return ConfigVersionTag + QStringLiteral("|.b%1.r%2.t%3")
                                  .arg(HighestBoardIndex)
                                  .arg(HighestRelayIndex)
                                  .arg(HighestPairIndex);
}

std::optional<std::int16_t> ParseHexPort(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int first = 0;
    for (const QChar ch : t) {
        const char16_t u = ch.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex) return std::nullopt;
    }
    // Stops before the last character, so "0000" leaves "0" to convert instead of an empty text.
    while (first < t.size() - 1 && t[first] == QLatin1Char('0'))
        ++first;
    const QString digits = t.mid(first);
    // Counted after the zeros are gone: "00300" passes as 300, "10000" is refused before the
    // narrowing below could cut it to 0.
    if (digits.size() > 4) return std::nullopt;
    bool ok = false;
    const uint v = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

QString HexPortText(std::int16_t v) {
    // Through the unsigned type -1 becomes 65535 and prints as "FFFF".
    return QString::number(static_cast<std::uint16_t>(v), 16).toUpper();
}

} // namespace vx
