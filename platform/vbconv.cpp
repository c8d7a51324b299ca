// SPDX-License-Identifier: MIT
#include "vbconv.h"

#include <cmath>
#include <limits>

namespace vx {

// Turns text into numbers under strict rules, and numbers back into text. ParseNumber decides what
// counts as a number; IsNumeric and the 16-bit and 32-bit conversions rest on it, the latter
// adding rounding and a range check. LeadingNumber and ParseHexLiteral scan on their own, since
// one tolerates trailing text and the other reads base 16. Nothing is kept between calls.
std::optional<double> ParseNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        negative = t[0] == QLatin1Char('-');
        ++i;
        // Blanks may also stand between sign and digits, so "- 5" is -5.
        while (i < t.size() && t[i] == QLatin1Char(' '))
            ++i;
    }
    const qsizetype from = i;
    bool point = false;
    int digits = 0;
    std::uint64_t whole = 0; // the digits' value while there are at most 15 of them
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (++digits <= 15) whole = whole * 10 + (c.unicode() - u'0');
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            // An exponent, a second point or an inner blank ends here: "1e5" is no number.
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    double v = 0;
    if (!point && digits <= 15) {
        // A whole number of up to 15 digits is exact in a double: what toDouble would give.
        v = static_cast<double>(whole);
    } else {
        bool ok = false;
        v = QStringView(t).sliced(from).toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    return negative ? -v : v;
}

bool IsNumeric(const QString& text) {
    return ParseNumber(text).has_value();
}

std::int64_t RoundHalfEven(double v) {
    return static_cast<std::int64_t>(std::nearbyint(v));
}

namespace {

template <typename T> std::optional<T> toInt(const QString& text) {
    const auto v = ParseNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    // Range is judged after rounding, as 32767.4 still fits and 32767.5 does not.
    if (std::fabs(*v) > 1e15) return std::nullopt;
    // The limit above keeps the cast to 64 bits in range. Halves go to even, so for 16 bits
    // -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768 and fails.
    const std::int64_t r = RoundHalfEven(*v);
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

std::optional<std::int16_t> ToInt16(const QString& text) {
    return toInt<std::int16_t>(text);
}

std::optional<std::int32_t> ToInt32(const QString& text) {
    return toInt<std::int32_t>(text);
}

double LeadingNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    const int start = i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits count, as isDigit also accepts those of other scripts. "12.5.7x" stops
        // at the second point and gives 12.5; "1e5" gives 1.
        if (c.isDigit() && c.unicode() < 128)
            digits = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    if (!digits) return 0;
    return text.mid(start, i - start).toDouble();
}

QString StrNum(std::int64_t v) {
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}

std::optional<std::int32_t> ParseHexLiteral(const QString& text) {
    QString t = text.trimmed();
    if (!t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) return std::nullopt;
    t = t.mid(2);
    if (t.endsWith(QLatin1Char('&'))) t.chop(1);
    if (t.isEmpty() || t.size() > 8) return std::nullopt;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // Eight digits fill all 32 bits, so the top bit becomes the sign: "&HFFFFFFFF" is -1, but
    // "&HFFFF" is 65535.
    return static_cast<std::int32_t>(v);
}

} // namespace vx
