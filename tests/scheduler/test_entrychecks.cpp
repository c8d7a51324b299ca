// SPDX-License-Identifier: MIT
#include "scheduler/entrychecks.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vx {
namespace {

// Runs table-driven checks on two functions behind a pair of time boxes: CheckTimeEntry, which
// judges a typed time against its partner, and TimeEntryText, which yields the text a box keeps.
// Each table row becomes its own test through a value-parameterized suite, and the test body only
// converts the row's strings and compares the result. The printers turn verdicts and rows into
// readable names in failure output.
const char* VerdictName(TimeEntryVerdict v) {
    switch (v) {
    case TimeEntryVerdict::Cleared:
        return "Cleared";
    case TimeEntryVerdict::Stored:
        return "Stored";
    case TimeEntryVerdict::StartMissing:
        return "StartMissing";
    case TimeEntryVerdict::NotATime:
        return "NotATime";
    case TimeEntryVerdict::SameAsOff:
        return "SameAsOff";
    case TimeEntryVerdict::NotEarlier:
        return "NotEarlier";
    }
    // Reached only by a value that matches no case label.
    return "?";
}

} // namespace

// Sits outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// which does not search an unnamed namespace nested in the enum's own.
void PrintTo(TimeEntryVerdict v, std::ostream* os) {
    *os << VerdictName(v);
}

namespace {

// ---- the verdict on a typed time -------------------------------------------------------------

struct VerdictCase {
    const char* name;
    const char* typed;
    // Sets the direction of the comparison: a start must be earlier than its partner, an end
    // later. Against 10:00, 09:59:59 is Stored as a start but NotEarlier as an end.
    bool isStart;
    const char* partner; // the time stored in the other box of the pair
    TimeEntryVerdict verdict;
};

// Without this, GoogleTest would dump the row's raw bytes, pointers included.
void PrintTo(const VerdictCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeEntryVerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(TimeEntryVerdictTest, ComparesTheTypedTimeWithItsPartner) {
    const VerdictCase& c = GetParam();
    EXPECT_EQ(CheckTimeEntry(QString::fromLatin1(c.typed), c.isStart, QString::fromLatin1(c.partner)),
              c.verdict);
}

// The rows also pin the order of the checks: blank text first, then whether it is a time, then a
// missing start, then the comparison. So 25:00 with no start gives NotATime, not StartMissing.
const VerdictCase verdictCases[] = {
    // Blanking a box always clears it, whatever its partner holds.
    {"BlankStartClears", " ", true, "10:00", TimeEntryVerdict::Cleared},
    {"EmptyEndClears", "", false, "10:00", TimeEntryVerdict::Cleared},
    // Only the end box asks for its partner.
    {"StartWithoutEnd", "08:00", true, "", TimeEntryVerdict::Stored},
    {"EndWithoutStart", "10:00", false, "", TimeEntryVerdict::StartMissing},
    {"EndWithBlankStart", "10:00", false, " ", TimeEntryVerdict::StartMissing},
    {"NoTimeBeforeMissingStart", "25:00", false, "", TimeEntryVerdict::NotATime},
    {"NoTimeBeforeComparison", "noon", true, "10:00", TimeEntryVerdict::NotATime},
    // Compared as times of day, not as texts.
    {"SameTimeOtherText", "8:00", true, "08:00:00", TimeEntryVerdict::SameAsOff},
    {"PmStartAfterEnd", "1:00 pm", true, "12:30", TimeEntryVerdict::NotEarlier},
    {"PmEndAfterStart", "1:00 pm", false, "12:30", TimeEntryVerdict::Stored},
    {"OneSecondEarlier", "09:59:59", true, "10:00", TimeEntryVerdict::Stored},
    {"OneSecondLater", "09:59:59", false, "10:00", TimeEntryVerdict::NotEarlier},
    // A damaged stored partner counts as midnight.
    {"DamagedEndRefusesAnyStart", "08:00", true, "xx", TimeEntryVerdict::NotEarlier},
    {"DamagedEndSameAsMidnight", "12:00 am", true, "xx", TimeEntryVerdict::SameAsOff},
    {"DamagedStartTakesAnyEnd", "08:00", false, "xx", TimeEntryVerdict::Stored},
    {"DamagedStartSameAsMidnight", "00:00:00", false, "xx", TimeEntryVerdict::SameAsOff},
};
// Row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Entries, TimeEntryVerdictTest, ::testing::ValuesIn(verdictCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the text a time box keeps ----------------------------------------------------------------

struct KeptCase {
    const char* name;
    const char* typed;
    const char* kept;
};

void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeEntryTextTest : public ::testing::TestWithParam<KeptCase> {};

TEST_P(TimeEntryTextTest, KeepsWhatFitsTheBoxWithoutChangingItsMeaning) {
    const KeptCase& c = GetParam();
    EXPECT_EQ(TimeEntryText(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept));
}

// The limit is eight characters: "12:00 am" just fits and stays as typed. A longer valid time is
// rewritten as 24-hour HH:mm:ss without its date, since plain cutting would turn "10:30:00 pm"
// into a morning time. Longer text that is no time keeps its first eight characters.
const KeptCase keptCases[] = {
    {"ShortTimeAsTyped", "8:30 am", "8:30 am"},         {"FullLengthAsTyped", "12:00 am", "12:00 am"},
    {"FullTwelveHourTime", "10:30:00 pm", "22:30:00"},  {"DatedTime", "6/28/2001 9:00 am", "09:00:00"},
    {"OverlongNoTimeIsCut", "10:30:00 xx", "10:30:00"}, {"OverlongGarbageIsCut", "123456789", "12345678"},
};
INSTANTIATE_TEST_SUITE_P(Texts, TimeEntryTextTest, ::testing::ValuesIn(keptCases),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
} // namespace vx
