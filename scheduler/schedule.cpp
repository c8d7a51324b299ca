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
    ++changes;
    text_ = text;
    blank_ = IsBlankTime(text);
    const std::optional<int> s = blank_ ? std::nullopt : ParseTimeOfDay(text);
    seconds_ = s ? *s : -1;
    return *this;
}

namespace {

// A cached copy shares the characters of the text it was taken from until that text is set
// anew: a copy shares the buffer, and a literal's characters never change. Only a text that was
// set again is compared.
inline bool SameText(const QString& cached, const QString& text) {
    return (cached.constData() == text.constData() && cached.size() == text.size()) || cached == text;
}

void RefreshDayCode(RelayTextCache& e, const QString& code) {
    e.code = code;
    e.info = DayCodeOf(code);
    e.codeValid = true;
    e.pairsAt = ~std::uint64_t(0); // the pairs' checks follow the code
}

void RefreshDayMask(RelayTextCache& e, const QString& days) {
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

// The tick's own look-ups, in line: a text is worked out again only when it was set anew.
inline const DayCodeInfo& DayCodeFor(RelayTextCache& e, const ScheduleRecord& rec) {
    if (!e.codeValid || !SameText(e.code, rec.DayHrEvenOdd)) RefreshDayCode(e, rec.DayHrEvenOdd);
    return e.info;
}

inline std::uint8_t DayMaskFor(RelayTextCache& e, const ScheduleRecord& rec) {
    if (!e.daysValid || !SameText(e.days, rec.DaysOfWeek)) RefreshDayMask(e, rec.DaysOfWeek);
    return e.dayMask;
}

// The relay's filled pairs, made again whenever any pair text or the code was set since; the
// code must be up to date.
inline const RelayTextCache& FilledPairsFor(RelayTextCache& e, const RelayData& d, int slot) {
    if (e.pairsAt == PairTimeText::changes) return e;
    e.pairCount = 0;
    for (int k = 0; k <= HighestPairIndex; ++k) {
        const int ts = slot * PairsPerRelay + k;
        if (!PairFilled(d, ts)) continue;
        const PairRule rule = e.info.rule(k);
        int start = d.StartTime[ts].seconds(), end = d.EndTime[ts].seconds();
        const bool inPairTest = rule == PairRule::Plain || rule == PairRule::EvenOddDay ||
                                rule == PairRule::EvenOddHour || rule == PairRule::EvenOddMinute ||
                                rule == PairRule::EvenOddSecond;
        if (inPairTest && (start < 0 || end < 0)) {
            start = 86400; // a text that is no time: no second lies inside
            end = 0;
        }
        e.pairs[static_cast<std::size_t>(e.pairCount++)] = {start, end, k, rule};
    }
    e.pairsAt = PairTimeText::changes;
    return e;
}

} // namespace

const DayCodeInfo& RelayDayCode(const RelayData& d, int slot) {
    return DayCodeFor(d.textCache[static_cast<std::size_t>(slot)],
                      d.ScheduleRecords[static_cast<std::size_t>(slot)]);
}

std::uint8_t RelayDayMask(const RelayData& d, int slot) {
    return DayMaskFor(d.textCache[static_cast<std::size_t>(slot)],
                      d.ScheduleRecords[static_cast<std::size_t>(slot)]);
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
    int dayOfMonth = 0; // read when an even/odd-day code asks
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
            RelayTextCache& cache = d.textCache[static_cast<std::size_t>(slot)];
            if ((DayMaskFor(cache, rec) & (1u << weekday)) == 0) continue;

            DayCodeFor(cache, rec); // first: the pairs' checks follow the code
            const int pair1 = slot * PairsPerRelay;
            std::fill_n(d.PairOn.begin() + pair1, PairsPerRelay, false);
            const RelayTextCache& filled = FilledPairsFor(cache, d, slot);
            for (int i = 0; i < filled.pairCount; ++i) {
                const RelayTextCache::FilledPair& p = filled.pairs[static_cast<std::size_t>(i)];
                const int ts = pair1 + p.k;
                if (p.rule == PairRule::Plain) {
                    // The common case, in line.
                    if (p.start < t && t < p.end) hit(d, slot, ts);
                    continue;
                }
                switch (p.rule) {
                case PairRule::Plain:
                    break;
                // The even/odd codes, as ScheduleCheckEvenOdd* check them, in line.
                case PairRule::EvenOddDay:
                    if (!(p.start < t && t < p.end)) break;
                    if (dayOfMonth == 0) dayOfMonth = now.date.day();
                    if (parityWanted(cache.info, p.rule, dayOfMonth)) hit(d, slot, ts);
                    break;
                case PairRule::EvenOddHour:
                    if (p.start < t && t < p.end && parityWanted(cache.info, p.rule, t / HourSeconds))
                        hit(d, slot, ts);
                    break;
                case PairRule::EvenOddMinute:
                    if (p.start < t && t < p.end && parityWanted(cache.info, p.rule, t / 60 % 60))
                        hit(d, slot, ts);
                    break;
                case PairRule::EvenOddSecond:
                    if (p.start < t && t < p.end && parityWanted(cache.info, p.rule, t % 60))
                        hit(d, slot, ts);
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
