// SPDX-License-Identifier: MIT
// The main window's schedule data and form-level state, kept apart from the widgets so that the
// engine (evaluation, switching, run files, total on-time, daily log) runs and is tested without
// a window. The window reaches into it, and the engine reaches the few controls it writes
// through RelayView.
#pragma once

#include "app/modRelayStructures.h"
#include "scheduler/daycode.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QWidget;

namespace vx {

constexpr int RelaySlotCount = (HighestBoardIndex + 1) * RelaysPerBoard;
constexpr int TimeSlotCount = RelaySlotCount * PairsPerRelay;

// ReadBackState, WantedState and PrevInputState: 0 off, 1 on, 9 not yet read / evaluated.
constexpr std::int16_t StateUnknown = 9;

struct ScheduleRecord {
    QString DisplayName;
    QString DaysOfWeek;
    QString DayHrEvenOdd;
    bool Manual = false;
    bool Invert = false;
    bool CounterOn = false;
    bool HardStop = false;
    QString IconPath;
    std::int16_t InputCount = 0;
    std::int16_t ReadBackState = StateUnknown;
    std::int16_t WantedState = StateUnknown;
    // Tick count of a cyclic relay's next toggle; 0 = not armed. Compared across the 32-bit
    // wrap of the tick counter with tickDiff().
    std::uint32_t NextToggleTick = 0;
    QString TotalTimeText;
    std::int16_t PrevInputState = StateUnknown;
};

// The controls of the main window that the engine writes. The window implements it; a test
// implements it too. Every member has a harmless default.
class RelayView {
public:
    virtual ~RelayView() = default;
    virtual void SetInvertCaption(int /*slot*/, const QString& /*text*/) {}
    virtual void SetTotalTimeCaption(int /*slot*/, const QString& /*text*/) {}
    // tmrCheckTime's enabled state.
    virtual void SetTimerEnabled(bool /*on*/) {}
    virtual bool TimerEnabled() const { return false; }
    // The window that owns the engine's message boxes.
    virtual QWidget* Owner() const { return nullptr; }
    // A message the engine meets on its own (boards out of range, ports not reachable), which
    // must not hold the relays. Without a window it is shown at once; the window shows it once
    // its timer runs again.
    // PortListing: the port access failed for the port listing, which reads the hardware in
    // emulation mode too, so the message stands there as well.
    enum class Notice { PortAccess, BoardRange, PortListing };
    virtual void ShowNotice(Notice kind, const QString& text);
};

// One start or end text of a time pair, kept as typed, with its time of day parsed once
// whenever the text is set, so the tick never parses a text again.
class PairTimeText {
public:
    PairTimeText() = default;
    PairTimeText(const QString& text) { *this = text; } // NOLINT: reads as the text it holds
    PairTimeText(const PairTimeText&) = default;
    PairTimeText(PairTimeText&&) = default;
    ~PairTimeText() = default;
    PairTimeText& operator=(const QString& text);
    PairTimeText& operator=(const PairTimeText& other) {
        text_ = other.text_;
        seconds_ = other.seconds_;
        blank_ = other.blank_;
        ++changes;
        return *this;
    }
    PairTimeText& operator=(PairTimeText&& other) noexcept {
        text_ = std::move(other.text_);
        seconds_ = other.seconds_;
        blank_ = other.blank_;
        ++changes;
        return *this;
    }
    PairTimeText& operator=(const char* text) { return *this = QString::fromUtf8(text); }

    const QString& text() const { return text_; }
    operator const QString&() const { return text_; } // NOLINT: the text is what callers read
    bool isEmpty() const { return text_.isEmpty(); }
    void clear() { *this = QString(); }

    // "" or " ": the pair is unset.
    bool blank() const { return blank_; }
    // The time of day in whole seconds; -1 when the text is not a time (a damaged file).
    int seconds() const { return seconds_; }

    // Counts every setting of any pair text, so that what the tick keeps of the pairs (their
    // seconds in one list per relay) is made again after any of them was set.
    static inline std::uint64_t changes = 0;

    friend bool operator==(const PairTimeText& a, const PairTimeText& b) { return a.text_ == b.text_; }
    friend bool operator!=(const PairTimeText& a, const PairTimeText& b) { return a.text_ != b.text_; }
    friend bool operator==(const PairTimeText& a, const QString& b) { return a.text_ == b; }
    friend bool operator==(const QString& a, const PairTimeText& b) { return a == b.text_; }
    friend bool operator!=(const PairTimeText& a, const QString& b) { return a.text_ != b; }
    friend bool operator!=(const QString& a, const PairTimeText& b) { return a != b.text_; }

private:
    QString text_;
    int seconds_ = -1;
    bool blank_ = true;
};

// The day/hour code and the days text of a relay as the tick last looked them up, so each is
// worked out again only when its text changes.
struct RelayTextCache {
    QString code;
    DayCodeInfo info;
    bool codeValid = false;
    QString days;
    std::uint8_t dayMask = 0; // bit w set: weekday w (1 Sunday .. 7 Saturday) selected
    bool daysValid = false;
    // The relay's filled pairs (both texts set) in order, with the check the code gives each,
    // as they were at PairTimeText::changes == pairsAt and for the code above. A plain pair
    // holds its span; one with a text that is no time an empty one.
    struct FilledPair {
        int start, end;
        int k; // 0 = pair 1
        PairRule rule;
    };
    std::array<FilledPair, PairsPerRelay> pairs{};
    int pairCount = 0;
    std::uint64_t pairsAt = ~std::uint64_t(0);
};

struct RelayData {
    std::array<ScheduleRecord, RelaySlotCount> ScheduleRecords;
    std::array<PairTimeText, TimeSlotCount> StartTime;
    std::array<PairTimeText, TimeSlotCount> EndTime;
    std::array<bool, TimeSlotCount> PairOn{};

    // Emulated output registers: one per board, and one for a port that belongs to no board.
    std::array<std::uint8_t, HighestBoardIndex + 1> EmulatedOutputs{};
    std::uint8_t EmulatedSpareOutput = 0;

    bool FlagRestarted = false;
    bool FlagRestartDisabled = false;
    // The restart file is this copy's: false in a copy started while another one runs, which
    // never reads, writes or deletes the running copy's file.
    bool RestartFileOwned = true;
    // A damaged restart file read at the start that could be neither linked nor copied aside:
    // it is renamed aside before anything writes over or deletes it.
    bool RestartFileDamagedInPlace = false;
    bool FlagScheduleChanged = false;
    bool FlagTimerAllowed = false;
    // TickStopped guards open on this data; only the outermost one starts the tick again.
    int TickStops = 0;

    // The whole clock minute (day and minute of the day) of the last state line of the daily
    // log, as LogMinuteOf gives it; -1 before the first line. The minute of the hour alone would
    // take a clock set by whole hours for the minute already logged.
    std::int64_t LastLoggedMinute = -1;

    // The user has been told that the port library could not reach a port; once is enough.
    bool PortFailureReported = false;
    // The last message about board ports outside the allowed range, so that it is told once.
    QString BoardRangeReported;

    RelayView* view = &noView;
    mutable std::array<RelayTextCache, RelaySlotCount> textCache;
    RelayView& View() const { return *view; }

    static inline RelayView noView;
};

// A pair is filled when neither its start nor its end text is "" or " ".
inline bool IsBlankTime(const QString& t) {
    return t.isEmpty() || t == QLatin1String(" ");
}
inline bool PairFilled(const RelayData& d, int timeSlot) {
    return !d.StartTime[timeSlot].blank() && !d.EndTime[timeSlot].blank();
}

// The start and end of a pair in seconds of the day. A pair whose start or end text does not
// parse (only a damaged schedule file brings one in) has no span: it is never active in the
// evaluation, counts no on-time and takes no part in the overlap test.
struct PairSpan {
    int start, end;
};
inline std::optional<PairSpan> PairSpanOf(const RelayData& d, int timeSlot) {
    const int s = d.StartTime[timeSlot].seconds();
    const int e = d.EndTime[timeSlot].seconds();
    if (s < 0 || e < 0) return std::nullopt;
    return PairSpan{s, e};
}

// The code table's entry for a relay's code, looked up again only when the code's text changed.
const DayCodeInfo& RelayDayCode(const RelayData& d, int slot);
// The weekdays a relay's days text selects, as bits 1 (Sunday) to 7 (Saturday).
std::uint8_t RelayDayMask(const RelayData& d, int slot);

// tmrCheckTime enabled := FlagTimerAllowed. Ends the tick and every command that stopped it.
inline void SetTimerState(RelayData& d) {
    d.View().SetTimerEnabled(d.FlagTimerAllowed);
}

// Stops the tick for the length of a command and ends the command with SetTimerState on every
// way out, early returns included. Guards nest: a step that stops the tick on its own (writing a
// run file, a log line) inside a command leaves it stopped until the command itself ends, so no
// tick runs on a half-changed schedule while a box of the command is open.
class TickStopped {
public:
    explicit TickStopped(RelayData& d) : d_(&d) {
        ++d.TickStops;
        d.View().SetTimerEnabled(false);
    }
    ~TickStopped() {
        if (d_ && --d_->TickStops == 0) SetTimerState(*d_);
    }
    TickStopped(const TickStopped&) = delete;
    TickStopped& operator=(const TickStopped&) = delete;
    // A way out that must leave the tick stopped, because the window is going.
    void LeaveStopped() {
        if (d_) --d_->TickStops;
        d_ = nullptr;
    }
    // The data went with its window (closed by what ran meanwhile): touch it no more.
    void Forget() { d_ = nullptr; }

private:
    RelayData* d_;
};

} // namespace vx
