// SPDX-License-Identifier: MIT
#include "scheduler/dailylog.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/runmemory.h"
#include "platform/safefile.h"
#include "platform/winpath.h"
#include "portio/vorlixio.h"

#include <QLocale>
#include <QStringList>

namespace vx {

namespace {

const QString DefaultShortDate = QStringLiteral("MM/dd/yyyy");

QString ReadShortDatePicture() {
    const QString v = RegistryGetValue(HKEY_CURRENT_USER_ROOT, QStringLiteral("Control Panel\\International"),
                                       QStringLiteral("sShortDate"));
    if (v.isEmpty() || v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND) return DefaultShortDate;
    return v;
}

// What the log keeps between its lines: the short-date setting as last read, and the journal's
// last line about the log (empty while the log is written).
struct LogMemory {
    QDate day;
    QString prefix;
    QString picture;
    QString lastFailure;
};
LogMemory memory;

// The log asks for the short date once a minute; the user's setting is read once a day (and
// again for another prefix), so a changed setting shows from the next day on.
const QString& ShortDatePicture() {
    const QDate today = Today();
    const QString here = winpath::prefixDir();
    if (today != memory.day || here != memory.prefix) {
        memory.picture = ReadShortDatePicture();
        memory.day = today;
        memory.prefix = here;
    }
    return memory.picture;
}

QString TimeText(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// Appends lines to a log file, each ended by CR LF, in the Windows code page. A log line that
// cannot be written is lost without a box: the scheduler must go on switching whatever happens
// to the log folder. The journal hears of it once when the log stops being written (or fails
// for another reason), not every minute. The open never blocks and only a regular file is
// written, so a FIFO of the log's name cannot hold up the tick; the log folder may be one that
// others can write, so a link of the log's name is refused rather than followed.
void AppendLines(const QString& windowsPath, const QStringList& lines) {
    QString& lastFailure = memory.lastFailure;
    const QString host = winpath::toHost(windowsPath);
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toAnsi(line + vbCrLf);
    const int err = AppendToRegularFile(host, bytes);
    if (err == 0) {
        lastFailure.clear();
        return;
    }
    const QString failure =
        QStringLiteral("Cannot write the daily log '%1': %2").arg(host, AppendRefusalText(err));
    if (failure != lastFailure) Journal(failure);
    lastFailure = failure;
}

// The ports the listing reads.
constexpr int ListingFirstPort = 0x200;
constexpr int ListingLastPort = 0x3FF;

bool LogBoardSet(int b) {
    return ConfigRecord.Boards[static_cast<std::size_t>(b)].LogBoard != 0;
}

} // namespace

// The Windows short-date picture: d / dd day, M / MM month, y / yy year in the century, yyyy
// the full year, ddd(d) / MMM(M) names, text in single quotes literally, anything else (the
// separators) as it stands.
QString ShortDateText(const QDate& date) {
    // Part of the log line and the status bar's clock: a bad value of the user's settings must
    // not raise a box from there.
    const NoBoxScope quiet;
    const QString pic = ShortDatePicture();
    const QLocale c = QLocale::c();
    QString out;
    for (qsizetype i = 0; i < pic.size();) {
        const QChar ch = pic.at(i);
        if (ch == QLatin1Char('\'')) {
            const qsizetype end = pic.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0) {
                out += pic.mid(i + 1);
                break;
            }
            out += end == i + 1 ? QStringLiteral("'") : pic.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (ch != QLatin1Char('d') && ch != QLatin1Char('M') && ch != QLatin1Char('y')) {
            out += ch;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pic.size() && pic.at(i + n) == ch)
            ++n;
        i += n;
        if (ch == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            else
                out += c.dayName(date.dayOfWeek(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (ch == QLatin1Char('M')) {
            if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            else
                out += c.monthName(date.month(), n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else {
            if (n == 1)
                out += QString::number(date.year() % 100);
            else if (n == 2)
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
            else
                out += QString::number(date.year());
        }
    }
    return out;
}

QString LogFileNameGet() {
    return LogFileNameGet(Today());
}

QString LogFileNameGet(const QDate& today) {
    const QString d = ShortDateText(today).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString name =
        QStringLiteral("Vorlix_") + d.mid(6, 4) + QLatin1Char('_') + d.mid(0, 5) + QStringLiteral(".Log");
    if (name != ConfigRecord.LogFileName) {
        ConfigRecord.LogFileName = name;
        // Stored on behalf of the log, which loses its lines without a word: a registry that
        // cannot be written (a full disk at midnight) must not stop the tick with a box either.
        // The journal has it at once; the main window tells it once it runs again.
        const NoBoxScope quiet;
        const RecordingWrites where;
        clsConfiguration().ConfigurationLogFileNameSave();
    }
    return ConfigRecord.LogFilePath + ConfigRecord.LogFileName;
}

std::int64_t LogMinuteOf(const LocalTime& at) {
    return at.date.toJulianDay() * 1440 + at.seconds / 60;
}

void LogWriteStateLine(RelayData& d, const StateTexts& states, const StateTexts& inputs) {
    LogWriteStateLine(d, states, inputs, LocalNow());
}

void LogWriteStateLine(RelayData& d, const StateTexts& states, const StateTexts& inputs,
                       const LocalTime& at) {
    if (!ConfigRecord.LoggingOnOff) return;
    const QTime now = at.time();
    const std::int64_t minute = LogMinuteOf(at);
    if (minute == d.LastLoggedMinute) return;
    // Set before writing: a line that cannot be written is not tried again in this minute.
    d.LastLoggedMinute = minute;

    QString line = TimeText(now) + QLatin1Char(' ');
    for (int b = 0; b <= HighestBoardIndex; ++b)
        if (LogBoardSet(b)) line += QLatin1Char('<') + states[static_cast<std::size_t>(b)] + QLatin1Char('>');
    line += QStringLiteral("R><I");
    for (int b = 0; b <= HighestBoardIndex; ++b)
        if (LogBoardSet(b) && ConfigRecord.Boards[static_cast<std::size_t>(b)].InputAddress != 0)
            line += QLatin1Char('<') + inputs[static_cast<std::size_t>(b)] + QLatin1Char('>');
    line += QStringLiteral("I ");

    AppendLines(LogFileNameGet(at.date), {line});
}

void LogWriteAction(RelayData& d, const QString& action, const QString& detail) {
    if (!ConfigRecord.LoggingOnOff) return;
    const TickStopped stopped(d);
    const QString line = TimeText(TimeOfDay()) + QLatin1Char(' ') + ShortDateText(Today()) +
                         QLatin1Char(' ') + action + QLatin1Char(' ') + detail;
    AppendLines(LogFileNameGet(), {line});
}

void LogListAddressesH200H3FF(RelayData& d) {
    const TickStopped stopped(d);
    const QString path = LogFileNameGet();
    // The listing is how a card's address is found, a card not configured yet included, so it
    // reads every port of the range from the hardware, in emulation mode too. Those reads are
    // admitted for the listing's duration only; writes stay limited to the boards' own ports.
    BoardsGrantPorts();
    VorlixIO_GrantReads(ListingFirstPort, ListingLastPort);
    QStringList lines;
    const auto portLines = [&](int from, int to) {
        for (int port = from; port <= to; ++port) {
            const auto byte = static_cast<std::uint8_t>(In8255(static_cast<std::int16_t>(port)) & 0xFF);
            lines << QStringLiteral("Decimal: ") + QString::number(port) + QStringLiteral(" Hex: ") +
                         QString::number(port, 16).toUpper() + QStringLiteral(" :") + StateText(byte);
        }
    };
    lines << QStringLiteral("-------Begin H200-H279----------------------------");
    portLines(ListingFirstPort, 0x27F);
    lines << QStringLiteral("-------End   H200-H279----------------------------")
          << QStringLiteral("-------Begin H280-H3FF----------------------------");
    portLines(0x280, ListingLastPort);
    lines << QStringLiteral("-------End   H280-H3FF----------------------------");
    VorlixIO_RevokeReads();
    AppendLines(path, lines);
    // A listing of ports the library could not reach shows only zeros: say so, in emulation
    // mode too, since the listing reads the hardware there as well.
    PortAccessCheck(d, PortCheck::EvenInEmulation);
}

void DailyLogForgetRunState() {
    memory = LogMemory{};
}

namespace {
const run::Piece runMemory("daily log", DailyLogForgetRunState);
} // namespace

} // namespace vx
