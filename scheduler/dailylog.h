// SPDX-License-Identifier: MIT
// The daily log: one file per day in the log folder, a state line at most once per clock
// minute, action lines for logged events, and the listing of ports H200-H3FF.
#pragma once

#include "platform/clock.h"
#include "scheduler/statetexts.h"

#include <QDate>
#include <QString>

namespace vx {

// The system's short date of a day ("MM/dd/yyyy" unless the user's settings say otherwise).
QString ShortDateText(const QDate& date);

// Full path of today's log file, after storing a changed file name.
QString LogFileNameGet();
QString LogFileNameGet(const QDate& today);
// The clock minute a state line stands for: the day and the minute of the day.
std::int64_t LogMinuteOf(const LocalTime& at);
void LogWriteStateLine(RelayData& d, const StateTexts& states, const StateTexts& inputs);
// The same at the clock reading of the tick that calls it.
void LogWriteStateLine(RelayData& d, const StateTexts& states, const StateTexts& inputs, const LocalTime& at);
void LogWriteAction(RelayData& d, const QString& action, const QString& detail);
// The Tool menu's "List Addresses H200-H3FF".
void LogListAddressesH200H3FF(RelayData& d);
// Forgets the short-date setting read and the log failure already told, as a new start does.
void DailyLogForgetRunState();

} // namespace vx
