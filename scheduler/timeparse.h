// SPDX-License-Identifier: MIT
// Times of day as the schedule grid accepts them, the overlap test between the time pairs of
// one relay, and "HH:MM:SS" formatting.
#pragma once

#include "scheduler/relaydata.h"

#include <QString>
#include <optional>

namespace vx {

// "HH:MM:SS", "HH:MM" (24-hour) or "HH:MM am/pm" (12-hour), seconds optional, one-digit hour
// accepted; 12:00 am is 00:00:00. The result is the time of day in whole seconds (0..86399).
std::optional<int> ParseTimeOfDay(const QString& text);

// Seconds of the day as "HH:MM:SS", two digits each (hours wrap at 24).
QString FormatHMS(int secondsOfDay);

// Any filled pair of the relay that owns slot overlaps another filled pair of it.
bool TimePairOverlaps(const RelayData& d, int slot);

} // namespace vx
