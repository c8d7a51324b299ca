// SPDX-License-Identifier: MIT
// The day/hour codes of a relay in one table: what each code does to each of the six pairs,
// whether the grid accepts it as a code, and the code an older schedule file's code stands for.
// The evaluation, the total on-time, the code box's colour, the grid's code check and the
// schedule-file reader all go through it, so a new code is one new row of the table.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace vx {

enum class DayCode : std::uint8_t {
    Plain,   // "EO", "  "
    Blank,   // " ", "": every pair plain, and the code box is never lit
    EvenDay, // "ED"
    OddDay,  // "OD"
    EvenHour,
    OddHour,
    EvenMinute,
    OddMinute,
    EvenSecond,
    OddSecond,
    SkipWeekend,  // "SS": pair 1 dead on Saturday and Sunday
    SkipSaturday, // "SX"
    SkipSunday,   // "XS"
    TopOfHour,    // "TH"
    MidHour,      // "MH"
    BottomOfHour, // "BH"
    ThreeHour,    // "3H": top, middle and bottom of the hour on pairs 1 to 3
    Cyclic,       // a number: toggles every n minutes inside pair 1
    Other,        // any other text: every pair plain
};

// The check one pair of a relay gets.
enum class PairRule : std::uint8_t {
    Plain,
    EvenOddDay,
    EvenOddHour,
    EvenOddMinute,
    EvenOddSecond,
    WeekendSkip,
    TopOfHour,
    MidHour,
    BottomOfHour,
    Cyclic,
};

struct DayCodeInfo {
    DayCode code = DayCode::Other;
    // The grid accepts the text as a day/hour code.
    bool isDayHourCode = false;
    // The code an older schedule file's code is read as; null when it is read as it stands.
    const char* upgradedTo = nullptr;
    // The period of a cyclic code in minutes; empty when it does not fit 16 bits (such a relay
    // never switches and counts no on-time).
    std::optional<std::int16_t> period;

    // The check of each pair (0 = pair 1), filled in by DayCodeOf.
    std::array<PairRule, 6> rules{};
    // For the even/odd codes: an even field is wanted.
    bool wantsEven = false;

    // The check of pair k (0 = pair 1).
    PairRule rule(int k) const {
        return k >= 0 && k < int(rules.size()) ? rules[std::size_t(k)] : PairRule::Plain;
    }

    // The code box shows the activity of pair k: the pair follows the parts of the hour or the
    // cycle, which its time boxes alone do not show.
    bool codeBoxShowsPair(int k) const {
        const PairRule r = rule(k);
        return r == PairRule::TopOfHour || r == PairRule::MidHour || r == PairRule::BottomOfHour ||
               r == PairRule::Cyclic;
    }

    // A cyclic code: the relay toggles by itself, so it is never inverted.
    bool cyclic() const { return code == DayCode::Cyclic; }
};

// Looks a code up (exact, case-sensitive). Allocates nothing for the lettered codes.
DayCodeInfo DayCodeOf(const QString& code);

// The code a schedule file's code is read as: its upgraded form, or the code as it stands.
QString UpgradedDayCode(const QString& code);

// Every text the table names, in table order (the numeric codes are no rows of it).
std::vector<QString> DayCodeTexts();

// The words the days box takes besides weekday digits (exact, case-sensitive). The grid accepts
// each of them; the evaluation reads the same list for the words that select every day. "Days"
// is taken but holds no digit and selects every day only if its row says so: it does not.
bool IsDaysWord(const QString& days);
bool DaysWordSelectsEveryDay(const QString& days);

} // namespace vx
