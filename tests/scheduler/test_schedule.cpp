// SPDX-License-Identifier: MIT
#include "scheduler/schedule.h"

#include "platform/clock.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/paramnames.h"
#include "tests/support/printers.h"
#include "tests/support/relayview.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vx {
namespace {

// Days around a Thursday with an even day of the month.
enum Day { Thu, Fri, Sat, Sun, Mon };
// The run crosses a month end, so the parity of the day follows the date and not the enum order:
// Thu is the 28th, Fri the 29th, Sat the 30th, Sun the 1st and Mon the 2nd. The even and odd day
// cases depend on that: Fri and Sun are the odd ones.
QDate dateOf(Day d) {
    switch (d) {
    case Thu:
        return QDate(2001, 6, 28);
    case Fri:
        return QDate(2001, 6, 29);
    case Sat:
        return QDate(2001, 6, 30);
    case Sun:
        return QDate(2001, 7, 1);
    case Mon:
        return QDate(2001, 7, 2);
    }
    // Reached only with a value outside the enumerators; the result is then a null, invalid date.
    return {};
}

// A text of exactly five characters gets ":00" appended, so "08:30" is read as 08:30:00, while
// "08:30:01" is parsed as it stands. A text that does not parse marks the test as failed but still
// returns an invalid time, because EXPECT does not stop the caller.
QTime timeOf(const char* text) {
    const QString s = QString::fromLatin1(text);
    const QTime t =
        QTime::fromString(s.size() == 5 ? s + QStringLiteral(":00") : s, QStringLiteral("HH:mm:ss"));
    EXPECT_TRUE(t.isValid()) << text;
    return t;
}

using PairList = std::vector<std::pair<const char*, const char*>>;

// Holds one freshly reset RelayData, a settable clock and a view that records what it is told. The
// tests write relay texts into the data, evaluate at a chosen moment and read back the wanted
// state and the pair flags. Members are destroyed in reverse order, so the view outlives the data
// that points to it.
class ScheduleFixture : public ::testing::Test {
protected:
    // ConfigRecord is shared by all tests in the process, so the relay names are copied before a
    // test can change them and are put back in the destructor.
    ScheduleFixture() : savedNames(ConfigRecord.Boards[0].RelayName) {
        d.view = &view;
        ScheduleInitRecords(d);
    }
    ~ScheduleFixture() override { ConfigRecord.Boards[0].RelayName = savedNames; }

    // Slots of all relays lie in one flat array, so pair k of relay r is at r * PairsPerRelay + k.
    // Only the given pairs are written and later ones keep their old texts, which is why tests
    // that loop reset the records first. More than PairsPerRelay entries would run on into the
    // next relay's slots.
    void setPairs(int r, const PairList& pairs) {
        for (size_t k = 0; k < pairs.size(); ++k) {
            d.StartTime[r * PairsPerRelay + k] = QString::fromLatin1(pairs[k].first);
            d.EndTime[r * PairsPerRelay + k] = QString::fromLatin1(pairs[k].second);
        }
    }
    // Sets the date and time but not the tick counter, which cyclic tests move themselves. The
    // evaluation covers all relays; only the result for relay r is returned, so callers can look
    // at the others afterwards. The read-back state is not updated here either.
    int evaluateAt(Day day, const char* time, int r) {
        clock.set(QDateTime(dateOf(day), timeOf(time)));
        ScheduleCheckTimeAll(d);
        return d.ScheduleRecords[r].WantedState;
    }
    // Packs the relay's pair flags into one number so that a single comparison covers all pairs:
    // pairs 1 and 3 active give 1 + 4 = 5, pairs 5 and 6 give 16 + 32 = 48.
    unsigned pairsOn(int r) const {
        unsigned mask = 0;
        for (int k = 0; k < PairsPerRelay; ++k)
            if (d.PairOn[r * PairsPerRelay + k]) mask |= 1u << k;
        return mask;
    }

    // Declared ahead of the data, and so filled before the constructor body runs the first reset.
    std::array<QString, RelaysPerBoard> savedNames;
    TestClock clock;
    test::RecordingRelayView view;
    RelayData d;
};

// Fills the records and slots with other values first, so that a field the reset forgets shows up.
// Two things are expected to survive: the total time text and the pair flags.
TEST_F(ScheduleFixture, InitRecordsResetsEveryRelayToItsDefaults) {
    // The reset is expected to take each DisplayName from the board's relay name with the same
    // index, so the names must differ from one another for a mix-up to be noticed.
    for (int r = 0; r < RelaysPerBoard; ++r)
        ConfigRecord.Boards[0].RelayName[r] = QStringLiteral("Valve%1").arg(r);
    for (int r = 0; r < RelaySlotCount; ++r) {
        ScheduleRecord& rec = d.ScheduleRecords[r];
        // The values are matched to the members by position, so adding or reordering a member of
        // ScheduleRecord means changing this list too. The text "01:00:00" is the one that must
        // still be there after the reset.
        rec = ScheduleRecord{QStringLiteral("x"),
                             QStringLiteral("246"),
                             QStringLiteral("5"),
                             true,
                             true,
                             true,
                             true,
                             QStringLiteral("c:\\a.ico"),
                             17,
                             1,
                             1,
                             4242,
                             QStringLiteral("01:00:00"),
                             1};
    }
    // PairOn is set to true here because false could not be told apart from a reset that clears
    // it.
    for (int ts = 0; ts < TimeSlotCount; ++ts) {
        d.StartTime[ts] = QStringLiteral("08:00");
        d.EndTime[ts] = QStringLiteral("09:00");
        d.PairOn[ts] = true;
    }

    ScheduleInitRecords(d);

    for (int r = 0; r < RelaySlotCount; ++r) {
        const ScheduleRecord& rec = d.ScheduleRecords[r];
        EXPECT_EQ(rec.DisplayName, QStringLiteral("Valve%1").arg(r));
        EXPECT_EQ(rec.DaysOfWeek, QStringLiteral("All Days"));
        EXPECT_EQ(rec.DayHrEvenOdd, QStringLiteral("EO"));
        // The four flags share one expectation, so a failure tells that one of them stayed set but
        // not which.
        EXPECT_FALSE(rec.Manual || rec.Invert || rec.CounterOn || rec.HardStop);
        EXPECT_EQ(rec.IconPath, QStringLiteral(""));
        EXPECT_EQ(rec.InputCount, 0);
        EXPECT_EQ(rec.ReadBackState, StateUnknown);
        EXPECT_EQ(rec.WantedState, StateUnknown);
        EXPECT_EQ(rec.PrevInputState, StateUnknown);
        EXPECT_EQ(rec.NextToggleTick, 0u);
        EXPECT_EQ(rec.TotalTimeText, QStringLiteral("01:00:00")) << "left for the total on-time to rewrite";
    }
    for (int ts = 0; ts < TimeSlotCount; ++ts) {
        EXPECT_EQ(d.StartTime[ts], QStringLiteral(""));
        EXPECT_EQ(d.EndTime[ts], QStringLiteral(""));
        // Since a reset leaves the flags alone, a test that reads them must evaluate first;
        // otherwise it sees what an earlier evaluation stored.
        EXPECT_TRUE(d.PairOn[ts]) << "left for the next evaluation";
    }
}

// --- What each code makes of the relay's pairs, sampled at chosen moments ---------------------

struct Sample {
    Day day;
    // Either "HH:mm" or "HH:mm:ss", as timeOf accepts. Seconds matter near a boundary, because
    // both ends of a window are outside it.
    const char* time;
    unsigned pairsOn; // bit k: pair k+1 active; the relay is wanted on exactly when any is
};

struct WindowCase {
    // Also used as the test name suffix, so it must be unique in the suite and made of letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    // The cases show that codes differ in reach. TH, BH, MH, SS, SX and XS shape pair 1 and leave
    // pair 2 plain, while ED and EH restrict both pairs. A text that is no known code, such as
    // "XY" or "th", behaves as plain.
    const char* code;
    // Written from the relay's first pair onwards. To leave a gap, give a pair with blank texts,
    // as the second entry of AllPairsCount does.
    PairList pairs;
    std::vector<Sample> samples;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in messages instead
// of the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class ScheduleWindowTest : public ScheduleFixture, public ::testing::WithParamInterface<WindowCase> {};

// Every sample starts from a fresh reset, so the result depends on that one moment and not on the
// samples before it. Both the combined state and the individual pair flags are checked, which
// catches the right answer given by the wrong pair.
TEST_P(ScheduleWindowTest, WantedOnExactlyInsideTheCodesWindows) {
    const auto& c = GetParam();
    constexpr int r = 3;
    for (const Sample& s : c.samples) {
        // Must come first: the reset puts the code back to "EO" and blanks all start and end
        // texts, so it would wipe the case if it ran after the lines below.
        ScheduleInitRecords(d);
        d.ScheduleRecords[r].DayHrEvenOdd = QString::fromLatin1(c.code);
        setPairs(r, c.pairs);
        const int wanted = evaluateAt(s.day, s.time, r);
        EXPECT_EQ(wanted, s.pairsOn ? 1 : 0) << "day " << s.day << " at " << s.time;
        EXPECT_EQ(pairsOn(r), s.pairsOn) << "day " << s.day << " at " << s.time;
        // The other relays have blank pairs after the reset, so any of them wanted on would mean
        // that texts or results leaked between slots.
        for (int other = 0; other < RelaySlotCount; ++other)
            if (other != r) {
                EXPECT_EQ(d.ScheduleRecords[other].WantedState, 0);
            }
    }
}

// With strict comparison at both ends this pair covers 08:00:01 to 08:59:59; 08:00:00 and 09:00:00
// are both outside.
const PairList eightToNine = {{"08:00", "09:00"}};

// For hour-part codes the pair's start picks the first hour, not the first second: TH with 09:10
// to 18:00 is already on at 09:00:01, off from 09:10:00, and on again at 10:00:01. An end at 12:05
// cuts the last such window at 12:05:00. The MH rows expect no window in the end's own hour, so
// 11:20 is off with an end of 11:25. Under 3H the first three pairs take the top, middle and
// bottom parts: 10:05 gives 1, 10:25 gives 2, 10:55 gives 4.
INSTANTIATE_TEST_SUITE_P(
    Codes, ScheduleWindowTest,
    ::testing::Values(
        WindowCase{"PlainStrictAtBothEnds",
                   "EO",
                   eightToNine,
                   {{Thu, "07:59:59", 0},
                    {Thu, "08:00:00", 0},
                    {Thu, "08:00:01", 1},
                    {Thu, "08:59:59", 1},
                    {Thu, "09:00:00", 0}}},
        WindowCase{
            "PlainTwelveHourTexts", "EO", {{"8:00 am", "1:00 pm"}}, {{Thu, "12:30", 1}, {Thu, "13:00", 0}}},
        WindowCase{"TwoBlanksPlain", "  ", eightToNine, {{Thu, "08:30", 1}, {Thu, "09:00", 0}}},
        WindowCase{"OneBlankPlain", " ", eightToNine, {{Thu, "08:30", 1}, {Thu, "09:00", 0}}},
        WindowCase{"EmptyCodePlain", "", eightToNine, {{Thu, "08:30", 1}}},
        WindowCase{"UnknownCodePlain", "XY", eightToNine, {{Thu, "08:30", 1}}},
        WindowCase{"LowerCaseCodeIsPlain",
                   "th",
                   {{"09:10", "18:00"}},
                   {{Thu, "09:05", 0}, {Thu, "09:10:01", 1}, {Thu, "17:59:59", 1}}},
        WindowCase{"AllPairsCount",
                   "EO",
                   {{"01:00", "02:00"},
                    {"", ""},
                    {"03:00", "04:00"},
                    {"05:00", " "},
                    {"05:00", "07:00"},
                    {"06:00", "08:00"}},
                   {{Thu, "01:30", 1},
                    {Thu, "03:30", 4},
                    {Thu, "05:30", 16},
                    {Thu, "06:30", 48},
                    {Thu, "07:30", 32},
                    {Thu, "02:30", 0}}},
        WindowCase{"NoWrapPastMidnight",
                   "EO",
                   {{"22:00", "02:00"}},
                   {{Thu, "22:00:01", 0}, {Thu, "23:30", 0}, {Thu, "00:30", 0}, {Thu, "01:59:59", 0}}},
        WindowCase{"EndNotAfterStartNeverActive",
                   "EO",
                   {{"09:00", "09:00"}, {"10:00", "09:00"}},
                   {{Thu, "09:00:00", 0}, {Thu, "09:30", 0}, {Thu, "10:00", 0}}},
        WindowCase{"TopOfHourOnPairOneOnly",
                   "TH",
                   {{"09:10", "18:00"}, {"19:00", "20:00"}},
                   {{Thu, "08:30", 0},
                    {Thu, "09:00:00", 0},
                    {Thu, "09:00:01", 1},
                    {Thu, "09:09:59", 1},
                    {Thu, "09:10:00", 0},
                    {Thu, "09:30", 0},
                    {Thu, "10:00:01", 1},
                    {Thu, "17:00:01", 1},
                    {Thu, "17:09:59", 1},
                    {Thu, "17:10:00", 0},
                    {Thu, "18:00:01", 0},
                    {Thu, "18:05", 0},
                    {Thu, "19:30", 2}}},
        WindowCase{"BottomOfHourOnPairOneOnly",
                   "BH",
                   {{"09:50", "18:00"}, {"19:10", "20:30"}},
                   {{Thu, "09:49:59", 0},
                    {Thu, "09:50:00", 0},
                    {Thu, "09:50:01", 1},
                    {Thu, "09:59:59", 1},
                    {Thu, "10:00:00", 0},
                    {Thu, "10:30", 0},
                    {Thu, "10:50:01", 1},
                    {Thu, "17:59:59", 1},
                    {Thu, "18:50:01", 0},
                    {Thu, "20:05", 2}}},
        WindowCase{"MidHourOnPairOneOnly",
                   "MH",
                   {{"09:15", "18:25"}, {"19:00", "20:00"}},
                   {{Thu, "09:15:00", 0},
                    {Thu, "09:15:01", 1},
                    {Thu, "09:24:59", 1},
                    {Thu, "09:25:00", 0},
                    {Thu, "10:20", 1},
                    {Thu, "10:40", 0},
                    {Thu, "17:15:01", 1},
                    {Thu, "17:24:59", 1},
                    {Thu, "18:15:01", 0},
                    {Thu, "18:20", 0},
                    {Thu, "19:30", 2}}},
        WindowCase{
            "ThreeHourTopMiddleBottomThenPlain",
            "3H",
            {{"09:10", "12:00"}, {"09:20", "12:30"}, {"09:50", "12:00"}, {"13:00", "14:00"}},
            {{Thu, "10:05", 1}, {Thu, "10:25", 2}, {Thu, "10:40", 0}, {Thu, "10:55", 4}, {Thu, "13:30", 8}}},
        WindowCase{"SkipsWeekendOnPairOne",
                   "SS",
                   {{"08:00", "09:00"}, {"10:00", "11:00"}},
                   {{Sat, "08:30", 0},
                    {Sat, "10:30", 2},
                    {Sun, "08:30", 0},
                    {Sun, "10:30", 2},
                    {Mon, "08:30", 1},
                    {Fri, "08:30", 1},
                    {Fri, "09:00", 0}}},
        WindowCase{"SkipsSaturdayOnPairOne",
                   "SX",
                   {{"08:00", "09:00"}, {"10:00", "11:00"}},
                   {{Sat, "08:30", 0}, {Sat, "10:30", 2}, {Sun, "08:30", 1}, {Thu, "08:30", 1}}},
        WindowCase{"SkipsSundayOnPairOne",
                   "XS",
                   {{"08:00", "09:00"}, {"10:00", "11:00"}},
                   {{Sat, "08:30", 1}, {Sun, "08:30", 0}, {Sun, "10:30", 2}, {Sun, "09:00", 0}}},
        WindowCase{
            "EvenDayOfMonth",
            "ED",
            {{"08:00", "09:00"}, {"10:00", "11:00"}},
            {{Thu, "08:30", 1}, {Thu, "10:30", 2}, {Thu, "09:00", 0}, {Fri, "08:30", 0}, {Fri, "10:30", 0}}},
        WindowCase{"OddDayOfMonth",
                   "OD",
                   {{"08:00", "09:00"}, {"10:00", "11:00"}},
                   {{Thu, "08:30", 0}, {Fri, "08:30", 1}, {Fri, "10:30", 2}, {Sun, "08:30", 1}}},
        WindowCase{"EvenHour",
                   "EH",
                   {{"08:00", "12:00"}, {"13:00", "15:00"}},
                   {{Thu, "08:00:00", 0},
                    {Thu, "08:00:01", 1},
                    {Thu, "09:30", 0},
                    {Thu, "10:30", 1},
                    {Thu, "13:30", 0},
                    {Thu, "14:30", 2}}},
        WindowCase{
            "OddHour", "OH", {{"08:00", "12:00"}}, {{Thu, "09:30", 1}, {Thu, "10:30", 0}, {Thu, "12:30", 0}}},
        WindowCase{"EvenMinute",
                   "EM",
                   eightToNine,
                   {{Thu, "08:01:30", 0}, {Thu, "08:02:30", 1}, {Thu, "08:58:59", 1}, {Thu, "09:00:00", 0}}},
        WindowCase{"OddMinute", "OM", eightToNine, {{Thu, "08:01:30", 1}, {Thu, "08:02:30", 0}}},
        WindowCase{"EvenSecond", "ES", eightToNine, {{Thu, "08:00:01", 0}, {Thu, "08:00:02", 1}}},
        WindowCase{"OddSecond",
                   "OS",
                   eightToNine,
                   {{Thu, "08:00:01", 1}, {Thu, "08:00:02", 0}, {Thu, "08:59:59", 1}, {Thu, "09:00:01", 0}}},
        // Every code at the seconds where it changes: the full hours of the hour-part codes (the
        // full hour itself is outside every window), the end cutting a window short, and the
        // days at midnight.
        WindowCase{"TopOfHourAroundEveryFullHour",
                   "TH",
                   {{"09:10", "12:05"}},
                   {{Thu, "08:59:59", 0},
                    {Thu, "09:00:00", 0},
                    {Thu, "09:00:01", 1},
                    {Thu, "09:09:59", 1},
                    {Thu, "09:10:00", 0},
                    {Thu, "09:59:59", 0},
                    {Thu, "10:00:00", 0},
                    {Thu, "10:00:01", 1},
                    {Thu, "10:09:59", 1},
                    {Thu, "10:10:00", 0},
                    {Thu, "12:00:00", 0},
                    {Thu, "12:00:01", 1},
                    {Thu, "12:04:59", 1},
                    {Thu, "12:05:00", 0}}},
        WindowCase{"MidHourAroundItsWindowEveryHour",
                   "MH",
                   {{"09:15", "11:25"}},
                   {{Thu, "09:15:00", 0},
                    {Thu, "09:15:01", 1},
                    {Thu, "09:24:59", 1},
                    {Thu, "09:25:00", 0},
                    {Thu, "10:15:00", 0},
                    {Thu, "10:15:01", 1},
                    {Thu, "10:24:59", 1},
                    {Thu, "10:25:00", 0},
                    {Thu, "11:15:01", 0},
                    {Thu, "11:20", 0}}},
        WindowCase{"BottomOfHourUpToEveryFullHour",
                   "BH",
                   {{"09:50", "11:00"}},
                   {{Thu, "09:50:00", 0},
                    {Thu, "09:50:01", 1},
                    {Thu, "09:59:59", 1},
                    {Thu, "10:00:00", 0},
                    {Thu, "10:00:01", 0},
                    {Thu, "10:50:00", 0},
                    {Thu, "10:50:01", 1},
                    {Thu, "10:59:59", 1},
                    {Thu, "11:00:00", 0},
                    {Thu, "11:50:01", 0}}},
        WindowCase{"BottomOfHourInTheLastHourOfTheDay",
                   "BH",
                   {{"22:50", "23:59:59"}},
                   {{Thu, "23:50:00", 0}, {Thu, "23:50:01", 1}, {Thu, "23:59:58", 1}, {Thu, "23:59:59", 0}}},
        WindowCase{"EvenHourAtTheFullHours",
                   "EH",
                   {{"08:00", "12:00"}},
                   {{Thu, "08:59:59", 1},
                    {Thu, "09:00:00", 0},
                    {Thu, "09:59:59", 0},
                    {Thu, "10:00:00", 1},
                    {Thu, "11:59:59", 0},
                    {Thu, "12:00:00", 0}}},
        WindowCase{"OddMinuteAtTheFullMinutes",
                   "OM",
                   eightToNine,
                   {{Thu, "08:00:59", 0}, {Thu, "08:01:00", 1}, {Thu, "08:01:59", 1}, {Thu, "08:02:00", 0}}},
        WindowCase{"EvenSecondEverySecond",
                   "ES",
                   eightToNine,
                   {{Thu, "08:00:58", 1}, {Thu, "08:00:59", 0}, {Thu, "08:01:00", 1}, {Thu, "08:59:59", 0}}},
        WindowCase{"EvenDayAtMidnight",
                   "ED",
                   {{"00:00", "23:59:59"}},
                   {{Thu, "23:59:58", 1},
                    {Fri, "00:00:00", 0},
                    {Fri, "00:00:01", 0},
                    {Fri, "23:59:58", 0},
                    {Sat, "00:00:01", 1}}},
        WindowCase{"WeekendSkipAtMidnight",
                   "SS",
                   {{"00:00", "23:59:59"}},
                   {{Fri, "23:59:58", 1}, {Sat, "00:00:01", 0}, {Sun, "23:59:58", 0}, {Mon, "00:00:01", 1}}},
        // A pair whose text does not parse (a damaged schedule file) never switches the relay on,
        // whatever the code, including the codes that do not use the in-pair test.
        WindowCase{"UnparsablePairPlain",
                   "EO",
                   {{"08:00", "9:xx"}, {"8:xx", "09:00"}},
                   {{Thu, "08:00:30", 0}, {Thu, "08:30", 0}}},
        WindowCase{"UnparsablePairTop", "TH", {{"08:30", "9:xx"}}, {{Thu, "08:10", 0}, {Thu, "09:10", 0}}},
        WindowCase{"UnparsablePairBottom", "BH", {{"8:xx", "10:00"}}, {{Thu, "08:55", 0}, {Thu, "09:55", 0}}},
        WindowCase{"UnparsablePairMid", "MH", {{"8:10", "bad"}}, {{Thu, "08:15", 0}, {Thu, "09:15", 0}}},
        WindowCase{"UnparsablePairCyclic", "5", {{"08:00", "9:xx"}}, {{Thu, "08:30", 0}}}),
    [](const auto& i) { return std::string(i.param.name); });

// --- Days of the week ------------------------------------------------------------------------

struct DaysCase {
    // Digits select weekdays, 1 for Sunday up to 7 for Saturday, and other characters around them
    // are ignored, as "x5y" shows. Certain whole texts select every day.
    const char* days;
    Day day;
    bool selected;
};

// The texts for all days are matched exactly, including case: "All Days", "ALL Days", "All",
// "ALL", one blank and the empty text count, while "all days", "ALL DAYS" and two blanks select
// nothing.
TEST_F(ScheduleFixture, DaysTextSelectsByDigitOrByTheAllDaysTexts) {
    const DaysCase cases[] = {
        {"1", Sun, true},        {"1", Mon, false},       {"246", Mon, true},       {"246", Thu, false},
        {"7", Sat, true},        {"5", Thu, true},        {"x5y", Thu, true},       {"8", Thu, false},
        {"ALL Days", Thu, true}, {"All Days", Sat, true}, {"ALL", Sun, true},       {"All", Mon, true},
        {" ", Thu, true},        {"", Thu, true},         {"all days", Thu, false}, {"ALL DAYS", Thu, false},
        {"Days", Thu, false},    {"  ", Thu, false},
    };
    constexpr int r = 7;
    for (const DaysCase& c : cases) {
        ScheduleInitRecords(d);
        setPairs(r, eightToNine);
        d.ScheduleRecords[r].DaysOfWeek = QString::fromLatin1(c.days);
        // Qt numbers Monday as 1 and Sunday as 7, while the schedule starts with Sunday as 1.
        // Sunday gives 7 % 7 + 1 = 1 and Thursday gives 4 % 7 + 1 = 5.
        const int weekday = dateOf(c.day).dayOfWeek() % 7 + 1;
        EXPECT_EQ(ScheduleDayOfWeekOk(d, r, weekday), c.selected) << '"' << c.days << "\" day " << c.day;
        // The same answer is checked through the full evaluation; 08:30 lies inside the pair, so
        // the day alone decides the state.
        EXPECT_EQ(evaluateAt(c.day, "08:30", r), c.selected ? 1 : 0) << '"' << c.days << "\" day " << c.day;
    }
}

// --- STOP, Manual and what they leave alone ------------------------------------------------------

TEST_F(ScheduleFixture, StopWinsOverManualAndManualOverTheSchedule) {
    struct Case {
        bool stop, manual;
        const char* days;
        const char* time;
        int wanted;
    };
    const Case cases[] = {
        {true, true, "All Days", "08:30", 0}, // STOP over Manual, even inside the pair
        {true, false, "All Days", "08:30", 0},
        {false, true, "All Days", "12:00", 1}, // Manual outside any pair
        {false, true, "1", "12:00", 1},        // and on a day that is not selected
        {false, false, "All Days", "08:30", 1},
    };
    constexpr int r = 6;
    for (const Case& c : cases) {
        ScheduleInitRecords(d);
        setPairs(r, eightToNine);
        // The flags are set after the reset because the reset clears both of them.
        d.ScheduleRecords[r].HardStop = c.stop;
        d.ScheduleRecords[r].Manual = c.manual;
        d.ScheduleRecords[r].DaysOfWeek = QString::fromLatin1(c.days);
        EXPECT_EQ(evaluateAt(Thu, c.time, r), c.wanted)
            << "stop " << c.stop << " manual " << c.manual << ' ' << c.days;
    }
}

// The pair flags are rewritten only when the pairs are really examined. Manual, stop and an
// unselected day each bypass that, so the flag of a pair that has since ended stays set; code that
// displays PairOn must expect this.
TEST_F(ScheduleFixture, PairOnKeepsItsLastValueWhileTheLoopDoesNotRun) {
    enum Way { ManualSet, StopSet, DayNotSelected };
    constexpr int r = 2;
    for (Way way : {ManualSet, StopSet, DayNotSelected}) {
        ScheduleInitRecords(d);
        setPairs(r, {{"08:00", "09:00"}, {"10:00", "11:00"}});
        // This evaluation gives the flags a known value, with pair 1 on and pair 2 off. Without it
        // the later check could pass on flags left from the previous round, as the reset does not
        // touch them.
        ASSERT_EQ(evaluateAt(Thu, "08:50", r), 1);
        ASSERT_EQ(pairsOn(r), 1u);
        if (way == ManualSet) d.ScheduleRecords[r].Manual = true;
        if (way == StopSet) d.ScheduleRecords[r].HardStop = true;
        // Day 1 is Sunday, so the Thursday evaluations below find the day not selected.
        if (way == DayNotSelected) d.ScheduleRecords[r].DaysOfWeek = QStringLiteral("1");
        // Ten minutes later the pair has ended and the second one has not begun.
        evaluateAt(Thu, "09:00", r);
        // At 09:10 a normal run would give a mask of 0, so a mask of 1 proves that the pairs were
        // not looked at.
        evaluateAt(Thu, "09:10", r);
        EXPECT_EQ(pairsOn(r), 1u) << "way " << way;
        EXPECT_EQ(d.ScheduleRecords[r].WantedState, way == ManualSet ? 1 : 0) << "way " << way;
    }
}

// The wanted state must become 0 in slots that have no schedule at all, so StateUnknown does not
// outlive the first evaluation. The second evaluation then shows that an earlier 1 is not carried
// over either.
TEST_F(ScheduleFixture, EveryEvaluationStartsFromWantedOff) {
    for (int r = 0; r < RelaySlotCount; ++r)
        ASSERT_EQ(d.ScheduleRecords[r].WantedState, StateUnknown);
    setPairs(0, eightToNine);
    evaluateAt(Thu, "08:30", 0);
    EXPECT_EQ(d.ScheduleRecords[0].WantedState, 1);
    for (int r = 1; r < RelaySlotCount; ++r)
        EXPECT_EQ(d.ScheduleRecords[r].WantedState, 0) << r;
    evaluateAt(Thu, "09:30", 0);
    EXPECT_EQ(d.ScheduleRecords[0].WantedState, 0);
}

// --- Texts changed between two evaluations -------------------------------------------------------

// The evaluation keeps what it worked out from a relay's texts; every way a text can change must
// show at the next evaluation, to the second.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; everything they change
    // has to be reached through their two arguments.
    void (*change)(RelayData& d, int r);
    // Used both before and after the change, so a different result can come only from the edited
    // text and not from the clock.
    const char* time;
    // The state before the change must be the opposite, so a case has to flip the relay to be
    // valid.
    int wantedAfter;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class TextChangeTest : public ScheduleFixture, public ::testing::WithParamInterface<ChangeCase> {};

// The first evaluation lets the scheduler store what it derives from the old texts; the second, at
// the same moment, shows whether it noticed the edit. For an end moved from 09:00 to 09:00:01, the
// state at 09:00:00 goes from 0 to 1.
TEST_P(TextChangeTest, NextEvaluationFollowsTheChange) {
    constexpr int r = 4;
    setPairs(r, {{"08:00", "09:00"}});
    d.ScheduleRecords[r].DayHrEvenOdd = QStringLiteral("EO");
    // An ASSERT, because a state that was already at its final value would make the second check
    // pass without proving anything.
    ASSERT_EQ(evaluateAt(Thu, GetParam().time, r), 1 - GetParam().wantedAfter) << "before the change";
    GetParam().change(d, r);
    EXPECT_EQ(evaluateAt(Thu, GetParam().time, r), GetParam().wantedAfter);
}

// The edits cover new values, cleared texts, characters changed in place and whole-record
// replacement, since each could slip past a different way of detecting changes. The moments are
// picked on the edge: an end moved to 08:30:00 switches off at exactly 08:30:00, and 08:30:00 is
// an even second, so "OS" switches off too.
INSTANTIATE_TEST_SUITE_P(
    Changes, TextChangeTest,
    ::testing::Values(
        ChangeCase{"EndMovedEarlier",
                   [](RelayData& d, int r) { d.EndTime[r * PairsPerRelay] = QStringLiteral("08:30:00"); },
                   "08:30:00", 0},
        ChangeCase{"EndMovedOneSecondLater",
                   [](RelayData& d, int r) { d.EndTime[r * PairsPerRelay] = QStringLiteral("09:00:01"); },
                   "09:00:00", 1},
        ChangeCase{"StartCleared", [](RelayData& d, int r) { d.StartTime[r * PairsPerRelay].clear(); },
                   "08:30:00", 0},
        ChangeCase{"StartSetToABlank",
                   [](RelayData& d, int r) { d.StartTime[r * PairsPerRelay] = QStringLiteral(" "); },
                   "08:30:00", 0},
        ChangeCase{"StartSetToNoTime",
                   [](RelayData& d, int r) { d.StartTime[r * PairsPerRelay] = QStringLiteral("8 o'clock"); },
                   "08:30:00", 0},
        ChangeCase{"SecondPairFilled",
                   [](RelayData& d, int r) {
                       // Fills slots that were blank at the first evaluation, so a result kept for
                       // an empty pair must be dropped as well. The twelve-hour form is accepted
                       // here too.
                       d.StartTime[r * PairsPerRelay + 1] = QStringLiteral("10:00 am");
                       d.EndTime[r * PairsPerRelay + 1] = QStringLiteral("11:00 am");
                   },
                   "10:30:00", 1},
        ChangeCase{"CodeEditedInPlace",
                   [](RelayData& d, int r) {
                       // Writing through this reference keeps the length at two, so a check of the
                       // length alone would miss the edit.
                       QString& code = d.ScheduleRecords[r].DayHrEvenOdd;
                       code[0] = QLatin1Char('O'); // "EO" -> "OO": any other text is plain
                       code[1] = QLatin1Char('S'); // -> "OS": odd seconds only
                   },
                   "08:30:00", 0},
        ChangeCase{"CodeSetToTopOfHour",
                   [](RelayData& d, int r) { d.ScheduleRecords[r].DayHrEvenOdd = QStringLiteral("TH"); },
                   "08:30:00", 0},
        // Texts that share no buffer with anything: the characters themselves tell them apart.
        ChangeCase{"CodeSetToALiteralOfTheSameLength",
                   [](RelayData& d, int r) { d.ScheduleRecords[r].DayHrEvenOdd = QStringLiteral("OS"); },
                   "08:30:00", 0},
        ChangeCase{"DaysSetToAnotherLiteral",
                   [](RelayData& d, int r) { d.ScheduleRecords[r].DaysOfWeek = QStringLiteral("1"); },
                   "08:30:00", 0},
        ChangeCase{
            "DaysEditedInPlace",
            [](RelayData& d, int r) { d.ScheduleRecords[r].DaysOfWeek.replace(0, 8, QStringLiteral("1")); },
            "08:30:00", 0},
        ChangeCase{"RecordsReset", [](RelayData& d, int) { ScheduleInitRecords(d); }, "08:30:00", 0},
        ChangeCase{"WholeDataCopiedOver",
                   [](RelayData& d, int r) {
                       // This object has never been evaluated, so whatever the assignment brings
                       // along cannot match the old texts. The relay's window becomes 12:00 to
                       // 13:00, which leaves 08:30 outside.
                       RelayData other;
                       ScheduleInitRecords(other);
                       other.StartTime[r * PairsPerRelay] = QStringLiteral("12:00");
                       other.EndTime[r * PairsPerRelay] = QStringLiteral("13:00");
                       d = other;
                   },
                   "08:30:00", 0}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// --- Cyclic codes -------------------------------------------------------------------------------

class CyclicFixture : public ScheduleFixture {
protected:
    static constexpr int r = 5;
    // Slot of the relay's first pair, the one a cyclic code governs; later pairs stay plain.
    static constexpr int pair1 = r * PairsPerRelay;

    // One evaluation per second from `from` to `to`, the board following the wanted state
    // as the switching step would. Returns the moments the wanted state changed.
    std::vector<std::pair<int, int>> walk(const char* from, const char* to) {
        std::vector<std::pair<int, int>> changes;
        // Times are handled as whole seconds since midnight, and the last second is evaluated too.
        const int end = timeOf(to).msecsSinceStartOfDay() / 1000;
        for (int t = timeOf(from).msecsSinceStartOfDay() / 1000; t <= end; ++t) {
            clock.set(QDateTime(dateOf(Thu), QTime(0, 0).addSecs(t)));
            // The read-back state holds the previous second's wanted state, as it is copied at the
            // end of each round. In the first round it is the 0 set by cyclic, so an initial off
            // is not recorded as a change.
            const int before = d.ScheduleRecords[r].ReadBackState;
            ScheduleCheckTimeAll(d);
            const int wanted = d.ScheduleRecords[r].WantedState;
            // Holds because the walks fill pair 1 only; with a second active pair the relay could
            // be on while this flag is off.
            EXPECT_EQ(d.PairOn[pair1], wanted == 1) << FormatTime(t);
            if (wanted != before) changes.push_back({t, wanted});
            // This feedback is what makes the relay alternate: a toggle takes the opposite of the
            // read-back state, so without the copy each toggle would ask for on again.
            d.ScheduleRecords[r].ReadBackState = static_cast<std::int16_t>(wanted);
            // The tick moves in step with the wall clock, one second per round, and only after the
            // evaluation, so the first round sees the tick the test set.
            clock.setTick(clock.tickCount() + 1000);
        }
        return changes;
    }
    static std::string FormatTime(int t) {
        return QTime(0, 0).addSecs(t).toString(QStringLiteral("HH:mm:ss")).toStdString();
    }
    // Call it after a reset, which would undo all three settings. The read-back state is set to 0
    // because a reset leaves it unknown and a toggle needs a definite state to invert. The armed
    // tick is left as it is.
    void cyclic(const char* code, const PairList& pairs) {
        d.ScheduleRecords[r].DayHrEvenOdd = QString::fromLatin1(code);
        d.ScheduleRecords[r].ReadBackState = 0;
        setPairs(r, pairs);
    }
};

// The parameter is the tick value at the first second of the walk, so the same hour can be
// replayed at different places of the 32-bit counter.
class CyclicWalkTest : public CyclicFixture, public ::testing::WithParamInterface<std::uint32_t> {};

// The relay is off for the first period, then toggles every period against the read-back state.
// A period ends on the first tick after it has fully passed, so with one evaluation a second each
// toggle comes 5 min + 1 s after the previous one.
TEST_P(CyclicWalkTest, TogglesEveryPeriodAcrossTheTickCounterLimits) {
    cyclic("5", eightToNine);
    clock.setTick(GetParam());
    const auto changes = walk("07:59:59", "09:00:05");

    std::vector<std::pair<int, int>> expected;
    // Gives 08:05:02. The pair is first active at 08:00:01, which arms a tick 300 s ahead; at
    // 08:05:01 exactly 300 s have passed, which is not yet enough, so the next second toggles.
    const int firstToggle = 8 * 3600 + 5 * 60 + 2;
    // Even k switches on, odd k off. The limit leaves k from 0 to 10, and the last toggle, at
    // 08:55:12, switches on.
    for (int k = 0; firstToggle + 301 * k < 9 * 3600; ++k)
        expected.push_back({firstToggle + 301 * k, k % 2 == 0});
    // A separate entry is needed only because the relay is on at that point; had the last toggle
    // switched it off, the end of the pair would change nothing.
    expected.push_back({9 * 3600, 0}); // the pair ends: off, whatever the phase
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(FormatTime(changes[i].first), FormatTime(expected[i].first)) << i;
        EXPECT_EQ(changes[i].second, expected[i].second) << i;
    }

    // The Invert label shows the next toggle: armed at 08:00:01, then at every toggle.
    ASSERT_EQ(view.invert.size(), expected.size());
    // One arming and eleven toggles make twelve labels, equal to eleven toggles plus the end of
    // the pair among the changes. The label shows arming time plus period, 08:00:01 + 5 min, one
    // second before the toggle really comes.
    EXPECT_EQ(view.invert.front(), std::make_pair(r, QStringLiteral("08:05:01")));
    // Comes from the toggle at 08:55:12 plus five minutes. The label is not cut to the end of the
    // pair, although the relay goes off at 09:00:00.
    EXPECT_EQ(view.invert.back(), std::make_pair(r, QStringLiteral("09:00:12")));
    EXPECT_NE(d.ScheduleRecords[r].NextToggleTick, 0u);
}

// In the last value the pair arms two seconds into the walk, at 0u - 300000, and adding 300000
// gives 0, the same value a reset record holds. The walk must still toggle on time there, so a
// deadline of 0 must not be mistaken for nothing armed.
INSTANTIATE_TEST_SUITE_P(StartTicks, CyclicWalkTest,
                         ::testing::Values(1000000u,
                                           // passes 2^31 in the second period
                                           0x80000000u - 420000u,
                                           // passes 2^32 in the third period
                                           0u - 900000u,
                                           // the first arming lands exactly on 2^32, i.e. 0
                                           0u - 302000u),
                         test::ParamNames([](unsigned tick) { return "Tick" + std::to_string(tick); }));

// With no positive period the deadline is never ahead of the current tick. The first second only
// arms, and each later second toggles and arms again, which gives five changes but six labels.
TEST_F(CyclicFixture, ZeroOrNegativePeriodTogglesAtEveryTick) {
    for (const char* code : {"0", "-1", "-5"}) {
        ScheduleInitRecords(d);
        // The reset covers the records but not the recording view, so labels from the previous
        // code must be dropped for the count to hold.
        view.invert.clear();
        cyclic(code, eightToNine);
        const auto changes = walk("08:00:01", "08:00:06");
        const std::vector<std::pair<int, int>> expected = {
            {8 * 3600 + 2, 1}, {8 * 3600 + 3, 0}, {8 * 3600 + 4, 1}, {8 * 3600 + 5, 0}, {8 * 3600 + 6, 1}};
        EXPECT_EQ(changes, expected) << code;
        EXPECT_EQ(view.invert.size(), 6u) << code;
    }
    EXPECT_EQ(view.invert.front().second, QStringLiteral("07:55:01")); // t plus -5 minutes
}

// With a deadline still 60 s ahead nothing is due, so the wanted state and the pair flag follow
// the read-back state, whether that is 1 or 0. The deadline and the label must stay untouched.
TEST_F(CyclicFixture, HoldCopiesTheReadBackState) {
    cyclic("10", eightToNine);
    clock.setTick(5000000);
    // Armed by hand so that the evaluation finds a running period instead of starting one. The
    // tick does not move during the test, so the full minute remains in both rounds.
    d.ScheduleRecords[r].NextToggleTick = 5000000 + 60000;
    for (std::int16_t readBack : {std::int16_t(1), std::int16_t(0)}) {
        d.ScheduleRecords[r].ReadBackState = readBack;
        EXPECT_EQ(evaluateAt(Thu, "08:30", r), readBack);
        EXPECT_EQ(d.PairOn[pair1], readBack == 1);
    }
    EXPECT_EQ(d.ScheduleRecords[r].NextToggleTick, 5000000u + 60000u);
    EXPECT_TRUE(view.invert.empty());
}

TEST_F(CyclicFixture, OutsideThePairNothingIsArmedOrShown) {
    cyclic("5", eightToNine);
    // An arbitrary marker: any arming would overwrite it.
    d.ScheduleRecords[r].NextToggleTick = 12345;
    // A relay reading back as on must still be switched off here; holding the state applies only
    // inside the pair.
    d.ScheduleRecords[r].ReadBackState = 1;
    EXPECT_EQ(evaluateAt(Thu, "09:30", r), 0);
    EXPECT_EQ(d.ScheduleRecords[r].NextToggleTick, 12345u);
    EXPECT_TRUE(view.invert.empty());
}

// At 08:01 pair 1 is in its first, off period while pair 2 is active, so the mask is 2 and the
// relay is on. At 08:45 pair 2 is over and pair 1 holds the read-back state, which is still 0.
TEST_F(CyclicFixture, LaterPairsArePlainAndCanHoldTheRelayOn) {
    cyclic("5", {{"08:00", "09:00"}, {"08:00", "08:30"}});
    EXPECT_EQ(evaluateAt(Thu, "08:01", r), 1);
    EXPECT_EQ(pairsOn(r), 2u);
    EXPECT_EQ(evaluateAt(Thu, "08:45", r), 0);
}

// A value armed on an earlier visit to the pair is long past when the relay comes back, so it
// toggles at once, also when so much time went by that the tick difference wrapped round.
TEST_F(CyclicFixture, ComingBackIntoThePairTogglesAtOnce) {
    // One day, then thirty. Thirty days are 2592000000 ms, more than 2^31, so the difference to
    // the old deadline looks negative when taken as a signed 32-bit number, yet the relay must
    // still toggle at once.
    for (std::uint32_t gap : {86400000u, 30u * 86400000u}) {
        ScheduleInitRecords(d);
        cyclic("5", eightToNine);
        clock.setTick(7000000);
        ASSERT_EQ(evaluateAt(Thu, "08:00:01", r), 0);
        ASSERT_EQ(d.ScheduleRecords[r].NextToggleTick, 7000000u + 300000u);
        // A visit outside the pair leaves the deadline of 7300000 in place, but it lets the
        // scheduler see that the pair was left.
        evaluateAt(Thu, "10:00", r);
        // States that the relay is off on return, so that a toggle shows as a wanted state of 1
        // and a mere hold would show as 0.
        d.ScheduleRecords[r].ReadBackState = 0;
        clock.setTick(7000000u + gap);
        EXPECT_EQ(evaluateAt(Fri, "08:00:01", r), 1) << gap;
        EXPECT_TRUE(d.PairOn[pair1]) << gap;
        // The new period counts from the current tick and not from the old deadline, so the
        // periods missed in between are not caught up.
        EXPECT_EQ(d.ScheduleRecords[r].NextToggleTick, 7000000u + gap + 300000u) << gap;
    }
}

} // namespace
} // namespace vx
