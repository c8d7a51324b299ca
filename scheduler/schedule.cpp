#include "schedule.h"

#include "platform/clock.h"
#include "platform/vbconv.h"
#include "scheduler/timeparse.h"

#include <algorithm>
#include <optional>

namespace vx {

namespace {

constexpr int HourSeconds = 3600;

void hit(RelayData& d, int slot, int timeSlot) {
    d.ScheduleRecords[slot].WantedState = 1;
    d.PairOn[timeSlot] = true;
}

struct PairTimes {
    int start, end;
};

// A filled pair whose start or end text does not parse (a damaged schedule file) has no time
// span: every check treats it as never active, so such a pair can never switch a relay on.
std::optional<PairTimes> pairTimes(const RelayData& d, int timeSlot) {
    const auto s = ParseTimeOfDay(d.StartTime[timeSlot]);
    const auto e = ParseTimeOfDay(d.EndTime[timeSlot]);
    if (!s || !e) return std::nullopt;
    return PairTimes{*s, *e};
}

// Even/odd codes: 'E' asks for an even field, 'O' for an odd one.
bool parityWanted(const QString& code, const char* evenCode, const char* oddCode, int value) {
    if (code == QLatin1String(evenCode)) return value % 2 == 0;
    if (code == QLatin1String(oddCode)) return value % 2 != 0;
    return false;
}

int weekdayOf(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
} // Sunday 1 .. Saturday 7

bool isCode(const QString& c, std::initializer_list<const char*> codes) {
    for (const char* x : codes)
        if (c == QLatin1String(x)) return true;
    return false;
}

} // namespace

void ScheduleInitRecords(RelayData& d) {
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int r = 0; r <= HighestRelayIndex; ++r) {
            const int slot = b * RelaysPerBoard + r;
            ScheduleRecord& rec = d.ScheduleRecords[slot];
            rec.DisplayName = ConfigRecord.Boards[b].RelayName[r];
            rec.DaysOfWeek = QStringLiteral("All Days");
            rec.DayHrEvenOdd = QStringLiteral("EO");
            rec.Manual = false;
            rec.Invert = false;
            rec.CounterOn = false;
            rec.HardStop = false;
            rec.IconPath.clear();
            rec.InputCount = 0;
            rec.ReadBackState = StateUnknown;
            rec.WantedState = StateUnknown;
            rec.PrevInputState = StateUnknown;
            rec.NextToggleTick = 0;
            for (int k = 0; k <= HighestPairIndex; ++k) {
                d.StartTime[slot * PairsPerRelay + k].clear();
                d.EndTime[slot * PairsPerRelay + k].clear();
            }
        }
    }
}

bool ScheduleDayOfWeekOk(const RelayData& d, int slot, int weekday) {
    const QString& days = d.ScheduleRecords[slot].DaysOfWeek;
    if (days.contains(QString::number(weekday))) return true;
    return isCode(days, {"ALL Days", "All Days", "ALL", "All", " ", ""});
}

bool ScheduleTimeInPair(const RelayData& d, int /*slot*/, int timeSlot, int t) {
    const auto p = pairTimes(d, timeSlot);
    return p && p->start < t && t < p->end;
}

void ScheduleCheckPair(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t)) hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t, int dayOfMonth) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(d.ScheduleRecords[slot].DayHrEvenOdd, "ED", "OD", dayOfMonth))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t) {
    ScheduleCheckEvenOddDay(d, slot, timeSlot, t, Today().day());
}

void ScheduleCheckEvenOddHour(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(d.ScheduleRecords[slot].DayHrEvenOdd, "EH", "OH", t / HourSeconds))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddMinute(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(d.ScheduleRecords[slot].DayHrEvenOdd, "EM", "OM", t / 60 % 60))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddSecond(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(d.ScheduleRecords[slot].DayHrEvenOdd, "ES", "OS", t % 60))
        hit(d, slot, timeSlot);
}

// On during the first minutes:seconds of the start of every hour from the start hour until the
// end. The in-pair test is not used: the start hour's window lies before the start itself.
void ScheduleCheckTopOfHour(RelayData& d, int slot, int timeSlot, int t) {
    const auto p = pairTimes(d, timeSlot);
    if (!p) return;
    const int hourStart = t / HourSeconds * HourSeconds;
    const int startHour = p->start / HourSeconds * HourSeconds;
    const int msss = p->start % HourSeconds;
    if (t > startHour && t < p->end && t > hourStart && t < hourStart + msss) hit(d, slot, timeSlot);
}

// On from the start's to the end's minutes:seconds past every hour from the start hour up to,
// not including, the end hour.
void ScheduleCheckMidHour(RelayData& d, int slot, int timeSlot, int t) {
    const auto p = pairTimes(d, timeSlot);
    if (!p || !(p->start < t && t < p->end)) return;
    const int hourStart = t / HourSeconds * HourSeconds;
    const int startHour = p->start / HourSeconds * HourSeconds;
    const int endHour = p->end / HourSeconds * HourSeconds;
    if (t > startHour && t < endHour && t > hourStart + p->start % HourSeconds &&
        t < hourStart + p->end % HourSeconds)
        hit(d, slot, timeSlot);
}

// On from the start's minutes:seconds to the next full hour, every hour from the start hour
// until the end. The in-pair test is not used.
void ScheduleCheckBottomOfHour(RelayData& d, int slot, int timeSlot, int t) {
    const auto p = pairTimes(d, timeSlot);
    if (!p) return;
    const int h = t / HourSeconds;
    const int hourStart = h * HourSeconds;
    const int startHour = p->start / HourSeconds * HourSeconds;
    const int hourEnd = h == 23 ? 23 * HourSeconds + 59 * 60 + 59 : hourStart + HourSeconds;
    if (t > startHour && t < p->end && t > hourStart + p->start % HourSeconds && t < hourEnd)
        hit(d, slot, timeSlot);
}

void ScheduleCheckWeekendSkip(RelayData& d, int slot, int timeSlot, int pair1Slot, int t, int weekday) {
    if (!ScheduleTimeInPair(d, slot, timeSlot, t)) return;
    if (timeSlot == pair1Slot) {
        const QString& code = d.ScheduleRecords[slot].DayHrEvenOdd;
        const bool saturday = weekday == 7, sunday = weekday == 1;
        if (code == QLatin1String("SS") && (saturday || sunday)) return;
        if (code == QLatin1String("SX") && saturday) return;
        if (code == QLatin1String("XS") && sunday) return;
    }
    hit(d, slot, timeSlot);
}

// Toggles the relay every n minutes inside the pair, each toggle against the state read back
// from the board. NextToggleTick is a point on the wrapping 32-bit tick counter, so it is only
// ever compared through tickDiff. An armed value is never more than n minutes ahead of the tick
// it was armed at; one further ahead than that can only be a value left from a visit to the pair
// so long ago that the difference wrapped, and it counts as past like any other stale value.
void ScheduleCheckCyclicMinutes(RelayData& d, int slot, int timeSlot, int t, std::uint32_t tick) {
    if (!ScheduleTimeInPair(d, slot, timeSlot, t)) return;
    ScheduleRecord& rec = d.ScheduleRecords[slot];
    // A period that does not fit 16 bits (a damaged schedule file) cannot be timed: keep the
    // relay off rather than guess at one.
    const auto n = ToInt16(rec.DayHrEvenOdd);
    if (!n) return;
    const std::int64_t periodMs = std::int64_t(*n) * 60000;

    if (rec.NextToggleTick != 0) {
        const std::int32_t ahead = tickDiff(tick, rec.NextToggleTick);
        if (ahead >= 0 && ahead <= std::max<std::int64_t>(periodMs, 0)) {
            rec.WantedState = rec.ReadBackState;
            d.PairOn[timeSlot] = rec.ReadBackState != 0;
            return;
        }
        if (rec.ReadBackState == 1) {
            rec.WantedState = 0;
            d.PairOn[timeSlot] = false;
        } else {
            rec.WantedState = 1;
            d.PairOn[timeSlot] = true;
        }
    }
    // Modulo 2^32 like the counter itself; 0 would read as "not armed", so it is nudged by 1 ms.
    const std::uint32_t next = static_cast<std::uint32_t>(periodMs) + tick;
    rec.NextToggleTick = next == 0 ? 1 : next;
    d.View().SetInvertCaption(slot, FormatHMS(t + *n * 60));
}

void ScheduleCheckTimeAll(RelayData& d) {
    const QDateTime now = Now();
    const std::uint32_t tick = GetTickCount();
    const int weekday = weekdayOf(now.date());
    const int dayOfMonth = now.date().day();
    const int t = now.time().msecsSinceStartOfDay() / 1000;

    for (int b = 0; b <= HighestBoardIndex; ++b) {
        for (int r = 0; r <= HighestRelayIndex; ++r) {
            const int slot = b * RelaysPerBoard + r;
            ScheduleRecord& rec = d.ScheduleRecords[slot];
            rec.WantedState = 0;
            if (rec.HardStop) continue;
            if (rec.Manual) {
                rec.WantedState = 1;
                continue;
            }
            if (!ScheduleDayOfWeekOk(d, slot, weekday)) continue;

            const QString& c = rec.DayHrEvenOdd;
            const int pair1 = slot * PairsPerRelay;
            for (int k = 0; k <= HighestPairIndex; ++k) {
                const int ts = pair1 + k;
                d.PairOn[ts] = false;
                if (!PairFilled(d, ts)) continue;

                if (isCode(c, {"EO", "  "})) {
                    ScheduleCheckPair(d, slot, ts, t);
                } else if (isCode(c, {"OD", "ED"})) {
                    ScheduleCheckEvenOddDay(d, slot, ts, t, dayOfMonth);
                } else if (isCode(c, {"OH", "EH"})) {
                    ScheduleCheckEvenOddHour(d, slot, ts, t);
                } else if (isCode(c, {"OM", "EM"})) {
                    ScheduleCheckEvenOddMinute(d, slot, ts, t);
                } else if (isCode(c, {"OS", "ES"})) {
                    ScheduleCheckEvenOddSecond(d, slot, ts, t);
                } else if (isCode(c, {"XS", "SS", "SX"})) {
                    if (k == 0)
                        ScheduleCheckWeekendSkip(d, slot, ts, pair1, t, weekday);
                    else
                        ScheduleCheckPair(d, slot, ts, t);
                } else if (k == 0 && isCode(c, {"TH", "3H"})) {
                    ScheduleCheckTopOfHour(d, slot, ts, t);
                } else if ((k == 0 && c == QLatin1String("MH")) || (k == 1 && c == QLatin1String("3H"))) {
                    ScheduleCheckMidHour(d, slot, ts, t);
                } else if ((k == 0 && c == QLatin1String("BH")) || (k == 2 && c == QLatin1String("3H"))) {
                    ScheduleCheckBottomOfHour(d, slot, ts, t);
                } else if (k == 0 && IsNumeric(c)) {
                    ScheduleCheckCyclicMinutes(d, slot, ts, t, tick);
                } else {
                    ScheduleCheckPair(d, slot, ts, t);
                }
            }
        }
    }
}

} // namespace vx
