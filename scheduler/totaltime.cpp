// SPDX-License-Identifier: MIT
#include "totaltime.h"

#include "platform/vbconv.h"

#include <optional>

namespace vx {

namespace {

struct PairTimes {
    int start, end;
    int hs() const { return start / 3600; }
    int ms() const { return start / 60 % 60; }
    int ss() const { return start % 60; }
    int he() const { return end / 3600; }
    int me() const { return end / 60 % 60; }
    int se() const { return end % 60; }
};

std::optional<PairTimes> pairTimes(const RelayData& d, int slot) {
    const auto p = PairSpanOf(d, slot);
    if (!p) return std::nullopt;
    return PairTimes{p->start, p->end};
}

// At least two digits, the sign in front ("-05").
QString twoDigits(int v) {
    const QString digits = QStringLiteral("%1").arg(v < 0 ? -v : v, 2, 10, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

int TotalTimePairSeconds(const RelayData& d, int slot) {
    const auto p = pairTimes(d, slot);
    if (!p || p->start >= p->end) return 0;
    return p->end - p->start;
}

// The even/odd hour, minute and second codes run the relay in every other one of them.
int TotalTimeHalfPairSeconds(const RelayData& d, int slot) {
    return static_cast<int>(RoundHalfEven(TotalTimePairSeconds(d, slot) / 2.0));
}

namespace {

// The top- and bottom-of-hour estimates share how the end bounds the hours counted: an end on a
// full hour does not start another window (except 23 o'clock for the bottom of the hour, which
// has no next full hour to end at), and an end inside the start's minute:second window of its
// hour counts only the part of that window before the end. Returns the last hour to count and
// sets total to what the end hour adds by itself.
int LastCountedHour(const PairTimes& p, bool keep23, int& total) {
    int he = p.he();
    total = 0;
    if (he <= p.hs()) return he;
    if (p.me() == 0 && p.se() == 0) {
        if (!(keep23 && p.he() == 23)) he -= 1;
    } else if (p.me() == 0 && p.se() != 0 && p.se() < p.ss()) {
        total = p.ss() - p.se();
    } else if (p.me() != 0 && p.me() < p.ms()) {
        he -= 1;
        total = p.me() * 60;
    }
    return he;
}

} // namespace

int TotalTimeTopOfHour(const RelayData& d, int slot) {
    const auto p = pairTimes(d, slot);
    if (!p) return 0;
    int total = 0;
    const int he = LastCountedHour(*p, false, total);
    for (int h = p->hs(); h <= he; ++h)
        total += p->ms() * 60 + p->ss();
    return total;
}

int TotalTimeMidHour(const RelayData& d, int slot) {
    const auto p = pairTimes(d, slot);
    if (!p) return 0;
    int total = 0;
    for (int h = p->hs(); h <= p->he(); ++h)
        total += (p->end - p->start) % 3600;
    return total;
}

int TotalTimeBottomOfHour(const RelayData& d, int slot) {
    const auto p = pairTimes(d, slot);
    if (!p) return 0;
    int total = 0;
    const int he = LastCountedHour(*p, true, total);
    for (int h = p->hs(); h <= he; ++h)
        total += (60 - p->ms()) * 60 - p->ss();
    return total;
}

// On/off segments of n minutes from the start, beginning with an on segment, the last one cut
// at the end.
int TotalTimeCyclicMinutes(const RelayData& d, int n, int slot) {
    const auto p = pairTimes(d, slot);
    if (!p) return 0;
    const int period = n * 60;
    const int s = p->start, e = p->end;
    bool on = true;
    int total = 0;
    int t = s;
    for (int segment = 0; segment <= e - s && t < e; ++segment) {
        const int nt = t + period;
        if (nt < e) {
            if (on) total += period;
        } else if (nt == e) {
            if (on) total += period;
            break;
        } else {
            if (on) total += e - t;
            break;
        }
        t = nt;
        on = !on;
    }
    return total;
}

void TotalTimeShow(RelayData& d, int slot) {
    const int r = slot / PairsPerRelay;
    const int first = slot - slot % PairsPerRelay;
    const DayCodeInfo& code = RelayDayCode(d, r);
    int total = 0;
    for (int k = first; k <= first + HighestPairIndex; ++k) {
        if (!PairFilled(d, k)) continue;
        switch (code.rule(k - first)) {
        case PairRule::EvenOddHour:
        case PairRule::EvenOddMinute:
        case PairRule::EvenOddSecond:
            // The relay runs in every other hour, minute or second of the pair.
            total += TotalTimeHalfPairSeconds(d, k);
            break;
        case PairRule::TopOfHour:
            total += TotalTimeTopOfHour(d, k);
            break;
        case PairRule::MidHour:
            total += TotalTimeMidHour(d, k);
            break;
        case PairRule::BottomOfHour:
            total += TotalTimeBottomOfHour(d, k);
            break;
        case PairRule::Cyclic:
            // The same period the evaluation times; one that does not fit 16 bits never
            // switches the relay, so it counts nothing.
            if (code.period) total += TotalTimeCyclicMinutes(d, *code.period, k);
            break;
        case PairRule::Plain:
        case PairRule::EvenOddDay:
        case PairRule::WeekendSkip:
            // On a day the code lets the relay run, each pair runs whole.
            total += TotalTimePairSeconds(d, k);
            break;
        }
    }
    const QString text = twoDigits(total / 3600) + QLatin1Char(':') + twoDigits(total % 3600 / 60) +
                         QLatin1Char(':') + twoDigits(total % 60);
    d.ScheduleRecords[r].TotalTimeText = text;
    d.View().SetTotalTimeCaption(r, total > 86400 ? QStringLiteral("Over24hr") : text);
}

} // namespace vx
