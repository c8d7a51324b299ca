// SPDX-License-Identifier: MIT
// The run-file reader on any bytes, as a file in drive C. It never crashes, reads nothing
// larger than its cap and answers with one of its result codes, showing exactly one box when it
// fails and none when it reads. What it read, written as a run file, reads back as it was,
// apart from what the writer is known to change: a text of one blank reads back as "" and a
// double quote inside a text becomes an apostrophe. A schedule read from a file this program
// wrote reads back exactly.
#include "app/modRelayStructures.h"
#include "fuzz/fuzzsupport.h"
#include "platform/msgbox.h"
#include "scheduler/relaydata.h"
#include "scheduler/runfile.h"
#include "tests/support/doubles/scriptedmsgbox.h"

#include <memory>

using vx::fuzz::Check;

namespace {

QString g_driveC;

QString AsWritten(const QString& text) {
    if (text == QLatin1String(" ")) return QString();
    QString t = text;
    return t.replace(QLatin1Char('"'), QLatin1Char('\''));
}

// d with every text as writing and reading it again gives it.
void ToWritten(vx::RelayData& d) {
    for (vx::ScheduleRecord& r : d.ScheduleRecords) {
        r.DisplayName = AsWritten(r.DisplayName);
        r.DaysOfWeek = AsWritten(r.DaysOfWeek);
        r.DayHrEvenOdd = AsWritten(r.DayHrEvenOdd);
        r.IconPath = AsWritten(r.IconPath);
    }
    for (vx::PairTimeText& t : d.StartTime)
        t = AsWritten(t);
    for (vx::PairTimeText& t : d.EndTime)
        t = AsWritten(t);
}

bool SameSchedule(const vx::RelayData& a, const vx::RelayData& b) {
    for (int s = 0; s < vx::RelaySlotCount; ++s) {
        const vx::ScheduleRecord& x = a.ScheduleRecords[s];
        const vx::ScheduleRecord& y = b.ScheduleRecords[s];
        if (x.DisplayName != y.DisplayName || x.DaysOfWeek != y.DaysOfWeek ||
            x.DayHrEvenOdd != y.DayHrEvenOdd || x.Manual != y.Manual || x.Invert != y.Invert ||
            x.CounterOn != y.CounterOn || x.HardStop != y.HardStop || x.IconPath != y.IconPath ||
            x.InputCount != y.InputCount)
            return false;
    }
    return a.StartTime == b.StartTime && a.EndTime == b.EndTime;
}

// Writes d to name and reads it into a fresh schedule, which it returns; the logging flag must
// come back too.
std::unique_ptr<vx::RelayData> WriteAndReadBack(vx::RelayData& d, const QString& name,
                                                vx::ScriptedMsgBoxHost& boxes) {
    Check(vx::RunFileWrite(d, QStringLiteral("c:\\"), name), "a run file is written");
    const bool logging = vx::ConfigRecord.LoggingOnOff;
    vx::ConfigRecord.LoggingOnOff = !logging;
    auto back = std::make_unique<vx::RelayData>();
    Check(vx::RunFileRead(*back, QStringLiteral("c:\\"), name, true) == vx::RunFileOk,
          "a file the program wrote reads");
    Check(boxes.count() == 0, "no box on writing and reading");
    Check(vx::ConfigRecord.LoggingOnOff == logging, "the logging flag reads back");
    return back;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_driveC = vx::fuzz::UseThrowAwayPrefix() + QStringLiteral("/drive_c/");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile f(g_driveC + QStringLiteral("input.run"));
        Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input file opens");
        Check(f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                  static_cast<qint64>(size),
              "the input file is written");
    }
    vx::ConfigRecord = vx::ConfigRecordType{};
    vx::ScriptedMsgBoxHost boxes;

    auto read = std::make_unique<vx::RelayData>();
    const std::int16_t result =
        vx::RunFileRead(*read, QStringLiteral("c:\\"), QStringLiteral("input.run"), true);
    Check(result >= vx::RunFileOk && result <= vx::RunFileVersionNotExist, "a result code of the reader");
    // Reached only with -max_len above the cap.
    if (static_cast<qint64>(size) > vx::RunFileMaxBytes)
        Check(result == vx::RunFileOpenError, "a file larger than the cap is not read");
    Check(boxes.count() == (result == vx::RunFileOk ? 0u : 1u),
          "one box when the read fails, none when it reads");
    if (result != vx::RunFileOk) return 0;
    boxes.clear();

    auto back = WriteAndReadBack(*read, QStringLiteral("first.run"), boxes);
    ToWritten(*read);
    Check(SameSchedule(*back, *read), "what was read, written, reads back");
    auto again = WriteAndReadBack(*back, QStringLiteral("second.run"), boxes);
    Check(SameSchedule(*again, *back), "a schedule from a file the program wrote reads back exactly");
    return 0;
}
