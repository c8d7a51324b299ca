// SPDX-License-Identifier: MIT
#include "tests/support/frmrelay_entry_fixture.h"

#include "platform/msgbox.h"
#include "platform/vbconv.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/paramnames.h"
#include "tests/support/unattended.h"

#include <QDeadlineTimer>
#include <functional>

#include <QMessageBox>
#include <QTimer>

namespace vx::test {
namespace {

// Checks how frmRelay treats text entered in its schedule boxes: codes, days, times and names. A
// test usually plants values in the record and the box, drives the box through fixture helpers,
// then compares the box, the record, the recorded messages and the restart copy. Typing alone
// fires only the change effects, such as the hint or a blanked total, while leaving the box stores
// or refuses the text. Refused entries share one checker, ExpectRefused, and the table-driven
// tests print and name their cases from the table. The last tests let messages run events while
// they are up, to check focus and relay switching around them.
const QString EntryError = QStringLiteral("Entry Error");
const QString InvalidTime = QStringLiteral("Time Entered is NOT a valid Time, please re-enter\r\n\r\n"
                                           "Format is HH:MM:SS or HH:MM am/pm (:SS is optional)");
const QString SameAsOff = QStringLiteral("ON time same as OFF");
const QString NotEarlier = QStringLiteral("ON time must be earlier then OFF time");
const QString Overlap = QStringLiteral("Your Last Entry Over-Laps another Time-Pair");
const QString StartRequired = QStringLiteral("Start time Required with End time\r\n"
                                             "To Remove time-pair...\r\n"
                                             "   Remove End time first\r\n"
                                             "To create Time-pair...\r\n"
                                             "   Enter Start time first");

using EntryTest = FrmRelayTest;

// What a refused entry leaves: the focus and the whole text in the box, one message, and the
// record, the changed flag and the restart file as they were.
void ExpectRefused(const ScriptedMsgBoxHost& boxes, const frmRelay& w, const TextBox* box,
                   const QString& prompt, bool restartWritten) {
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->SelStart(), 0);
    EXPECT_EQ(box->SelLength(), box->Text().size());
    // Stops this helper before last() is called on an empty list. An ASSERT in a helper returns
    // from the helper only, so the calling test carries on with its own lines after the call.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, prompt);
    EXPECT_EQ(boxes.last().title, EntryError);
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    EXPECT_EQ(boxes.last().owner, &w);
    EXPECT_FALSE(w.data.FlagScheduleChanged);
    EXPECT_FALSE(restartWritten);
}

// ---- day/hour code ---------------------------------------------------------------------------

struct CodeCase {
    const char* name;
    const char* typed;
    // Differs from the stored value on a refusal: typing "xy" leaves "XY" in the box for
    // correction while the record keeps "EO".
    const char* shown; // the box after leaving it
    const char* stored;
    bool refused;
};

// gtest finds this overload through the argument's namespace and uses it in failure messages.
// Without it the struct would be printed as raw bytes.
void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the form fixture with the table parameter, so each row of codeCases runs as a test of its
// own on a fresh fixture.
class CodeEntry : public FrmRelayTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeEntry, IsUpperCasedCutAndCheckedAgainstTheCodes) {
    const CodeCase& c = GetParam();
    rec(2).DayHrEvenOdd = QStringLiteral("EO");
    w->txtDayHrEvenOdd[2]->setText(QStringLiteral("EO"));
    rec(2).Invert = true;
    // Planted after the box text is set, so the zero expected below must come from the entry and
    // not from this setup. Invert starts true for the same reason: it shows whether the entry
    // clears it.
    rec(2).NextToggleTick = 777;

    enter(w->txtDayHrEvenOdd[2], QString::fromLatin1(c.typed));

    EXPECT_EQ(w->txtDayHrEvenOdd[2]->Text(), QString::fromLatin1(c.shown));
    EXPECT_EQ(rec(2).DayHrEvenOdd, QString::fromLatin1(c.stored));
    // Typing in the code box restarts the cyclic timing, refused or not.
    EXPECT_EQ(rec(2).NextToggleTick, 0u);
    // The refused branch ends here because a refusal leaves Invert and the restart file alone, and
    // the checks below expect both a changed flag and a written copy.
    if (c.refused) {
        ExpectRefused(boxes, *w, w->txtDayHrEvenOdd[2],
                      QStringLiteral("Invalid Even/Odd Entered, please re-enter"), restartFileWritten());
        EXPECT_TRUE(rec(2).Invert);
        return;
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(w->txtDayHrEvenOdd[2]->hasFocus());
    EXPECT_TRUE(data().FlagScheduleChanged);
    // Works out the expectation from the stored code. "5", "30" and "0" are numeric, so Invert
    // must have been cleared; "TH", "SX" and "OD" are not, so the planted true must survive.
    const bool cyclic = IsNumeric(rec(2).DayHrEvenOdd);
    // A cyclic relay is never inverted, in memory and in the restart copy alike.
    EXPECT_EQ(rec(2).Invert, !cyclic);
    const RelayData back = restartCopy();
    EXPECT_EQ(back.ScheduleRecords[2].DayHrEvenOdd, rec(2).DayHrEvenOdd);
    EXPECT_EQ(back.ScheduleRecords[2].Invert, !cyclic);
}

// The rows also fix the order of the steps. "3.0" gives "30" because the dot goes before the text
// is cut to two characters; cutting first would leave "3". A lone blank becomes "0", which counts
// as a cyclic code, and "odd" passes because only "OD" is left when it is checked.
const CodeCase codeCases[] = {
    {"LowerCaseTopOfHour", "th", "TH", "TH", false}, {"UnknownLetters", "xy", "XY", "EO", true},
    {"CyclicMinutes", "5", "5", "5", false},         {"BlankTypesZero", " ", "0", "0", false},
    {"DotIsDropped", "3.0", "30", "30", false},      {"WeekendCode", "sx", "SX", "SX", false},
    {"CutToTwo", "odd", "OD", "OD", false},
};
INSTANTIATE_TEST_SUITE_P(Codes, CodeEntry, ::testing::ValuesIn(codeCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The pair spans two hours, but code "EH" counts even hours only: 08:00 to 09:00 counts and 09:00
// to 10:00 does not, which gives 01:00:00. The time planted in the Invert caption must give way to
// the plain word.
TEST_F(EntryTest, CommittedCodeShowsTheTotalAndResetsTheInvertCaption) {
    putPair(0, QStringLiteral("08:00"), QStringLiteral("10:00"));
    w->lblInvert[0]->setCaption(QStringLiteral("08:15:00"));
    enter(w->txtDayHrEvenOdd[0], QStringLiteral("eh"));
    EXPECT_EQ(w->lblTotalTime[0]->Caption(), QStringLiteral("01:00:00"));
    EXPECT_EQ(rec(0).TotalTimeText, QStringLiteral("01:00:00"));
    EXPECT_EQ(w->lblInvert[0]->Caption(), QStringLiteral("Invert"));
}

// Only types and does not leave the box, so nothing is committed. The old total no longer fits the
// half-typed code and is replaced by a single space, not by an empty string.
TEST_F(EntryTest, CodeTypingBlanksTheTotalUntilItIsCommitted) {
    putPair(0, QStringLiteral("08:00"), QStringLiteral("10:00"));
    w->lblTotalTime[0]->setCaption(QStringLiteral("02:00:00"));
    type(w->txtDayHrEvenOdd[0], QStringLiteral("E"));
    EXPECT_EQ(w->lblTotalTime[0]->Caption(), QStringLiteral(" "));
}

// The typed "th" differs from the stored "TH" in case only. It counts as unchanged, so the
// comparison has to follow the upper-casing.
TEST_F(EntryTest, UnchangedCodeStoresNothingAndWritesNoRestartFile) {
    rec(1).DayHrEvenOdd = QStringLiteral("TH");
    w->txtDayHrEvenOdd[1]->setText(QStringLiteral("TH"));
    enter(w->txtDayHrEvenOdd[1], QStringLiteral("th"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(data().FlagScheduleChanged);
    EXPECT_FALSE(restartFileWritten());
}

TEST_F(EntryTest, UnchangedCyclicCodeStillClearsAnInvertAndKeepsTheRestartCopyInStep) {
    // A schedule file can bring an inverted cyclic relay, which the Invert label cannot clear.
    rec(1).DayHrEvenOdd = QStringLiteral("15");
    w->txtDayHrEvenOdd[1]->setText(QStringLiteral("15"));
    rec(1).Invert = true;
    // The same code is entered again, so the changed flag stays down, yet the restart copy must
    // show the cleared Invert. Skipping all work on an unchanged code would leave the relay
    // inverted.
    enter(w->txtDayHrEvenOdd[1], QStringLiteral("15"));
    EXPECT_FALSE(rec(1).Invert);
    EXPECT_FALSE(data().FlagScheduleChanged);
    EXPECT_FALSE(restartCopy().ScheduleRecords[1].Invert);
}

// ---- days of the week --------------------------------------------------------------------------

struct DaysCase {
    const char* typed;
    bool valid;
};

void PrintTo(const DaysCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class DaysEntry : public FrmRelayTest, public ::testing::WithParamInterface<DaysCase> {};

// Each case starts from a stored "17", so a refused entry can be told from one that was stored. In
// the refused branch the box keeps the typed text while the record keeps "17".
TEST_P(DaysEntry, AcceptsTheDayWordsAndNumbersOnly) {
    const DaysCase& c = GetParam();
    const QString typed = QString::fromLatin1(c.typed);
    rec(4).DaysOfWeek = QStringLiteral("17");
    w->txtDaysOfWeek[4]->setText(QStringLiteral("17"));
    rec(4).NextToggleTick = 555;
    w->lblInvert[4]->setCaption(QStringLiteral("09:10:00"));

    enter(w->txtDaysOfWeek[4], typed);

    if (!c.valid) {
        EXPECT_EQ(rec(4).DaysOfWeek, QStringLiteral("17"));
        EXPECT_EQ(w->txtDaysOfWeek[4]->Text(), typed);
        // Here typing does not touch the cyclic timing: a refused entry leaves 555 in place and
        // only a stored one resets it. The code box differs, as it resets the tick even when the
        // entry is refused.
        EXPECT_EQ(rec(4).NextToggleTick, 555u);
        ExpectRefused(boxes, *w, w->txtDaysOfWeek[4],
                      QStringLiteral("Invalid Days of Week Entered, please re-enter"), restartFileWritten());
        return;
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(rec(4).DaysOfWeek, typed);
    EXPECT_EQ(rec(4).NextToggleTick, 0u);
    EXPECT_EQ(w->lblInvert[4]->Caption(), QStringLiteral("Invert"));
    EXPECT_TRUE(data().FlagScheduleChanged);
    EXPECT_EQ(restartCopy().ScheduleRecords[4].DaysOfWeek, typed);
}

// An empty text is a valid entry and is stored as such. Digits are written without separators, so
// "246" passes and "2,4" does not. Letter case matters: "All Days" is taken, "all days" is
// refused.
const DaysCase daysCases[] = {
    {"All Days", true}, {"ALL", true},       {"Days", true}, {"246", true},  {"8", true},
    {"", true},         {"all days", false}, {"Mon", false}, {"2,4", false},
};
// gtest wants test names that are unique, not empty and made of letters, digits and underscores.
// Typed texts such as "2,4" or the empty one do not fit, so they go through ParamNames instead of
// being used directly.
INSTANTIATE_TEST_SUITE_P(Days, DaysEntry, ::testing::ValuesIn(daysCases),
                         test::ParamNames([](const DaysCase& c) { return c.typed; }));

// ---- start and end times ----------------------------------------------------------------------

struct TimeCase {
    const char* name;
    const char* start; // stored before, "" for none
    const char* end;
    bool editStart; // which box is typed into
    const char* typed;
    // A short tag, not the message itself: "time" stands for InvalidTime, "same" for SameAsOff,
    // and any other non-empty tag is taken as NotEarlier. A misspelt tag would therefore be
    // checked against the NotEarlier text.
    const char* refusal; // "" when the entry is stored
};

void PrintTo(const TimeCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeEntry : public FrmRelayTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(TimeEntry, IsParsedAndComparedWithItsPartner) {
    const TimeCase& c = GetParam();
    const int slot = 13; // relay 2, pair 2
    // Sets the partner time the entry is compared with. The value of the edited side is read after
    // this call, so a refusal is measured against what was stored just before typing.
    putPair(slot, QString::fromLatin1(c.start), QString::fromLatin1(c.end));
    TextBox* box = c.editStart ? w->txtStartTime[slot] : w->txtEndTime[slot];
    const QString before = c.editStart ? data().StartTime[slot] : data().EndTime[slot];

    enter(box, QString::fromLatin1(c.typed));

    const QString stored = c.editStart ? data().StartTime[slot] : data().EndTime[slot];
    const QString refusal = QString::fromLatin1(c.refusal);
    if (!refusal.isEmpty()) {
        EXPECT_EQ(stored, before);
        ExpectRefused(boxes, *w, box,
                      refusal == QLatin1String("time")   ? InvalidTime
                      : refusal == QLatin1String("same") ? SameAsOff
                                                         : NotEarlier,
                      restartFileWritten());
        return;
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(box->hasFocus());
    // Compares with the text in the box and not with the typed text, since the two can differ:
    // "8.30" is typed, but the dot turns into a colon.
    EXPECT_EQ(stored, box->Text());
    EXPECT_TRUE(data().FlagScheduleChanged);
    const RelayData back = restartCopy();
    EXPECT_EQ(c.editStart ? back.StartTime[slot] : back.EndTime[slot], stored);
}

// Comparison is by time of day. "9:00" equals a stored "09:00", and "1/1 8:00" is earlier than
// 09:00 whatever its date. 12:00 am counts as 00:00:00, the start of the day, so as an end it is
// refused even after 00:00:01. Every row that stores an end also has a start, because an end alone
// would bring up the start-required message.
const TimeCase timeCases[] = {
    {"DotBecomesColon", "", "", true, "8.30", ""},
    {"StartBeforeEnd", "", "17:00", true, "8:30 am", ""},
    {"EndAfterStart", "08:00", "", false, "12:30:15", ""},
    {"HourTooLarge", "", "", true, "25:00", "time"},
    {"NoTime", "", "", true, "noon", "time"},
    {"SameTimeOtherText", "09:00", "", false, "9:00", "same"},
    {"EndBeforeStart", "10:00", "", false, "09:59:59", "later"},
    {"StartAfterEnd", "", "10:00", true, "10:00:01", "later"},
    {"MidnightEndSameStart", "12:00 am", "", false, "12:00 am", "same"},
    {"MidnightEndAnyStart", "00:00:01", "", false, "12:00 am", "later"},
    {"PmEnd", "11:00", "", false, "1:00 pm", ""},
    {"DatePartStart", "", "17:00", true, "1/1 8:00", ""},
    {"DatePartComparedByTime", "09:00", "", false, "1/1 8:00", "later"},
};
INSTANTIATE_TEST_SUITE_P(Times, TimeEntry, ::testing::ValuesIn(timeCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EntryTest, DotTypedInATimeBoxShowsAsColon) {
    type(w->txtEndTime[0], QStringLiteral("8.30"));
    EXPECT_EQ(w->txtEndTime[0]->Text(), QStringLiteral("8:30"));
}

TEST_F(EntryTest, AnEndWithoutStartWarnsAndIsStored) {
    enter(w->txtEndTime[7], QStringLiteral("10:00"));
    // This message is a warning and not a refusal: it has the title and flags of a refusal, but
    // the time is stored and the focus moves on.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, StartRequired);
    EXPECT_EQ(boxes.last().title, EntryError);
    EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    EXPECT_EQ(data().EndTime[7], QStringLiteral("10:00"));
    EXPECT_FALSE(w->txtEndTime[7]->hasFocus());
    // A half pair adds nothing to the total.
    EXPECT_EQ(rec(1).TotalTimeText, QStringLiteral("00:00:00"));
    EXPECT_TRUE(restartFileWritten());

    // The start box asks for no end.
    boxes.clear();
    enter(w->txtStartTime[8], QStringLiteral("10:00"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(data().StartTime[8], QStringLiteral("10:00"));
}

// Slot 6 is the first pair of relay 1, so the total appears on that relay's label: 08:00 to 12:30
// is 04:30:00.
TEST_F(EntryTest, CompletedPairShowsItsTotal) {
    enter(w->txtStartTime[6], QStringLiteral("08:00"));
    enter(w->txtEndTime[6], QStringLiteral("12:30"));
    EXPECT_EQ(w->lblTotalTime[1]->Caption(), QStringLiteral("04:30:00"));
    EXPECT_EQ(rec(1).TotalTimeText, QStringLiteral("04:30:00"));
}

TEST_F(EntryTest, BlankingATimeStoresEmptyWithoutMessageAndRecomputesTheTotal) {
    putPair(6, QStringLiteral("08:00"), QStringLiteral("12:00"));
    putPair(7, QStringLiteral("13:00"), QStringLiteral("14:00"));
    for (const QString& blank : {QString(), QStringLiteral(" ")}) {
        SCOPED_TRACE(blank.size());
        // Restores the pair on each pass, because the pass before has blanked its start. Without
        // it the second pass would enter a blank over a blank and change nothing.
        putPair(6, QStringLiteral("08:00"), QStringLiteral("12:00"));
        enter(w->txtStartTime[6], blank);
        EXPECT_EQ(boxes.count(), 0u);
        // Qt's comparison treats null and empty strings as equal, so this accepts either. It does
        // not accept a stored space, which is what the second pass types.
        EXPECT_EQ(data().StartTime[6], QString());
        // With its start gone the first pair counts for nothing, and only 13:00 to 14:00 is left,
        // one hour.
        EXPECT_EQ(w->lblTotalTime[1]->Caption(), QStringLiteral("01:00:00"));
        EXPECT_EQ(restartCopy().StartTime[6], QString());
    }
}

TEST_F(EntryTest, LeavingAnUnchangedTimeDoesNothing) {
    putPair(20, QStringLiteral("08:00"), QStringLiteral("09:00"));
    ConfigRecord.WarnOverLapTime = true;
    // Slots 20 and 21 belong to the same relay, and 08:30 to 10:00 runs into 08:00 to 09:00.
    // Silence therefore shows that leaving an unchanged box skips the overlap check altogether.
    putPair(21, QStringLiteral("08:30"), QStringLiteral("10:00")); // an overlap it would report
    focus(w->txtEndTime[20]);
    leave(w->txtEndTime[20]);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(data().FlagScheduleChanged);
    EXPECT_FALSE(restartFileWritten());
}

TEST_F(EntryTest, FullTwelveHourTimeIsKeptAsItsTwentyFourHourForm) {
    // Typed before a pointer pass set the box's length limit.
    enter(w->txtStartTime[30], QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(w->txtStartTime[30]->Text(), QStringLiteral("22:30:00"));
    EXPECT_EQ(data().StartTime[30], QStringLiteral("22:30:00"));
}

TEST_F(EntryTest, DatedTimesCountAndSwitchByTheirTimeOfDay) {
    ConfigRecord.WarnOverLapTime = true;
    putPair(7, QStringLiteral("08:30"), QStringLiteral("10:00"));
    // No warning yet: with only a start, slot 6 is half a pair and cannot overlap the other one.
    enter(w->txtStartTime[6], QStringLiteral("1/1 8:00"));
    EXPECT_EQ(boxes.count(), 0u);
    // Typed in full before the box had its length limit: the date goes, the time stays.
    enter(w->txtEndTime[6], QStringLiteral("6/28/2001 9:00 am"));
    EXPECT_EQ(data().StartTime[6], QStringLiteral("1/1 8:00"));
    EXPECT_EQ(data().EndTime[6], QStringLiteral("09:00:00"));
    ASSERT_EQ(boxes.count(), 1u) << "the dated pair overlaps 08:30 to 10:00";
    EXPECT_EQ(boxes.last().prompt, Overlap);
    // The overlapping part counts twice, since the total adds up the pairs: 08:00 to 09:00 is one
    // hour and 08:30 to 10:00 is an hour and a half.
    EXPECT_EQ(rec(1).TotalTimeText, QStringLiteral("02:30:00"));

    data().FlagTimerAllowed = true;
    // At 08:10 only the dated pair is due, as the other starts at 08:30. Relay 1 can be on only if
    // the date in "1/1 8:00" is ignored when switching too.
    clock.setTime(QTime(8, 10, 0));
    tick();
    EXPECT_TRUE(data().PairOn[6]);
    EXPECT_EQ(rec(1).ReadBackState, 1);
}

TEST_F(EntryTest, OverlongTextThatIsNoTimeIsCutToEightCharacters) {
    // As a whole this is no time, and it is still accepted: the first eight characters,
    // "10:30:00", are a valid time and are what gets stored. With "pm" in place of "xx" the full
    // text parses and becomes 22:30:00 instead.
    enter(w->txtStartTime[30], QStringLiteral("10:30:00 xx"));
    EXPECT_EQ(w->txtStartTime[30]->Text(), QStringLiteral("10:30:00"));
    EXPECT_EQ(data().StartTime[30], QStringLiteral("10:30:00"));
}

TEST_F(EntryTest, PointerOverATimeBoxLimitsTypingToEightCharacters) {
    // The pointer pass sets the limit, so it has to come before the typing. With the limit on, the
    // "pm" never reaches the box and the text reads 10:30:00, not 22:30:00.
    hover(w->txtStartTime[30]);
    EXPECT_EQ(w->txtStartTime[30]->MaxLength(), 8);
    type(w->txtStartTime[30], QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(w->txtStartTime[30]->Text(), QStringLiteral("10:30:00"));
}

TEST_F(EntryTest, EnterCommitsAndMovesToTheNextBox) {
    type(w->txtStartTime[0], QStringLiteral("07:00"));
    QTest::keyClick(w->txtStartTime[0], Qt::Key_Return);
    // Lets the focus change and what follows from it run before the results are read.
    QApplication::processEvents();
    EXPECT_TRUE(w->txtEndTime[0]->hasFocus());
    EXPECT_EQ(data().StartTime[0], QStringLiteral("07:00"));

    type(w->txtDisplayName[3], QStringLiteral("Pump"));
    QTest::keyClick(w->txtDisplayName[3], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w->txtDaysOfWeek[3]->hasFocus());
    EXPECT_EQ(rec(3).DisplayName, QStringLiteral("Pump"));
}

// ---- overlap warning ---------------------------------------------------------------------------

struct OverlapCase {
    const char* name;
    const char* firstStart;
    const char* firstEnd;
    const char* secondStart;
    const char* secondEnd;
    bool warns;
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

class OverlapEntry : public FrmRelayTest, public ::testing::WithParamInterface<OverlapCase> {};

// Slots 24 and 27 both belong to relay 4, so the pairs are compared. The start is entered first,
// to prove that the check waits for the end.
TEST_P(OverlapEntry, WarnsOnTheEntryThatCompletesAnOverlappingPair) {
    const OverlapCase& c = GetParam();
    ConfigRecord.WarnOverLapTime = true;
    putPair(24, QString::fromLatin1(c.firstStart), QString::fromLatin1(c.firstEnd));
    enter(w->txtStartTime[27], QString::fromLatin1(c.secondStart));
    EXPECT_EQ(boxes.count(), 0u); // half a pair overlaps nothing
    enter(w->txtEndTime[27], QString::fromLatin1(c.secondEnd));
    ASSERT_EQ(boxes.count(), c.warns ? 1u : 0u);
    if (c.warns) {
        EXPECT_EQ(boxes.last().prompt, Overlap);
        EXPECT_EQ(boxes.last().title, QStringLiteral("Warning !"));
        EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
    }
    // A warning does not refuse.
    EXPECT_EQ(data().EndTime[27], QString::fromLatin1(c.secondEnd));
    EXPECT_FALSE(w->txtEndTime[27]->hasFocus());
}

// Touching pairs do not overlap: one may end at 09:00 and the next begin at 09:00. Two identical
// pairs are not reported either. In ByTimeNotText the string "8:00" sorts after "10:00", so
// comparing texts would find the pairs apart; as times, 09:00 lies between 8:00 and 9:30.
const OverlapCase overlapCases[] = {
    {"Overlapping", "08:00", "10:00", "09:00", "11:00", true},
    {"Touching", "08:00", "09:00", "09:00", "10:00", false},
    {"SamePairTwice", "08:00", "10:00", "08:00", "10:00", false},
    {"ByTimeNotText", "8:00", "9:30", "09:00", "10:00", true},
    {"Inside", "08:00", "12:00", "09:00", "10:00", true},
    {"Apart", "08:00", "09:00", "13:00", "14:00", false},
};
INSTANTIATE_TEST_SUITE_P(Overlaps, OverlapEntry, ::testing::ValuesIn(overlapCases),
                         [](const auto& i) { return std::string(i.param.name); });

// Leaves WarnOverLapTime untouched and so relies on the fixture starting with it off. The pairs,
// 08:00 to 10:00 and 09:00 to 11:00, do overlap.
TEST_F(EntryTest, OverlapIsNotReportedWhenTheWarningIsOff) {
    putPair(24, QStringLiteral("08:00"), QStringLiteral("10:00"));
    putPair(25, QStringLiteral("09:00"), QString());
    enter(w->txtEndTime[25], QStringLiteral("11:00"));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(data().EndTime[25], QStringLiteral("11:00"));
}

TEST_F(EntryTest, OverlapsOfOtherPairsAreReportedOnAnyLaterEntryOfTheRelay) {
    ConfigRecord.WarnOverLapTime = true;
    putPair(24, QStringLiteral("08:00"), QStringLiteral("10:00"));
    putPair(25, QStringLiteral("09:00"), QStringLiteral("11:00"));
    // Slot 29 gets a start only and overlaps nothing itself. The message comes from slots 24 and
    // 25, so each stored entry makes the form compare all the pairs of that relay.
    enter(w->txtStartTime[29], QStringLiteral("20:00"));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, Overlap);
    // Another relay's pairs are not compared.
    boxes.clear();
    // Slot 30 is the first pair of relay 5. Its 09:30 to 10:30 cuts across both pairs of relay 4,
    // and still no message appears.
    enter(w->txtStartTime[30], QStringLiteral("09:30"));
    enter(w->txtEndTime[30], QStringLiteral("10:30"));
    EXPECT_EQ(boxes.count(), 0u);
}

// ---- cyclic timing while typing ----------------------------------------------------------------

TEST_F(EntryTest, TypingAFirstPairTimeRestartsTheCycle) {
    // Only the first pair of a relay holds its cyclic timing, so slots 0 and 12 reset the tick and
    // blank the total, from either box. Slots 1 and 17 are later pairs of relays 0 and 2 and must
    // leave both alone.
    struct {
        int slot;
        bool start;
        int relay;
        bool resets;
    } cases[] = {{0, true, 0, true},
                 {0, false, 0, true},
                 {1, true, 0, false},
                 {12, false, 2, true},
                 {17, true, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        rec(c.relay).NextToggleTick = 4242;
        w->lblTotalTime[c.relay]->setCaption(QStringLiteral("01:00:00"));
        TextBox* box = c.start ? w->txtStartTime[c.slot] : w->txtEndTime[c.slot];
        type(box, QStringLiteral("2"));
        EXPECT_EQ(rec(c.relay).NextToggleTick, c.resets ? 0u : 4242u);
        EXPECT_EQ(w->lblTotalTime[c.relay]->Caption(),
                  c.resets ? QStringLiteral(" ") : QStringLiteral("01:00:00"));
        // "2" is no time: put the stored text back so the focus may go.
        box->setText(QString());
        focus(park);
        boxes.clear();
    }
    // Text set by code while another kind of box has the focus restarts nothing.
    rec(0).NextToggleTick = 4242;
    w->txtStartTime[0]->setText(QStringLiteral("06:00"));
    EXPECT_EQ(rec(0).NextToggleTick, 4242u);
}

// ---- name box ----------------------------------------------------------------------------------

TEST_F(EntryTest, NameBoxTakesAnyTextUpToNineCharacters) {
    for (const QString& name : {QStringLiteral("Sprinkler North"), QStringLiteral("x-?  !"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        enter(w->txtDisplayName[5], name);
        // The record holds at most nine characters: "Sprinkler North" is stored as "Sprinkler".
        // Shorter names, odd characters and an empty name pass unchanged.
        EXPECT_EQ(rec(5).DisplayName, name.left(9));
        EXPECT_EQ(restartCopy().ScheduleRecords[5].DisplayName, name.left(9));
    }
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_TRUE(data().FlagScheduleChanged);
}

TEST_F(EntryTest, FocusSelectsTheWholeText) {
    w->txtDaysOfWeek[6]->setText(QStringLiteral("246"));
    rec(6).DaysOfWeek = QStringLiteral("246");
    // Qt's own line edit selects its text when entered by Tab but not by mouse, so the mouse
    // reason shows that the form does the selecting.
    w->txtDaysOfWeek[6]->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w->txtDaysOfWeek[6]->SelStart(), 0);
    EXPECT_EQ(w->txtDaysOfWeek[6]->SelLength(), 3);
}

// ---- status-bar hint -------------------------------------------------------------------------

TEST_F(EntryTest, TypingShowsTheBoxTextAsHint) {
    type(w->txtDisplayName[3], QStringLiteral("Pump"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> Pump <"));
    type(w->txtStartTime[3], QStringLiteral("7:1"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> 7:1 <"));
    // Blanks the half-typed time before the focus moves, so that leaving the box does not try to
    // commit "7:1".
    w->txtStartTime[3]->setText(QString());
    focus(park);

    // Text set while another kind of box has the focus shows no hint, except in the code box.
    w->StatusBar1->setPanelText(5, QString());
    w->txtDaysOfWeek[1]->setText(QStringLiteral("135"));
    w->txtEndTime[1]->setText(QStringLiteral("10:00"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QString());
    // Comes last because the code box writes the hint even without the focus. Set earlier, it
    // would spoil the check that the other two boxes leave the panel empty.
    w->txtDayHrEvenOdd[1]->setText(QStringLiteral("OD"));
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> OD <"));
}

TEST_F(EntryTest, PointerOverABoxShowsItsTextAsHint) {
    w->txtDaysOfWeek[2]->setText(QStringLiteral("All"));
    hover(w->txtDaysOfWeek[2]);
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> All <"));
}

// ---- tool tips of the boxes --------------------------------------------------------------------

TEST_F(EntryTest, BoxesLoadTheirToolTipOnTheFirstPointerPass) {
    struct {
        TextBox* box;
        QString tip;
    } cases[] = {
        {w->txtDisplayName[0], QStringLiteral("User Defined Relay Name ")},
        {w->txtDaysOfWeek[0],
         QStringLiteral("Selected Days of week: 1=Sun,2=Mon,3=Tue,4=Wed,5=Thur,6=Fri,7=Sat ")},
        {w->txtDayHrEvenOdd[0],
         QStringLiteral("(E)ven,(O)dd,(D)ay,(H)our,(M)inute,(S)econd, TH, MH, BH, ## Cyclic Minutes")},
        {w->txtEndTime[0], QStringLiteral("End Time")},
        {w->txtStartTime[0], QStringLiteral("Start Time")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->Name().toStdString());
        // Proves that the tip is loaded by the pointer pass and not when the form is built. The
        // trailing spaces in some expected tips are part of the text and must match.
        EXPECT_TRUE(c.box->ToolTipText().isEmpty());
        hover(c.box);
        EXPECT_EQ(c.box->ToolTipText(), c.tip);
    }
    // A tip that is already set must survive the pointer pass, so loading happens only while the
    // tip is empty.
    w->txtStartTime[1]->setToolTipText(QStringLiteral("mine"));
    hover(w->txtStartTime[1]);
    EXPECT_EQ(w->txtStartTime[1]->ToolTipText(), QStringLiteral("mine"));
}

// ---- the messages themselves -------------------------------------------------------------------

TEST_F(EntryTest, EntryMessagesHandBackTheButtonPressed) {
    // Calls the message methods through member pointers, without any entry. The response starts at
    // 0, so finding vbOK in it shows that the method passed the answer back through its reference.
    struct {
        void (frmRelay::*msg)(int&);
        QString prompt;
        QString title;
    } cases[] = {
        {&frmRelay::MsgInvalidDaysOfWeek, QStringLiteral("Invalid Days of Week Entered, please re-enter"),
         EntryError},
        {&frmRelay::MsgInvalidEvenOdd, QStringLiteral("Invalid Even/Odd Entered, please re-enter"),
         EntryError},
        {&frmRelay::MsgInvalidTime, InvalidTime, EntryError},
        {&frmRelay::MsgOnTimeNotEarlier, NotEarlier, EntryError},
        {&frmRelay::MsgOnTimeSameAsOff, SameAsOff, EntryError},
        {&frmRelay::MsgTimePairOverlap, Overlap, QStringLiteral("Warning !")},
        {&frmRelay::MsgStartTimeRequired, StartRequired, EntryError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt.toStdString());
        boxes.clear();
        boxes.answer(vbOK);
        int response = 0;
        (w.data()->*c.msg)(response);
        EXPECT_EQ(response, vbOK);
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt, c.prompt);
        EXPECT_EQ(boxes.last().title, c.title);
        EXPECT_EQ(boxes.last().flags, vbOKOnly + vbExclamation);
        EXPECT_EQ(boxes.last().owner, w.data());
    }
}

// ---- after a warning -----------------------------------------------------------------------------

struct WarnedCase {
    const char* name;
    int slot;          // the end box left
    const char* start; // the pair's start, "" for none
    bool overlap;      // the pair overlaps the relay's first pair
    bool byReturn;     // left with Return, else Tab
    const char* prompt;
};

void PrintTo(const WarnedCase& c, std::ostream* os) {
    *os << c.name;
}

class WarnedEntry : public FrmRelayTest, public ::testing::WithParamInterface<WarnedCase> {};

// A warning that keeps the entry is a real modal box: the window loses the focus while it is up
// and gets it back when the box is answered. The box the focus moved on to is entered as by Tab:
// its whole text selected, its hint shown, its length limit set, so typing replaces its text.
TEST_P(WarnedEntry, TheNextBoxIsEnteredAsByTab) {
    const WarnedCase& c = GetParam();
    ConfigRecord.WarnOverLapTime = true;
    const int relay = c.slot / PairsPerRelay;
    // Fills the relay's first pair, which the later entry runs into: for slot 27 that is slot 24,
    // where 08:00 to 10:00 meets 09:00 to 11:00. In the case without a start only half a pair
    // exists, so the start-required message comes alone.
    putPair(relay * PairsPerRelay, QStringLiteral("08:00"), QStringLiteral("10:00"));
    if (*c.start) putPair(c.slot, QString::fromLatin1(c.start), QString());
    // The boxes after the one left hold texts of their own.
    for (int s = c.slot + 1; s < TimeSlotCount; ++s)
        putPair(s, QStringLiteral("13:00"), QStringLiteral("13:30"));
    // Shared with the timer callback by reference, so it has to live until that callback has run.
    // The wait further down sees to this, for up to five seconds.
    bool handedBack = false;
    boxes.onShow([&handedBack](const MsgBoxRequest& r) {
        QMessageBox box(QMessageBox::Warning, r.title, r.prompt, QMessageBox::Ok, r.owner);
        // Has to be scheduled before exec(), which blocks until the box closes; the key press is
        // then delivered by the box's own event loop. Tying the timer to the box drops it if the
        // box is destroyed first.
        QTimer::singleShot(30, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
        box.exec();
        // The window manager gives the focus back to the window the box belonged to, a moment
        // after the box has gone.
        QWidget* owner = r.owner;
        QTimer::singleShot(10, owner, [owner, &handedBack] {
            QApplication::setActiveWindow(owner);
            handedBack = true;
        });
    });

    type(w->txtEndTime[c.slot], QStringLiteral("11:00"));
    QTest::keyClick(w->txtEndTime[c.slot], c.byReturn ? Qt::Key_Return : Qt::Key_Tab);
    // On a busy machine the focus may come back late: wait for it rather than a fixed time.
    QDeadlineTimer deadline(5000);
    // Waits for both conditions, because the focus widget is null while no window of the
    // application is active. The short wait after it lets work queued by the returning focus
    // finish.
    while (!(handedBack && QApplication::focusWidget()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(50);
    ASSERT_TRUE(handedBack) << "the box was answered and the window got the focus back";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QLatin1String(c.prompt));
    ASSERT_EQ(data().EndTime[c.slot], QStringLiteral("11:00")) << "a warning keeps the entry";

    auto* next = qobject_cast<TextBox*>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, w->txtEndTime[c.slot]);
    ASSERT_EQ(next->window(), w);
    const QString text = next->Text();
    // An empty text would make the selection checks pass with nothing selected, since both lengths
    // would be 0. This is why the later pairs were filled above.
    ASSERT_FALSE(text.trimmed().isEmpty()) << next->objectName().toStdString();
    EXPECT_EQ(next->SelStart(), 0) << next->objectName().toStdString();
    EXPECT_EQ(next->SelLength(), text.size()) << next->objectName().toStdString();
    EXPECT_EQ(w->StatusBar1->PanelText(5), QStringLiteral("> ") + text + QStringLiteral(" <"));

    QTest::keyClicks(next, QStringLiteral("ABCDEFGHIJKL"));
    // A MaxLength of 0 or less is taken as no limit, and then all twelve typed letters are
    // expected. A time box limited to eight must show "ABCDEFGH"; had the selection been lost, the
    // old text would still be there.
    const int limit = next->MaxLength() > 0 ? next->MaxLength() : 12;
    EXPECT_EQ(next->Text(), QStringLiteral("ABCDEFGHIJKL").left(limit)) << "typing replaces the text";
}

// The start-missing case uses slot 9 on relay 1 and leaves its start blank, while the overlap
// cases store 09:00 first. Tab and Return are both covered, as each moves the focus in its own
// way.
const WarnedCase warnedCases[] = {
    {"OverlapThenTab", 27, "09:00", true, false, "Your Last Entry Over-Laps another Time-Pair"},
    {"OverlapThenReturn", 27, "09:00", true, true, "Your Last Entry Over-Laps another Time-Pair"},
    {"StartMissingThenReturn", 9, "", false, true,
     "Start time Required with End time\r\nTo Remove time-pair...\r\n   Remove End time first\r\n"
     "To create Time-pair...\r\n   Enter Start time first"},
    // The last pair of a relay: the focus goes on to the next relay's name.
    {"OverlapOnALastPairThenReturn", 5, "09:00", true, true, "Your Last Entry Over-Laps another Time-Pair"},
};
INSTANTIATE_TEST_SUITE_P(Warnings, WarnedEntry, ::testing::ValuesIn(warnedCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- a restart copy that cannot be written ---------------------------------------------------

// Runs events until pred holds or ms milliseconds have passed; the main window's own timer
// ticks meanwhile.
bool RunEventsUntil(const std::function<bool()>& pred, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

// A name typed on a full disk: the edit itself is complete, only its restart copy fails. The
// writer's message and then the restart message come from the running window, and while the
// first one waits for its OK relay 1, due after 08:00:01, switches at the next second.
TEST_F(EntryTest, AFailedRestartWriteAfterAnEditDoesNotHoldTheRelays) {
    // An odd day: the first pair of the default code is for odd days.
    clock.set(QDateTime(QDate(2001, 6, 29), QTime(8, 0, 0)));
    // The on time lies one second after the clock's start, so the relay is still off when the name
    // is typed and is due only once the clock moves on.
    putPair(0, QStringLiteral("08:00:01"), QStringLiteral("09:00:00"));
    data().FlagTimerAllowed = true;
    SetTimerState(data());
    std::vector<bool> timerRunning;
    // Starts at a value that neither an idle bus nor relay 1 alone would give, so a callback that
    // never ran cannot pass for a result.
    std::uint8_t latchWhileOpen = 0xFF;
    boxes.onShow([&](const MsgBoxRequest&) {
        timerRunning.push_back(w->tmrCheckTime->Enabled());
        // Only the first message moves the clock and runs events. That stands in for a modal box
        // waiting for its OK: the form's timer must tick inside it and set bit 0 of the latch,
        // which is relay 1.
        if (boxes.count() != 1) return;
        clock.set(QDateTime(QDate(2001, 6, 29), QTime(8, 0, 2)));
        RunEventsUntil([&] { return bus.latch(TestBase) == 0x01; });
        latchWhileOpen = bus.latch(TestBase);
    });
    {
        // The full disk lasts only for this block. It has to stay in force until both messages
        // have appeared, so the wait is inside the block and the checks come after it.
        FullDisk full;
        enter(w->txtDisplayName[1], QStringLiteral("Pump"));
        EXPECT_EQ(rec(1).DisplayName, QStringLiteral("Pump")) << "the edit is done before any message";
        // The messages may appear after enter has returned, so events are run until the second one
        // has been counted or three seconds have passed.
        RunEventsUntil([&] { return boxes.count() >= 2; });
    }
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Error Writing Data File"));
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Disk full"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Unable to Create Restart File!"));
    EXPECT_EQ(boxes.shown()[1].owner, w.data());
    EXPECT_EQ(timerRunning, (std::vector<bool>{true, true})) << "no message stops the tick";
    EXPECT_EQ(latchWhileOpen, 0x01) << "relay 1 switched on at 08:00:02 while the message waited";
    // After the failed write the form marks the restart copy as disabled.
    EXPECT_TRUE(data().FlagRestartDisabled);
}

} // namespace
} // namespace vx::test
