// The day/hour codes of a relay in one table: what each code does to each of the six pairs,
// whether the grid accepts it as a code, and the code an older schedule file's code stands for.
// The evaluation and the total on-time both dispatch through it.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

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
};

// Looks a code up (exact, case-sensitive). Allocates nothing for the lettered codes.
DayCodeInfo DayCodeOf(const QString& code);

} // namespace vx
