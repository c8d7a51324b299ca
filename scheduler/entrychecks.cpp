// SPDX-License-Identifier: MIT
#include "entrychecks.h"

#include "platform/vbconv.h"
#include "scheduler/daycode.h"
#include "scheduler/relaydata.h"
#include "scheduler/timeparse.h"

namespace vx {

// Judges typed grid entries without storing anything: the results are a text, a verdict or a
// yes/no for the caller to act on.
QString TimeEntryText(const QString& typed) {
    if (typed.size() <= TimeEntryLength) return typed;
    if (const auto full = ParseTimeOfDay(typed)) return FormatHMS(*full);
    return typed.left(TimeEntryLength);
}

TimeEntryVerdict CheckTimeEntry(const QString& text, bool isStart, const QString& partner) {
    if (IsBlankTime(text)) return TimeEntryVerdict::Cleared;
    const auto typed = ParseTimeOfDay(text);
    if (!typed) return TimeEntryVerdict::NotATime;
    if (IsBlankTime(partner)) return isStart ? TimeEntryVerdict::Stored : TimeEntryVerdict::StartMissing;
    // With midnight standing in, a start typed as 08:00:00 is later than 0 and gives NotEarlier,
    // while the same time typed as an end gives Stored.
    const int other = ParseTimeOfDay(partner).value_or(0);
    const int start = isStart ? *typed : other;
    const int end = isStart ? other : *typed;
    if (start == end) return TimeEntryVerdict::SameAsOff;
    if (start > end) return TimeEntryVerdict::NotEarlier;
    return TimeEntryVerdict::Stored;
}

bool IsDaysOfWeekEntry(const QString& text) {
    return IsDaysWord(text) || IsNumeric(text);
}

} // namespace vx
