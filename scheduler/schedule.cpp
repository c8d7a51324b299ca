// SPDX-License-Identifier: MIT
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

// Even/odd codes: the relay's code asks for an even or an odd field; a relay whose code is not
// an even/odd code of this kind never hits.
bool parityWanted(const DayCodeInfo& info, PairRule rule, int value) {
    if (info.rules[0] != rule) return false;
    return info.wantsEven == (value % 2 == 0);
}

int weekdayOf(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
} // Sunday 1 .. Saturday 7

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

PairTimeText& PairTimeText::operator=(const QString& text) {
    text_ = text;
    blank_ = IsBlankTime(text);
    const std::optional<int> s = blank_ ? std::nullopt : ParseTimeOfDay(text);
    seconds_ = s ? *s : -1;
    return *this;
}

namespace {

// A cached copy shares the text it was taken from until that text is set anew.
bool SameText(const QString& cached, const QString& text) {
    return (cached.isSharedWith(text) && cached.size() == text.size()) || cached == text;
}

} // namespace

const DayCodeInfo& RelayDayCode(const RelayData& d, int slot) {
    RelayTextCache& e = d.textCache[static_cast<std::size_t>(slot)];
    const QString& code = d.ScheduleRecords[static_cast<std::size_t>(slot)].DayHrEvenOdd;
    if (!e.codeValid || !SameText(e.code, code)) {
        e.code = code;
        e.info = DayCodeOf(code);
        e.codeValid = true;
    }
    return e.info;
}

std::uint8_t RelayDayMask(const RelayData& d, int slot) {
    RelayTextCache& e = d.textCache[static_cast<std::size_t>(slot)];
    const QString& days = d.ScheduleRecords[static_cast<std::size_t>(slot)].DaysOfWeek;
    if (!e.daysValid || !SameText(e.days, days)) {
        std::uint8_t mask = 0;
        if (DaysWordSelectsEveryDay(days)) {
            mask = 0xFE;
        } else {
            for (int w = 1; w <= 7; ++w)
                if (days.contains(QChar(u'0' + w))) mask |= std::uint8_t(1u << w);
        }
        e.days = days;
        e.dayMask = mask;
        e.daysValid = true;
    }
    return e.dayMask;
}

bool ScheduleDayOfWeekOk(const RelayData& d, int slot, int weekday) {
    return weekday >= 1 && weekday <= 7 && (RelayDayMask(d, slot) & (1u << weekday)) != 0;
}

bool ScheduleTimeInPair(const RelayData& d, int /*slot*/, int timeSlot, int t) {
    const auto p = PairSpanOf(d, timeSlot);
    return p && p->start < t && t < p->end;
}

void ScheduleCheckPair(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t)) hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t, int dayOfMonth) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(RelayDayCode(d, slot), PairRule::EvenOddDay, dayOfMonth))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t) {
    ScheduleCheckEvenOddDay(d, slot, timeSlot, t, Today().day());
}

void ScheduleCheckEvenOddHour(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(RelayDayCode(d, slot), PairRule::EvenOddHour, t / HourSeconds))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddMinute(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(RelayDayCode(d, slot), PairRule::EvenOddMinute, t / 60 % 60))
        hit(d, slot, timeSlot);
}

void ScheduleCheckEvenOddSecond(RelayData& d, int slot, int timeSlot, int t) {
    if (ScheduleTimeInPair(d, slot, timeSlot, t) &&
        parityWanted(RelayDayCode(d, slot), PairRule::EvenOddSecond, t % 60))
        hit(d, slot, timeSlot);
}

// On during the first minutes:seconds of the start of every hour from the start hour until the
// end. The in-pair test is not used: the start hour's window lies before the start itself.
void ScheduleCheckTopOfHour(RelayData& d, int slot, int timeSlot, int t) {
    const auto p = PairSpanOf(d, timeSlot);
    if (!p) return;
    const int hourStart = t / HourSeconds * HourSeconds;
    const int startHour = p->start / HourSeconds * HourSeconds;
    const int msss = p->start % HourSeconds;
    if (t > startHour && t < p->end && t > hourStart && t < hourStart + msss) hit(d, slot, timeSlot);
}

// On from the start's to the end's minutes:seconds past every hour from the start hour up to,
// not including, the end hour.
void ScheduleCheckMidHour(RelayData& d, int slot, int timeSlot, int t) {
    const auto p = PairSpanOf(d, timeSlot);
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
    const auto p = PairSpanOf(d, timeSlot);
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
        const DayCode code = RelayDayCode(d, slot).code;
        const bool saturday = weekday == 7, sunday = weekday == 1;
        if (code == DayCode::SkipWeekend && (saturday || sunday)) return;
        if (code == DayCode::SkipSaturday && saturday) return;
        if (code == DayCode::SkipSunday && sunday) return;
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
    const auto n = RelayDayCode(d, slot).code == DayCode::Cyclic ? RelayDayCode(d, slot).period
                                                                 : ToInt16(rec.DayHrEvenOdd);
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
    ScheduleCheckTimeAll(d, LocalNow(), GetTickCount());
}

void ScheduleCheckTimeAll(RelayData& d, const LocalTime& now, std::uint32_t tick) {
    const int weekday = weekdayOf(now.date);
    const int dayOfMonth = now.date.day();
    const int t = now.seconds;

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

            const DayCodeInfo& code = RelayDayCode(d, slot);
            const int pair1 = slot * PairsPerRelay;
            for (int k = 0; k <= HighestPairIndex; ++k) {
                const int ts = pair1 + k;
                d.PairOn[ts] = false;
                if (!PairFilled(d, ts)) continue;

                switch (code.rule(k)) {
                case PairRule::Plain:
                    ScheduleCheckPair(d, slot, ts, t);
                    break;
                case PairRule::EvenOddDay:
                    ScheduleCheckEvenOddDay(d, slot, ts, t, dayOfMonth);
                    break;
                case PairRule::EvenOddHour:
                    ScheduleCheckEvenOddHour(d, slot, ts, t);
                    break;
                case PairRule::EvenOddMinute:
                    ScheduleCheckEvenOddMinute(d, slot, ts, t);
                    break;
                case PairRule::EvenOddSecond:
                    ScheduleCheckEvenOddSecond(d, slot, ts, t);
                    break;
                case PairRule::WeekendSkip:
                    ScheduleCheckWeekendSkip(d, slot, ts, pair1, t, weekday);
                    break;
                case PairRule::TopOfHour:
                    ScheduleCheckTopOfHour(d, slot, ts, t);
                    break;
                case PairRule::MidHour:
                    ScheduleCheckMidHour(d, slot, ts, t);
                    break;
                case PairRule::BottomOfHour:
                    ScheduleCheckBottomOfHour(d, slot, ts, t);
                    break;
                case PairRule::Cyclic:
                    ScheduleCheckCyclicMinutes(d, slot, ts, t, tick);
                    break;
                }
            }
        }
    }
}

} // namespace vx
