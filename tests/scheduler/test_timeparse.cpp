// SPDX-License-Identifier: MIT
#include "scheduler/timeparse.h"
#include "tests/support/paramnames.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>
#include <vector>

namespace vx {
namespace {

// Checks reading a time of day from text, writing seconds back as HH:MM:SS, and finding overlaps
// between the time pairs of one relay. The parsing tables, with and without a date, both run
// through ExpectParsed, where -1 seconds means the text must be refused. The overlap tests fill
// the slots of relay 2 in a RelayData and ask about each slot in turn. Expected times are built
// with hms as seconds since midnight, so 8:30:15 is 28800 + 1800 + 15 = 30615.
constexpr int hms(int h, int m, int s = 0) {
    return h * 3600 + m * 60 + s;
}

// Checks one text: parsed to these seconds, or refused when seconds is -1.
void ExpectParsed(const char* text, int seconds) {
    const auto v = ParseTimeOfDay(QString::fromLatin1(text));
    if (seconds < 0) {
        // The value_or puts the wrongly accepted seconds into the failure message without reading
        // an empty optional in the passing case.
        EXPECT_FALSE(v.has_value()) << '"' << text << "\" gave " << v.value_or(-1);
    } else {
        // This has to be an ASSERT: it leaves the function when there is no value, and
        // dereferencing the empty optional on the next line would be undefined. ASSERT macros need
        // a function returning void, so keep that return type.
        ASSERT_TRUE(v.has_value()) << '"' << text << '"';
        EXPECT_EQ(*v, seconds) << '"' << text << '"';
    }
}

struct ParseCase {
    const char* text;
    int seconds; // -1: refused
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same
// namespace as the struct. Failures then show the text instead of raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseTimeOfDayTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTimeOfDayTest, ReadsTheTimeOfDayOrRefuses) {
    ExpectParsed(GetParam().text, GetParam().seconds);
}

// Twelve o'clock is the special hour: 12:00 am is 0 seconds, while 12:30 pm stays 45000 instead of
// gaining another twelve hours. Other pm hours gain twelve, so 10:30:00 pm is 22:30, or 81000. The
// am or pm mark may be in either case, with no blank or several before it, and one-digit minutes
// and seconds are accepted.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseTimeOfDayTest,
    ::testing::Values(ParseCase{"08:30:15", hms(8, 30, 15)}, ParseCase{"8:30", hms(8, 30)},
                      ParseCase{"0:00", 0}, ParseCase{"23:59:59", hms(23, 59, 59)},
                      ParseCase{" 9:05 ", hms(9, 5)}, ParseCase{"12:00 am", 0}, ParseCase{"12:00:00 AM", 0},
                      ParseCase{"12:30 pm", hms(12, 30)}, ParseCase{"12:30PM", hms(12, 30)},
                      ParseCase{"1:05am", hms(1, 5)}, ParseCase{"10:30:00 pm", hms(22, 30)},
                      ParseCase{"10:30:00pm", hms(22, 30)}, ParseCase{"11:59:59 Pm", hms(23, 59, 59)},
                      ParseCase{"7:15  am", hms(7, 15)}, ParseCase{"8:5", hms(8, 5)},
                      ParseCase{"8:30:5", hms(8, 30, 5)}),
    test::ParamNames([](const ParseCase& c) { return c.text; }));

// With an am or pm mark the hour must be 1 to 12, so both 13:00 pm and 0:30 am are refused
// although each is a valid time without the mark. A lone hour, a sign, a third digit or a fourth
// field is refused too.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseTimeOfDayTest,
    ::testing::Values(ParseCase{"", -1}, ParseCase{" ", -1}, ParseCase{"25:00", -1}, ParseCase{"24:00", -1},
                      ParseCase{"10:60", -1}, ParseCase{"10:30:60", -1}, ParseCase{"abc", -1},
                      ParseCase{"8:30x", -1}, ParseCase{"1:2:3:4", -1}, ParseCase{"08:30:00:00", -1},
                      ParseCase{"8", -1}, ParseCase{"8:", -1}, ParseCase{":30", -1}, ParseCase{"8:123", -1},
                      ParseCase{"123:00", -1}, ParseCase{"8.30", -1}, ParseCase{"-1:00", -1},
                      ParseCase{"+8:30", -1}, ParseCase{"13:00 pm", -1}, ParseCase{"0:30 am", -1},
                      ParseCase{"8:30 xm", -1}, ParseCase{"am", -1}),
    test::ParamNames([](const ParseCase& c) { return c.text; }));

// A date beside the time is read and ignored; a date alone, or one that is no calendar day, is
// no time.
struct DatedCase {
    // Names the test instance, so it must be unique in the table and hold only characters
    // GoogleTest allows in names; the text itself has slashes and blanks.
    const char* name;
    const char* text;
    int seconds; // -1: refused
};

void PrintTo(const DatedCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DatedTimeTest : public ::testing::TestWithParam<DatedCase> {};

TEST_P(DatedTimeTest, TheDatePartIsIgnored) {
    ExpectParsed(GetParam().text, GetParam().seconds);
}

// Month first is tried for dates that do not start with the year, and day first is accepted when
// the month-first reading is no date: 28/6/2001 passes because 28 is no month, while 13/13 fails
// both ways. The date must still exist, so 2/29/30 is refused, 1930 having no leap day, though the
// time beside it is fine.
INSTANTIATE_TEST_SUITE_P(
    DatePart, DatedTimeTest,
    ::testing::Values(
        DatedCase{"MonthDayYearBefore", "6/28/2001 08:00:00", hms(8, 0)},
        DatedCase{"MonthDayBefore", "1/1 8:00", hms(8, 0)},
        DatedCase{"TwoDigitYearBefore", "6/28/01 8:30", hms(8, 30)},
        DatedCase{"HyphensBefore", "6-28-2001 17:45", hms(17, 45)},
        DatedCase{"YearFirstBefore", "2001-06-28 23:59:59", hms(23, 59, 59)},
        DatedCase{"YearFirstSlashes", "2001/6/28 0:00", 0},
        DatedCase{"DayMonthWhenNoMonthDay", "28/6/2001 8:00", hms(8, 0)},
        DatedCase{"BeforeTwelveHour", "6/28/2001 8:00 pm", hms(20, 0)},
        DatedCase{"AfterTime", "08:00 6/28/2001", hms(8, 0)},
        DatedCase{"AfterTwelveHour", "8:00 pm 2001-06-28", hms(20, 0)},
        DatedCase{"BlanksAround", "  6/28/2001   8:00  ", hms(8, 0)},
        DatedCase{"LeapDay", "2/29/2000 6:00", hms(6, 0)},
        // A two-digit year below 30 is 20xx: 00 is the leap year 2000, not 1900.
        DatedCase{"LeapDayOfTwoDigitYear00", "2/29/00 6:00", hms(6, 0)},
        DatedCase{"NoLeapDayOfTwoDigitYear30", "2/29/30 6:00", -1},
        DatedCase{"LeapDayOfTwoDigitYear96", "2/29/96 6:00", hms(6, 0)},
        DatedCase{"DateAlone", "6/28/2001", -1}, DatedCase{"DateAndBlank", "6/28 ", -1},
        DatedCase{"NoCalendarDay", "2/30/2001 8:00", -1}, DatedCase{"NoLeapDay", "2/29/2001 8:00", -1},
        DatedCase{"MonthAndDayTooLarge", "13/13 8:00", -1},
        DatedCase{"MixedSeparators", "6/28-2001 8:00", -1}, DatedCase{"ThreeDigitYear", "6/28/201 8:00", -1},
        DatedCase{"DateBothSides", "6/28 8:00 6/29", -1}, DatedCase{"TwoDates", "6/28 6/29 8:00", -1},
        DatedCase{"DateWithoutBlank", "6/28/20018:00", -1},
        DatedCase{"DateInsideTheTime", "8:00 6/28 pm", -1},
        DatedCase{"BadTimeAfterDate", "6/28/2001 25:00", -1},
        DatedCase{"DotsAreNoDate", "6.28.2001 8:00", -1}),
    [](const auto& i) { return std::string(i.param.name); });

// 23:58 plus five minutes is 86280 + 300 = 86580, and taking off a day of 86400 leaves 180, shown
// as 00:03:00. Negative input wraps upwards: -60 becomes 86340, or 23:59:00.
TEST(FormatHMS, TwoDigitsEachAndWrapsAtMidnight) {
    EXPECT_EQ(FormatHMS(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(FormatHMS(hms(8, 5, 1)), QStringLiteral("08:05:01"));
    EXPECT_EQ(FormatHMS(hms(23, 59, 59)), QStringLiteral("23:59:59"));
    EXPECT_EQ(FormatHMS(hms(23, 58) + 5 * 60), QStringLiteral("00:03:00"));
    EXPECT_EQ(FormatHMS(-60), QStringLiteral("23:59:00"));
}

struct OverlapCase {
    const char* name;
    // Texts are start and end. A row may not list more than PairsPerRelay entries, or they would
    // spill into the next relay's slots.
    std::vector<std::pair<const char*, const char*>> pairs; // pairs 1.. of relay 2
    bool overlaps;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class TimePairOverlapsTest : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(TimePairOverlapsTest, ComparesEveryFilledPairOfTheRelayByTimeOfDay) {
    const auto& c = GetParam();
    RelayData d;
    const int first = 2 * PairsPerRelay;
    for (size_t k = 0; k < c.pairs.size(); ++k) {
        d.StartTime[first + k] = QString::fromLatin1(c.pairs[k].first);
        d.EndTime[first + k] = QString::fromLatin1(c.pairs[k].second);
    }
    // A neighbour relay overlapping everything must not count for relay 2.
    d.StartTime[first - 1] = d.StartTime[first + PairsPerRelay] = QStringLiteral("00:00");
    // These are the last slot of relay 1 and the first of relay 3, the two that an off-by-one in
    // the slot range would reach. They matter for the rows that expect false.
    d.EndTime[first - 1] = d.EndTime[first + PairsPerRelay] = QStringLiteral("23:59");
    // The answer belongs to the relay as a whole, so asking with an empty slot, or with one
    // outside the crossing, must give the same result.
    for (int k = 0; k < PairsPerRelay; ++k)
        EXPECT_EQ(TimePairOverlaps(d, first + k), c.overlaps) << "slot " << k;
}

// Ends are exclusive, so pairs that only touch at 09:00 do not overlap. An exact repeat of a pair
// is not reported either, but the same start with a later end is. Comparing texts would fail
// ByTimeNotText, since "10:00" sorts before "9:00".
INSTANTIATE_TEST_SUITE_P(
    Pairs, TimePairOverlapsTest,
    ::testing::Values(
        OverlapCase{"Crossing", {{"08:00", "10:00"}, {"09:00", "11:00"}}, true},
        OverlapCase{"Touching", {{"08:00", "09:00"}, {"09:00", "10:00"}}, false},
        OverlapCase{"SameStartLaterEnd", {{"08:00", "09:00"}, {"08:00", "10:00"}}, true},
        OverlapCase{"SamePairTwice", {{"08:00", "09:00"}, {"08:00", "09:00"}}, false},
        OverlapCase{"ByTimeNotText", {{"8:00", "9:30"}, {"9:00", "10:00"}}, true},
        OverlapCase{"ByTimeTwelveHour", {{"08:00", "09:30"}, {"", ""}, {"9:00 am", "10:00 am"}}, true},
        OverlapCase{"InsideLaterPair",
                    {{"09:00", "10:00"}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {"08:00", "12:00"}},
                    true},
        OverlapCase{"Apart", {{"08:00", "09:00"}, {"10:00", "11:00"}, {"12:00", "13:00"}}, false},
        OverlapCase{"HalfFilledPairIgnored", {{"08:00", "10:00"}, {"09:00", ""}, {" ", "09:30"}}, false},
        OverlapCase{"UnparsablePairIgnored", {{"08:00", "10:00"}, {"09:xx", "11:00"}}, false},
        OverlapCase{"DatePartIgnored", {{"6/28/2001 08:00", "10:00"}, {"1/1 9:00", "1/1 11:00"}}, true}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
} // namespace vx
