// SPDX-License-Identifier: MIT
// Total on-time: how long a relay is planned to be on during one day, from its time pairs and
// its day/hour code, shown in its total-time label.
#pragma once

#include "scheduler/relaydata.h"

namespace vx {

// Recomputes TotalTimeText of the relay that owns slot and shows it (or "Over24hr").
void TotalTimeShow(RelayData& d, int slot);

// On-time of one pair in whole seconds.
int TotalTimePairSeconds(const RelayData& d, int slot);
int TotalTimeHalfPairSeconds(const RelayData& d, int slot);
int TotalTimeTopOfHour(const RelayData& d, int slot);
int TotalTimeMidHour(const RelayData& d, int slot);
int TotalTimeBottomOfHour(const RelayData& d, int slot);
int TotalTimeCyclicMinutes(const RelayData& d, int n, int slot);

} // namespace vx
