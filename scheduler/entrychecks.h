// SPDX-License-Identifier: MIT
// The checks of what is typed into the schedule grid: each says what is wrong with an entry (or
// that nothing is), so the window that holds the boxes only shows the message and keeps or
// refuses the text.
#pragma once

#include <QString>

namespace vx {

// Longest text a time box keeps: "HH:MM:SS".
constexpr int TimeEntryLength = 8;

// The text a time box keeps of what was typed. A text longer than the box is cut to its length;
// cutting a full 12-hour time ("10:30:00 pm") would keep its figures and lose its meaning, so a
// time that reads as a whole is kept as its 24-hour form instead. Shorter texts stay as typed.
QString TimeEntryText(const QString& typed);

// What an entry into a start or end box comes to.
enum class TimeEntryVerdict {
    Cleared,      // blank: the box's time is removed
    Stored,       // a time that fits its pair
    StartMissing, // an end time without a start: stored, with a warning
    NotATime,     // refused: not a time of day
    SameAsOff,    // refused: start and end of the pair are the same time
    NotEarlier,   // refused: the start would come after the end
};

// The verdict on text typed into the start box (isStart) or the end box of a pair, against the
// time stored in the other box of the pair. A stored partner that is no time (only a damaged file
// brings one) counts as midnight.
TimeEntryVerdict CheckTimeEntry(const QString& text, bool isStart, const QString& partner);

// The days texts the grid accepts: a number of weekday digits or one of the day words.
bool IsDaysOfWeekEntry(const QString& text);

} // namespace vx
