// SPDX-License-Identifier: MIT
// The relay schedule: default records and the evaluation of one tick, which decides for every
// relay whether it is wanted on and which of its time pairs are active now.
#pragma once

#include "platform/clock.h"
#include "scheduler/relaydata.h"

#include <cstdint>

namespace vx {

// Resets every relay record and time text of boards 0..HighestBoardIndex to the defaults.
void ScheduleInitRecords(RelayData& d);

// The evaluation of one tick: writes WantedState, PairOn, NextToggleTick and, for cyclic
// relays, the Invert label's caption through the view.
void ScheduleCheckTimeAll(RelayData& d);
// The same at a given clock reading, so that a tick reads the clock once for all its steps.
void ScheduleCheckTimeAll(RelayData& d, const LocalTime& now, std::uint32_t tick);

// The checks the evaluation dispatches to. t is the time of day in whole seconds, weekday
// 1 (Sunday) to 7 (Saturday), tick the millisecond tick counter.
bool ScheduleDayOfWeekOk(const RelayData& d, int slot, int weekday);
bool ScheduleTimeInPair(const RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckPair(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t);
// The same with the day of the month given, so that one evaluation reads the clock only once.
void ScheduleCheckEvenOddDay(RelayData& d, int slot, int timeSlot, int t, int dayOfMonth);
void ScheduleCheckEvenOddHour(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckEvenOddMinute(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckEvenOddSecond(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckTopOfHour(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckMidHour(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckBottomOfHour(RelayData& d, int slot, int timeSlot, int t);
void ScheduleCheckWeekendSkip(RelayData& d, int slot, int timeSlot, int pair1Slot, int t, int weekday);
void ScheduleCheckCyclicMinutes(RelayData& d, int slot, int timeSlot, int t, std::uint32_t tick);

} // namespace vx
