// SPDX-License-Identifier: MIT
#include "timeparse.h"

#include <QStringList>

namespace vx {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads minDigits to maxDigits ASCII digits at pos.
std::optional<int> readField(const QString& s, int& pos, int minDigits, int maxDigits) {
    int value = 0, n = 0;
    while (pos < s.size() && n < maxDigits && isAsciiDigit(s[pos])) {
        value = value * 10 + (s[pos].unicode() - '0');
        ++pos;
        ++n;
    }
    if (n < minDigits) return std::nullopt;
    return value;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// A calendar day; year 0 stands for "no year given", where 29 February is allowed.
bool validDay(int year, int month, int day) {
    static const int length[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > length[month - 1]) return false;
    if (month == 2 && day == 29 && year != 0) return leapYear(year);
    return true;
}

// A date as the system reads one beside a time: month/day[/year] with "/" or "-" between the
// numbers (the same one throughout), or year-month-day with a four-digit year in front. A
// month/day that is no date but reads as day/month is taken as that, as the system does
// ("13/1/2001" is 13 January). A two-digit year is 1930..2029; a four-digit year 100..9999.
bool isDate(const QString& token) {
    const QChar sep = token.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-');
    const QStringList parts = token.split(sep);
    if (parts.size() < 2 || parts.size() > 3) return false;
    int n[3] = {0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& p = parts[i];
        const int maxDigits = (i == 0 || i == 2) && parts.size() == 3 ? 4 : 2;
        if (p.isEmpty() || p.size() > maxDigits) return false;
        for (QChar c : p)
            if (!isAsciiDigit(c)) return false;
        n[i] = p.toInt();
    }
    if (parts.size() == 3 && parts[0].size() == 4) // year-month-day
        return n[0] >= 100 && validDay(n[0], n[1], n[2]);
    if (parts[0].size() > 2) return false;
    int year = 0;
    if (parts.size() == 3) {
        const qsizetype digits = parts[2].size();
        if (digits == 3) return false;
        year = digits <= 2 ? (n[2] < 30 ? 2000 + n[2] : 1900 + n[2]) : n[2];
        if (year < 100) return false;
    }
    return validDay(year, n[0], n[1]) || validDay(year, n[1], n[0]);
}

// Drops a date that stands before or after the time, apart from it by blanks. A text that is
// only a date keeps it, so it fails below: a date alone is no time of day.
QString withoutDate(const QString& s) {
    const qsizetype firstBlank = s.indexOf(QLatin1Char(' '));
    if (firstBlank < 0) return s;
    if (isDate(s.left(firstBlank))) return s.mid(firstBlank).trimmed();
    const qsizetype lastBlank = s.lastIndexOf(QLatin1Char(' '));
    if (isDate(s.mid(lastBlank + 1))) return s.left(lastBlank).trimmed();
    return s;
}

} // namespace

// The grammar accepted, after blanks around the whole text are dropped:
//
//   time     = hour ":" minute [ ":" second ] [ blank* meridiem ]
//   hour     = 1 or 2 digits
//   minute   = 1 or 2 digits, 0..59
//   second   = 1 or 2 digits, 0..59
//   meridiem = "am" | "pm", any letter case
//
// Without a meridiem the hour is 0..23; with one it is 1..12, where 12 am is hour 0 and
// 12 pm hour 12. Only ASCII digits count; "8:5" is 08:05, as the system reads a time (schedule
// files written elsewhere hold such texts). A date before or after the time ("6/28/2001 08:00:00",
// "1/1 8:00", "8:00 pm 2001-06-28") is read and ignored, as the system's time conversion does:
// the time of day is what counts. Everything else fails: a missing minute, a fourth field, a
// sign, a date alone or one that is no calendar day, 24:00 and above, or any other letters. A
// schedule switches by these values, so a text that is not plainly one time of day is refused
// rather than read loosely.
std::optional<int> ParseTimeOfDay(const QString& text) {
    QString s = withoutDate(text.trimmed());
    if (s.isEmpty()) return std::nullopt;

    int meridiem = 0; // 0 none, 1 am, 2 pm
    if (s.size() >= 2) {
        const QString tail = s.right(2).toLower();
        if (tail == QLatin1String("am")) meridiem = 1;
        if (tail == QLatin1String("pm")) meridiem = 2;
        if (meridiem != 0) {
            s.chop(2);
            while (!s.isEmpty() && s.back() == QLatin1Char(' '))
                s.chop(1);
        }
    }

    int pos = 0;
    const auto hour = readField(s, pos, 1, 2);
    if (!hour || pos >= s.size() || s[pos] != QLatin1Char(':')) return std::nullopt;
    ++pos;
    const auto minute = readField(s, pos, 1, 2);
    if (!minute) return std::nullopt;
    int second = 0;
    if (pos < s.size()) {
        if (s[pos] != QLatin1Char(':')) return std::nullopt;
        ++pos;
        const auto sec = readField(s, pos, 1, 2);
        if (!sec) return std::nullopt;
        second = *sec;
    }
    if (pos != s.size()) return std::nullopt;
    if (*minute > 59 || second > 59) return std::nullopt;

    int h = *hour;
    if (meridiem == 0) {
        if (h > 23) return std::nullopt;
    } else {
        if (h < 1 || h > 12) return std::nullopt;
        if (h == 12) h = 0;
        if (meridiem == 2) h += 12;
    }
    return h * 3600 + *minute * 60 + second;
}

QString FormatHMS(int secondsOfDay) {
    int s = secondsOfDay % 86400;
    if (s < 0) s += 86400;
    // Written digit by digit: the clock panel asks for this every tick.
    const int parts[] = {s / 3600, s / 60 % 60, s % 60};
    QString text(8, QLatin1Char(':'));
    for (int i = 0; i < 3; ++i) {
        text[3 * i] = QLatin1Char(char('0' + parts[i] / 10));
        text[3 * i + 1] = QLatin1Char(char('0' + parts[i] % 10));
    }
    return text;
}

bool TimePairOverlaps(const RelayData& d, int slot) {
    const int first = slot - slot % PairsPerRelay;
    std::optional<PairSpan> spans[PairsPerRelay];
    for (int k = 0; k < PairsPerRelay; ++k) {
        const int ts = first + k;
        if (PairFilled(d, ts)) spans[k] = PairSpanOf(d, ts);
    }
    auto within = [](int t, const PairSpan& b) { return t > b.start && t < b.end; };
    for (int a = 0; a < PairsPerRelay; ++a) {
        if (!spans[a]) continue;
        for (int b = 0; b < PairsPerRelay; ++b) {
            if (b == a || !spans[b]) continue;
            if (within(spans[a]->start, *spans[b]) || within(spans[a]->end, *spans[b])) return true;
        }
    }
    return false;
}

} // namespace vx
