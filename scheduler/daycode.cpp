// SPDX-License-Identifier: MIT
#include "scheduler/daycode.h"

#include "platform/vbconv.h"

#include <array>
#include <cstring>

namespace vx {

namespace {

// Turns the text of a day/hour code into a complete DayCodeInfo, returned by value. DayCodeOf
// tries the rows of one constant table, then reads a number as a cyclic code, and on every path
// ends in Complete, which derives the check of each pair through RuleOf. The upgrade of old codes
// and the list of texts draw on the same table, and a second, smaller table answers for the days
// words.
struct Entry {
    const char* text;
    DayCode code;
    bool isDayHourCode;
    const char* upgradedTo;
};

// The length is written out, so it must grow with a new row. Too large a length would leave zeroed
// rows at the end, whose null text Same would hand to strlen.
constexpr std::array<Entry, 23> Table = {{
    {"EO", DayCode::Plain, true, nullptr},
    {"  ", DayCode::Plain, true, nullptr},
    {" ", DayCode::Blank, true, nullptr},
    {"", DayCode::Blank, true, nullptr},
    {"ED", DayCode::EvenDay, true, nullptr},
    {"OD", DayCode::OddDay, true, nullptr},
    {"EH", DayCode::EvenHour, true, nullptr},
    {"OH", DayCode::OddHour, true, nullptr},
    {"EM", DayCode::EvenMinute, true, nullptr},
    {"OM", DayCode::OddMinute, true, nullptr},
    {"ES", DayCode::EvenSecond, true, nullptr},
    {"OS", DayCode::OddSecond, true, nullptr},
    {"SS", DayCode::SkipWeekend, true, nullptr},
    {"SX", DayCode::SkipSaturday, true, nullptr},
    {"XS", DayCode::SkipSunday, true, nullptr},
    {"TH", DayCode::TopOfHour, true, nullptr},
    {"MH", DayCode::MidHour, true, nullptr},
    {"BH", DayCode::BottomOfHour, true, nullptr},
    {"3H", DayCode::ThreeHour, true, nullptr},
    // Codes of older schedule files, read as the hour-part codes that replaced them.
    {"CO", DayCode::Other, false, "TH"},
    {"MO", DayCode::Other, false, "MH"},
    {"MM", DayCode::Other, false, "MH"},
    {"FO", DayCode::Other, false, "BH"},
}};

struct DaysWord {
    const char* text;
    bool everyDay;
};

constexpr std::array<DaysWord, 7> DaysWords = {{
    {"Days", false},
    {"ALL Days", true},
    {"All Days", true},
    {"ALL", true},
    {"All", true},
    {" ", true},
    {"", true},
}};

// Compares character by character, so no QString is built for each row tried. The length test
// comes first and keeps code.at(i) in range.
bool Same(const QString& code, const char* text) {
    const auto n = static_cast<qsizetype>(std::strlen(text));
    if (code.size() != n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (code.at(i).unicode() != static_cast<unsigned char>(text[i])) return false;
    return true;
}

// Even/odd codes bind all pairs alike, while the others bind only the leading ones: "3H" gives k =
// 0, 1 and 2 the top, middle and bottom of the hour and leaves 3 to 5 plain.
PairRule RuleOf(DayCode code, int k) {
    switch (code) {
    case DayCode::EvenDay:
    case DayCode::OddDay:
        return PairRule::EvenOddDay;
    case DayCode::EvenHour:
    case DayCode::OddHour:
        return PairRule::EvenOddHour;
    case DayCode::EvenMinute:
    case DayCode::OddMinute:
        return PairRule::EvenOddMinute;
    case DayCode::EvenSecond:
    case DayCode::OddSecond:
        return PairRule::EvenOddSecond;
    case DayCode::SkipWeekend:
    case DayCode::SkipSaturday:
    case DayCode::SkipSunday:
        return k == 0 ? PairRule::WeekendSkip : PairRule::Plain;
    case DayCode::TopOfHour:
        return k == 0 ? PairRule::TopOfHour : PairRule::Plain;
    case DayCode::MidHour:
        return k == 0 ? PairRule::MidHour : PairRule::Plain;
    case DayCode::BottomOfHour:
        return k == 0 ? PairRule::BottomOfHour : PairRule::Plain;
    case DayCode::ThreeHour:
        return k == 0   ? PairRule::TopOfHour
               : k == 1 ? PairRule::MidHour
               : k == 2 ? PairRule::BottomOfHour
                        : PairRule::Plain;
    case DayCode::Cyclic:
        return k == 0 ? PairRule::Cyclic : PairRule::Plain;
    case DayCode::Plain:
    case DayCode::Blank:
    case DayCode::Other:
        break;
    }
    return PairRule::Plain;
}

// Needs info.code set beforehand. "ED" and "OD" get the same rule, EvenOddDay, and only wantsEven
// tells them apart.
DayCodeInfo Complete(DayCodeInfo info) {
    for (int k = 0; k < int(info.rules.size()); ++k)
        info.rules[std::size_t(k)] = RuleOf(info.code, k);
    info.wantsEven = info.code == DayCode::EvenDay || info.code == DayCode::EvenHour ||
                     info.code == DayCode::EvenMinute || info.code == DayCode::EvenSecond;
    return info;
}

} // namespace

DayCodeInfo DayCodeOf(const QString& code) {
    DayCodeInfo info;
    // No row is longer than two characters, so longer texts skip the scan. A longer code added to
    // the table would need this limit raised.
    if (code.size() <= 2) {
        for (const Entry& e : Table) {
            if (!Same(code, e.text)) continue;
            info.code = e.code;
            info.isDayHourCode = e.isDayHourCode;
            info.upgradedTo = e.upgradedTo;
            return Complete(info);
        }
    }
    // Reached only when no row matched. "15" becomes cyclic with a period of 15; "40000" is cyclic
    // too, but its period stays empty because it exceeds 32767.
    if (IsNumeric(code)) {
        info.code = DayCode::Cyclic;
        info.isDayHourCode = true;
        info.period = ToInt16(code);
    }
    return Complete(info);
}

// "CO" comes back as "TH". Looked up unconverted, "CO" is DayCode::Other and would leave every
// pair plain.
QString UpgradedDayCode(const QString& code) {
    const char* upgraded = DayCodeOf(code).upgradedTo;
    return upgraded ? QString::fromLatin1(upgraded) : code;
}

namespace {

// The result points into the constant table, so it stays valid; null means the text is no days
// word.
const DaysWord* DaysWordOf(const QString& days) {
    for (const DaysWord& w : DaysWords)
        if (Same(days, w.text)) return &w;
    return nullptr;
}

} // namespace

bool IsDaysWord(const QString& days) {
    return DaysWordOf(days) != nullptr;
}

bool DaysWordSelectsEveryDay(const QString& days) {
    const DaysWord* w = DaysWordOf(days);
    return w && w->everyDay;
}

std::vector<QString> DayCodeTexts() {
    std::vector<QString> texts;
    texts.reserve(Table.size());
    for (const Entry& e : Table)
        texts.push_back(QString::fromLatin1(e.text));
    return texts;
}

} // namespace vx
