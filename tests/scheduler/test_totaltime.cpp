// SPDX-License-Identifier: MIT
#include "scheduler/totaltime.h"

#include "tests/support/printers.h"
#include "tests/support/relayview.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vx {
namespace {

// Checks the total on-time that TotalTimeShow works out for one relay from its time pairs and its
// DayHrEvenOdd code. Each row fills relay 4 and gives the expected text, which must arrive both in
// the schedule record and, through the recording view, in the caption for that relay. The two
// differ only when the total passes one day, where the caption shows a fixed word in place of the
// sum.
struct TotalCase {
    const char* name;
    const char* code;
    std::vector<std::pair<const char*, const char*>> pairs;
    const char* text;    // TotalTimeText
    const char* caption; // nullptr: the same as text
};

void PrintTo(const TotalCase& c, std::ostream* os) {
    *os << c.name;
}

class TotalTimeTest : public ::testing::TestWithParam<TotalCase> {};

TEST_P(TotalTimeTest, SumsThePairsAsTheCodeRunsThem) {
    const auto& c = GetParam();
    // The slot arrays are flat, with PairsPerRelay entries for each relay, so relay 4 starts at 4
    // * PairsPerRelay. A relay other than 0 has neighbours on both sides, which the decoy pairs
    // below need.
    constexpr int r = 4;
    constexpr int first = r * PairsPerRelay;
    RelayData d;
    test::RecordingRelayView view;
    d.view = &view;
    // A number as the code makes the first pair alternate between on and off for that many
    // minutes, starting with on. With 25, the hour from 08:00 runs 25 minutes on, 25 off and the
    // last 10 on, giving 35. With 120, 08:00 to 13:00 is two hours on, two off and one on, giving
    // three.
    d.ScheduleRecords[r].DayHrEvenOdd = QString::fromLatin1(c.code);
    for (size_t k = 0; k < c.pairs.size(); ++k) {
        d.StartTime[first + k] = QString::fromLatin1(c.pairs[k].first);
        d.EndTime[first + k] = QString::fromLatin1(c.pairs[k].second);
    }
    // Pairs of the neighbouring relays must not count.
    d.StartTime[first - 1] = d.StartTime[first + PairsPerRelay] = QStringLiteral("00:00");
    // Either decoy would add 23 hours to the sum if the loop over the relay's slots ran one too
    // far at that end.
    d.EndTime[first - 1] = d.EndTime[first + PairsPerRelay] = QStringLiteral("23:00");

    // Any slot of the relay names it.
    for (int slot : {first, first + 3, first + HighestPairIndex}) {
        // Both results are cleared before each call, so a slot for which nothing is written cannot
        // pass on what the previous slot left behind.
        view.caption.clear();
        d.ScheduleRecords[r].TotalTimeText.clear();
        TotalTimeShow(d, slot);
        EXPECT_EQ(d.ScheduleRecords[r].TotalTimeText, QString::fromLatin1(c.text)) << "slot " << slot;
        // Exactly one relay may get a caption. The ASSERT also guards the begin() calls below,
        // which must not be dereferenced on an empty map.
        ASSERT_EQ(view.caption.size(), 1u);
        EXPECT_EQ(view.caption.begin()->first, r);
        // A total of exactly 24:00:00 still shows as itself. Above that the record keeps the real
        // sum, such as 23:00 + 22:59 = 45:59:00, and only the caption changes to Over24hr.
        EXPECT_EQ(view.caption.begin()->second, QString::fromLatin1(c.caption ? c.caption : c.text));
    }
}

// Half codes round a half second to the even number: 3 seconds give 1.5 and so 2, 5 give 2.5 and
// also 2, 7 give 3.5 and so 4. TH, BH, MH and cyclic codes treat the first pair specially and
// count later ones in full, so CyclicSecondPairPlain is 30 + 10 minutes. 3H applies the TH, MH and
// BH rules to its first three pairs and counts the rest in full: 45:00 + 30:00 + 43:30, then
// 1:00:00 + 30:00 + 0:01, makes 03:28:31.
INSTANTIATE_TEST_SUITE_P(
    Codes, TotalTimeTest,
    ::testing::Values(
        TotalCase{"NoFilledPair", "EO", {{"08:00", ""}, {" ", "09:00"}}, "00:00:00", nullptr},
        TotalCase{"PlainPairs", "EO", {{"08:00", "12:00"}, {"13:00", "17:00"}}, "08:00:00", nullptr},
        TotalCase{"PlainTwelveHourTexts", "  ", {{"8:00 am", "12:30:15 pm"}}, "04:30:15", nullptr},
        TotalCase{"EndNotAfterStartCountsNothing",
                  "EO",
                  {{"10:00", "09:00"}, {"09:00", "09:00"}},
                  "00:00:00",
                  nullptr},
        // A text that does not parse (a damaged schedule file) counts nothing; the rest still does.
        TotalCase{"UnparsablePairCountsNothing",
                  "EO",
                  {{"08:00", "9:xx"}, {"10:00", "10:30"}},
                  "00:30:00",
                  nullptr},
        TotalCase{"UnparsableCyclicPair", "15", {{"8:xx", "09:00"}}, "00:00:00", nullptr},
        TotalCase{"DayAndWeekendCodesCountInFull",
                  "SS",
                  {{"08:00", "09:00"}, {"10:00", "10:30"}},
                  "01:30:00",
                  nullptr},
        TotalCase{"EvenDayInFull", "OD", {{"08:00", "09:00"}}, "01:00:00", nullptr},
        TotalCase{"UnknownCodeInFull", "th", {{"08:15", "11:00"}}, "02:45:00", nullptr},
        TotalCase{"HalfRoundsToEvenFrom3", "EH", {{"08:00:00", "08:00:03"}}, "00:00:02", nullptr},
        TotalCase{"HalfRoundsToEvenFrom5", "OS", {{"08:00:00", "08:00:05"}}, "00:00:02", nullptr},
        TotalCase{"HalfRoundsToEvenFrom7", "EM", {{"08:00:00", "08:00:07"}}, "00:00:04", nullptr},
        TotalCase{"HalfOnEveryPair",
                  "OH",
                  {{"08:00", "09:00"}, {"10:00", "11:00"}, {"12:00", "12:01"}},
                  "01:00:30",
                  nullptr},
        TotalCase{"TopOfHour", "TH", {{"08:15:00", "11:00:00"}}, "00:45:00", nullptr},
        // Five seconds at every full hour from 10 on: the start hour is 10, not the hour before.
        TotalCase{"TopOfHourFiveSecondsFromTen", "TH", {{"10:00:05", "12:00:00"}}, "00:00:10", nullptr},
        TotalCase{
            "TopOfHourEndSecondsBeforeStartSeconds", "TH", {{"08:15:30", "10:00:10"}}, "00:46:50", nullptr},
        TotalCase{
            "TopOfHourEndMinuteBeforeStartMinute", "TH", {{"08:15:00", "10:05:00"}}, "00:35:00", nullptr},
        TotalCase{"TopOfHourSecondPairPlain",
                  "TH",
                  {{"08:15:00", "11:00:00"}, {"12:00", "12:30"}},
                  "01:15:00",
                  nullptr},
        TotalCase{"BottomOfHour", "BH", {{"08:45:30", "11:00:00"}}, "00:43:30", nullptr},
        TotalCase{"BottomOfHourEndingAtTwentyThree", "BH", {{"21:45:00", "23:00:00"}}, "00:45:00", nullptr},
        TotalCase{"BottomOfHourEndingAtTwentyTwo", "BH", {{"20:45:00", "22:00:00"}}, "00:30:00", nullptr},
        TotalCase{
            "BottomOfHourEndMinuteBeforeStartMinute", "BH", {{"08:45:00", "10:30:00"}}, "01:00:00", nullptr},
        TotalCase{"MidHour", "MH", {{"08:10:00", "10:20:00"}}, "00:30:00", nullptr},
        TotalCase{"ThreeHour",
                  "3H",
                  {{"08:15:00", "11:00:00"},
                   {"08:10:00", "10:20:00"},
                   {"08:45:30", "11:00:00"},
                   {"12:00", "13:00"},
                   {"14:00", "14:30"},
                   {"15:00", "15:00:01"}},
                  "03:28:31",
                  nullptr},
        TotalCase{"CyclicFifteen", "15", {{"08:00", "09:00"}}, "00:30:00", nullptr},
        TotalCase{"CyclicTwenty", "20", {{"08:00", "09:00"}}, "00:40:00", nullptr},
        TotalCase{"CyclicTwentyFiveLastOnCut", "25", {{"08:00", "09:00"}}, "00:35:00", nullptr},
        // A pair that ends in an off segment counts none of it, cut or whole.
        TotalCase{"CyclicEndsInsideAnOffSegment", "20", {{"08:00", "08:30"}}, "00:20:00", nullptr},
        TotalCase{"CyclicEndsWithAWholeOffSegment", "20", {{"08:00", "08:40"}}, "00:20:00", nullptr},
        TotalCase{"CyclicEndsInsideTheSecondOffSegment", "20", {{"08:00", "09:15"}}, "00:40:00", nullptr},
        TotalCase{"CyclicThreeDigits", "120", {{"08:00", "13:00"}}, "03:00:00", nullptr},
        TotalCase{"CyclicZero", "0", {{"08:00", "09:00"}}, "00:00:00", nullptr},
        TotalCase{
            "CyclicSecondPairPlain", "15", {{"08:00", "09:00"}, {"10:00", "10:10"}}, "00:40:00", nullptr},
        TotalCase{
            "ExactlyOneDay", "EO", {{"00:00:00", "23:59:59"}, {"10:00:00", "10:00:01"}}, "24:00:00", nullptr},
        TotalCase{"OverlapsPassOneDay",
                  "EO",
                  {{"00:00:00", "23:00:00"}, {"01:00:00", "23:59:00"}},
                  "45:59:00",
                  "Over24hr"},
        TotalCase{"ThreeDigitHours",
                  "EO",
                  {{"00:00", "23:00"},
                   {"00:00", "23:00"},
                   {"00:00", "23:00"},
                   {"00:00", "23:00"},
                   {"00:00", "23:00"},
                   {"00:00", "23:00"}},
                  "138:00:00",
                  "Over24hr"}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
} // namespace vx
