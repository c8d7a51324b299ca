// SPDX-License-Identifier: MIT
// Every code of the day/hour code table walked through the five places that act on a code: the
// grid's code box, the schedule file, the code box colour, the total on-time and the evaluation.
// Each place is watched through what it does, not through the table, so a place that keeps its
// own idea of a code shows up as a disagreement with the others.

#include "tests/support/frmrelay_entry_fixture.h"

#include "scheduler/daycode.h"
#include "scheduler/schedule.h"
#include "scheduler/totaltime.h"
#include "tests/support/paramnames.h"

#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

namespace vx::test {
namespace {

// The codes of the table, two cyclic codes (a number is no row of the table) and a code no
// place knows.
std::vector<std::string> AllCodes() {
    std::vector<std::string> codes;
    for (const QString& text : DayCodeTexts())
        codes.push_back(text.toStdString());
    codes.insert(codes.end(), {"5", "30", "XY"});
    return codes;
}

// The one pair under test, 08:10:00 to 10:47:00: long enough to hold parts of three hours and
// many cycles, and neither its whole length nor half of it is any hour-part or cyclic estimate.
constexpr int PairStart = 8 * 3600 + 10 * 60;
constexpr int PairEnd = 10 * 3600 + 47 * 60;
constexpr int PairSeconds = PairEnd - PairStart;
constexpr std::int32_t Untouched = 0x123456;

int Seconds(const QString& hhmmss) {
    const QStringList parts = hhmmss.split(QLatin1Char(':'));
    if (parts.size() != 3) return -1;
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

// What one pair of a relay under a code does in the window, the on-time and the evaluation.
struct PairBehaviour {
    bool lit = false;                                       // the code box shows the pair's activity
    int total = 0;                                          // on-time in seconds
    bool differsOnOddDay = false, differsOnEvenDay = false; // a Wednesday and a Thursday
    bool differsOnSaturday = false, differsOnSunday = false;
    bool operator==(const PairBehaviour&) const = default;
};

void PrintTo(const PairBehaviour& p, std::ostream* os) {
    *os << "lit " << p.lit << " on-time " << p.total << " differs from plain on odd/even day "
        << p.differsOnOddDay << "/" << p.differsOnEvenDay << " on Saturday/Sunday " << p.differsOnSaturday
        << "/" << p.differsOnSunday;
}

class DayCodeAgreement : public FrmRelayTest, public ::testing::WithParamInterface<std::string> {
protected:
    // Types the code into relay r's code box and leaves it; true when the grid kept it.
    bool gridAccepts(int r, const QString& code) {
        rec(r).DayHrEvenOdd = QStringLiteral("EO");
        rec(r).Invert = true;
        w->txtDayHrEvenOdd[static_cast<std::size_t>(r)]->setText(code);
        boxes.clear();
        bool cancel = false;
        w->txtDayHrEvenOdd_Validate(r, cancel);
        EXPECT_EQ(boxes.count(), cancel ? 1u : 0u);
        if (!cancel) {
            EXPECT_EQ(rec(r).DayHrEvenOdd, code);
        }
        return !cancel;
    }

    // Only pair k of relay 0 filled, under the code.
    void onlyPair(const QString& code, int k) {
        rec(0).DayHrEvenOdd = code;
        rec(0).Invert = false;
        for (int p = 0; p < PairsPerRelay; ++p) {
            data().StartTime[p] = p == k ? QStringLiteral("08:10:00") : QString();
            data().EndTime[p] = p == k ? QStringLiteral("10:47:00") : QString();
            data().PairOn[p] = false;
        }
    }

    PairBehaviour behaviour(const QString& code, int k) {
        PairBehaviour p;
        onlyPair(code, k);
        w->txtDayHrEvenOdd[0]->setBackColor(Untouched);
        data().PairOn[static_cast<std::size_t>(k)] = true;
        w->DisplayRelayStates({0});
        p.lit = w->txtDayHrEvenOdd[0]->BackColor() == cTimeON;
        data().PairOn[static_cast<std::size_t>(k)] = false;
        TotalTimeShow(data(), 0);
        p.total = Seconds(rec(0).TotalTimeText);
        p.differsOnOddDay = evaluationDiffersFromPlain(QDate(2001, 6, 27));
        p.differsOnEvenDay = evaluationDiffersFromPlain(QDate(2001, 6, 28));
        p.differsOnSaturday = evaluationDiffersFromPlain(QDate(2001, 6, 30));
        p.differsOnSunday = evaluationDiffersFromPlain(QDate(2001, 7, 1));
        return p;
    }

    // Whether the evaluation of the pair differs from a plain pair at some second of the day
    // date, sampled every 7 seconds (odd, so even and odd seconds and minutes are both met).
    bool evaluationDiffersFromPlain(const QDate& date) {
        ScheduleRecord& r = rec(0);
        r.NextToggleTick = 0;
        r.ReadBackState = 0;
        std::uint32_t tick = 1000;
        for (int t = PairStart - 60; t <= PairEnd + 60; t += 7, tick += 7000) {
            ScheduleCheckTimeAll(data(), LocalTime{date, t}, tick);
            r.ReadBackState = r.WantedState; // the board follows
            const bool plain = t > PairStart && t < PairEnd;
            if ((r.WantedState == 1) != plain) return true;
        }
        return false;
    }
};

TEST_P(DayCodeAgreement, GridFileColourOnTimeAndEvaluationAgree) {
    const QString code = QString::fromStdString(GetParam());
    SCOPED_TRACE("code \"" + GetParam() + "\"");

    // Colour, on-time and evaluation, pair by pair. The code box shows exactly the pairs whose
    // on-time is an estimate (neither the whole pair nor half of it), and the pairs counted
    // whole are exactly those that switch as a plain pair on a weekday the code lets them run
    // (an odd and an even day, both weekdays).
    std::vector<PairBehaviour> pairs;
    for (int k = 0; k < PairsPerRelay; ++k) {
        SCOPED_TRACE("pair " + std::to_string(k + 1));
        const PairBehaviour p = behaviour(code, k);
        pairs.push_back(p);
        const bool whole = p.total == PairSeconds;
        const bool half = p.total == (PairSeconds + 1) / 2 || p.total == PairSeconds / 2;
        EXPECT_EQ(p.lit, !whole && !half) << "on-time " << p.total;
        EXPECT_EQ(whole, !p.differsOnOddDay || !p.differsOnEvenDay) << "on-time " << p.total;
        if (half) {
            EXPECT_TRUE(p.differsOnOddDay && p.differsOnEvenDay);
        }
    }

    // The grid and the schedule file: every code that acts on a pair can be typed in; a code the
    // grid stores comes back from a file meaning the same in every place, and a code the reader
    // changes becomes one the grid stores and the reader keeps. The grid and the reader clear
    // Invert for the same codes.
    const bool accepted = gridAccepts(1, code);
    const bool actsOnAPair = std::any_of(pairs.begin(), pairs.end(), [](const PairBehaviour& p) {
        return p.lit || p.total != PairSeconds || p.differsOnOddDay || p.differsOnEvenDay ||
               p.differsOnSaturday || p.differsOnSunday;
    });
    if (actsOnAPair) {
        EXPECT_TRUE(accepted) << "a code that acts on a pair can be typed in";
    }
    const bool gridClearsInvert = accepted && !rec(1).Invert;
    rec(0).DayHrEvenOdd = code;
    rec(0).Invert = true;
    RestartFileWrite(data());
    const RelayData back = restartCopy();
    const QString loaded = back.ScheduleRecords[0].DayHrEvenOdd;
    SCOPED_TRACE("read back as \"" + loaded.toStdString() + "\"");
    if (accepted) {
        EXPECT_EQ(!back.ScheduleRecords[0].Invert, gridClearsInvert);
        if (loaded != code) {
            for (int k = 0; k < PairsPerRelay; ++k)
                EXPECT_EQ(behaviour(loaded, k), pairs[static_cast<std::size_t>(k)]) << "pair " << k + 1;
        }
    } else if (loaded != code) {
        EXPECT_TRUE(gridAccepts(2, loaded));
        rec(0).DayHrEvenOdd = loaded;
        RestartFileWrite(data());
        EXPECT_EQ(restartCopy().ScheduleRecords[0].DayHrEvenOdd, loaded) << "upgraded twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DayCodeAgreement, ::testing::ValuesIn(AllCodes()),
                         ParamNames([](const std::string& c) { return c; }));

} // namespace
} // namespace vx::test
