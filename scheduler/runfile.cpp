// SPDX-License-Identifier: MIT
#include "runfile.h"

#include "app/modRelayStructures.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/journal.h"
#include "platform/msgbox.h"
#include "platform/safefile.h"
#include "platform/vbconv.h"
#include "platform/winpath.h"
#include "scheduler/dailylog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Error descriptions in the words of the Windows platform's run-time errors, as users know them
// from its boxes.
const QString ErrFileNotFound = QStringLiteral("File not found");
const QString ErrPathNotFound = QStringLiteral("Path not found");
const QString ErrPermission = QStringLiteral("Permission denied");
const QString ErrPathFileAccess = QStringLiteral("Path/File access error");
const QString ErrDiskFull = QStringLiteral("Disk full");
const QString ErrDeviceIO = QStringLiteral("Device I/O error");
const QString ErrPastEnd = QStringLiteral("Input past end of file");
const QString ErrTypeMismatch = QStringLiteral("Type mismatch");
const QString ErrOverflow = QStringLiteral("Overflow");
const QString ErrSubscript = QStringLiteral("Subscript out of range");
const QString ErrTooLarge = QStringLiteral("File too large to be a Run File");

QString WriteErrorText(int err, const QString& fallback) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return ErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return ErrPermission;
    case EISDIR:
        return ErrPathFileAccess;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ErrDiskFull;
    case EIO:
        return ErrDeviceIO;
    default:
        return err != 0 ? SystemErrorText(err) : fallback;
    }
}

QString OpenForInputErrorText(const QString& hostPath) {
    const QFileInfo fi(hostPath);
    if (fi.isDir()) return ErrPathFileAccess;
    if (!fi.exists()) return QFileInfo(fi.absolutePath()).isDir() ? ErrFileNotFound : ErrPathNotFound;
    return ErrPermission;
}

QString RefusalErrorText(const RegularFileRead& r, const QString& hostPath) {
    switch (r.refusal) {
    case ReadRefusal::NotRegular:
        return ErrPathFileAccess;
    case ReadRefusal::TooLarge:
        return ErrTooLarge;
    case ReadRefusal::IoError:
        return ErrDeviceIO;
    default:
        return OpenForInputErrorText(hostPath);
    }
}

// ---- writing ----------------------------------------------------------------------------------

QByteArray TextLine(const QString& text) {
    // A run file is read back field by field: a field ends at a comma or at the end of the line,
    // leading blanks are skipped and a field that starts with a double quote ends at the next
    // one. So a text holding a comma or a double quote, or one with leading blanks, would not
    // come back as written, and a comma would shift every later field of the file. Such a text
    // is written enclosed in double quotes, which both this reader and the Windows platform's
    // file input take off again; as a quoted field cannot hold a double quote, the quotes inside
    // it become apostrophes. A single blank stays as it is: it reads back as "" and means the
    // same as "" everywhere a text is used. Line breaks cannot be kept on one line and become
    // blanks. Everything else is written as it is, so the files look exactly as they always did.
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool leadingBlank =
        !t.isEmpty() && (t[0] == QLatin1Char(' ') || t[0] == QLatin1Char('\t')) && t != QLatin1String(" ");
    if (leadingBlank || t.contains(QLatin1Char(',')) || t.contains(QLatin1Char('"'))) {
        t.replace(QLatin1Char('"'), QLatin1Char('\''));
        t = QLatin1Char('"') + t + QLatin1Char('"');
    }
    return toAnsi(t) + "\r\n";
}

// " 1 ", " 0 ", "-5 ": a blank in place of the plus sign and a blank after the digits.
QByteArray IntLine(int v) {
    return toAnsi(StrNum(v) + QLatin1Char(' ')) + "\r\n";
}
QByteArray FlagLine(bool v) {
    return IntLine(v ? 1 : 0);
}

// ---- reading ----------------------------------------------------------------------------------

struct ReadFault {
    QString text;
};

// The file as a sequence of delimited fields.
class FieldReader {
public:
    explicit FieldReader(QString text) : s_(std::move(text)) {}

    bool atEnd() const { return pos_ >= s_.size(); }

    QString text() {
        if (atEnd()) throw ReadFault{ErrPastEnd};
        while (pos_ < s_.size() && (s_[pos_] == QLatin1Char(' ') || s_[pos_] == QLatin1Char('\t')))
            ++pos_;
        QString field;
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"')) {
            // The field runs to the closing quote; an unclosed quote ends at the end of the line,
            // so a damaged text cannot swallow the lines after it. Whatever follows the closing
            // quote up to the delimiter is dropped.
            qsizetype end = pos_ + 1;
            while (end < s_.size() && s_[end] != QLatin1Char('"') && !isLineEnd(s_[end]))
                ++end;
            field = s_.mid(pos_ + 1, end - pos_ - 1);
            pos_ = end;
            if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"')) ++pos_;
            while (pos_ < s_.size() && !isDelimiter(s_[pos_]))
                ++pos_;
        } else {
            const qsizetype start = pos_;
            while (pos_ < s_.size() && !isDelimiter(s_[pos_]))
                ++pos_;
            field = s_.mid(start, pos_ - start);
        }
        // Every field of a whole file ends in a comma or a line end, the last one too: a field
        // that runs into the end of the file was cut (23:59 of 23:59:59), not written so.
        if (atEnd()) throw ReadFault{ErrPastEnd};
        skipDelimiter();
        return field;
    }

    // A 16-bit integer field. A field that holds no number is an error, not a silent 0: a
    // damaged file must not turn into a schedule that looks valid.
    std::int16_t int16() {
        const QString f = text();
        const auto n = ParseNumber(f);
        if (!n) throw ReadFault{ErrTypeMismatch};
        const auto v = ToInt16(f);
        if (!v) throw ReadFault{ErrOverflow};
        return *v;
    }

    // A Boolean written as 1 / 0; any other number leaves the value as it was.
    void flag(bool& target) {
        const std::int16_t v = int16();
        if (v == 0)
            target = false;
        else if (v == 1)
            target = true;
    }

private:
    static bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
    static bool isDelimiter(QChar c) { return c == QLatin1Char(',') || isLineEnd(c); }
    void skipDelimiter() {
        if (pos_ >= s_.size()) return;
        if (s_[pos_] == QLatin1Char('\r')) {
            ++pos_;
            if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\n')) ++pos_;
        } else {
            ++pos_; // a comma or a line feed
        }
    }

    QString s_;
    qsizetype pos_ = 0;
};

enum class Layout { Current, Tag20000424 };

void ReadRelay(RelayData& d, FieldReader& in, int slot, int highestPair, Layout layout, int& stage) {
    ScheduleRecord& rec = d.ScheduleRecords[slot];
    rec.DisplayName = in.text();
    rec.DaysOfWeek = in.text();
    rec.DayHrEvenOdd = UpgradedDayCode(in.text());
    in.flag(rec.Manual);
    in.flag(rec.Invert);
    in.flag(rec.CounterOn);
    if (layout == Layout::Current) {
        rec.InputCount = in.int16();
        in.flag(rec.HardStop);
    }
    rec.IconPath = in.text();
    // A cyclic relay toggles by itself; inverting it would only shift its phase.
    if (DayCodeOf(rec.DayHrEvenOdd).cyclic()) rec.Invert = false;
    stage = 3;
    for (int k = 0; k <= highestPair; ++k) {
        const int ts = slot * PairsPerRelay + k;
        d.StartTime[ts] = in.text();
        d.EndTime[ts] = in.text();
    }
}

// The end-of-file test is made once per board: a file that ends after a board's records leaves
// the later boards as they were, a file that ends inside a record is a read error.
void ReadBoards(RelayData& d, FieldReader& in, int highestBoard, int highestRelay, int highestPair,
                Layout layout, int& stage) {
    for (int b = 0; b <= highestBoard; ++b) {
        if (in.atEnd()) continue;
        for (int r = 0; r <= highestRelay; ++r)
            ReadRelay(d, in, b * RelaysPerBoard + r, highestPair, layout, stage);
    }
}

// The dimension digit at a 1-based position of the text after the tag.
int VersionDigit(const QString& dims, int position) {
    const QString c = dims.mid(position - 1, 1);
    if (!ParseNumber(c)) throw ReadFault{ErrTypeMismatch};
    return *ToInt16(c);
}

int ExclamationBox(RelayData& d, const QString& text, const QString& title) {
    return MsgBox(text, vbOKOnly + vbExclamation, title, d.View().Owner());
}

} // namespace

int MsgOpenRunFileError(RelayData& d, const QString& errorText) {
    return ExclamationBox(d, errorText, QStringLiteral("Open Run File Error"));
}

int MsgReadRunFileError(RelayData& d, const QString& errorText) {
    return ExclamationBox(d, errorText, QStringLiteral("Error Reading Run File"));
}

int MsgLoadTimeArrayError(RelayData& d, const QString& errorText) {
    return ExclamationBox(d, errorText, QStringLiteral("Load Time Array Error"));
}

int MsgFileLoadVersionError(RelayData& d) {
    return ExclamationBox(d, QStringLiteral("File Load Version Error"),
                          QStringLiteral("Select a Current File"));
}

int MsgFileVersionNotExist(RelayData& d) {
    return MsgBox(QStringLiteral("Attempting to Load a file Version that does not exist yet"),
                  vbOKOnly + vbInformation, QStringLiteral("Select a Current File"), d.View().Owner());
}

int MsgRestartFileFailed(RelayData& d) {
    return ExclamationBox(d, QStringLiteral("Restart Capability will be Disabled"),
                          QStringLiteral("Unable to Create Restart File!"));
}

bool RunFileWrite(RelayData& d, const QString& folder, const QString& name) {
    const TickStopped stopped(d);
    ConfigRecord.ConfigVersion = ConfigVersionText();

    // The content goes to a temporary file beside the target, which replaces it only once all
    // of it is on disk: a failure at any stage leaves the previous file as it was.
    AtomicFile file;
    bool ok = false;
    int stage = 1;
    if (file.open(winpath::toHost(folder + name))) {
        stage = 2;
        QByteArray buf;
        buf += TextLine(ConfigRecord.ConfigVersion);
        buf += FlagLine(ConfigRecord.LoggingOnOff);
        bool written = true;
        for (int b = 0; b <= HighestBoardIndex && written; ++b) {
            for (int r = 0; r <= HighestRelayIndex && written; ++r) {
                const int slot = b * RelaysPerBoard + r;
                const ScheduleRecord& rec = d.ScheduleRecords[slot];
                buf += TextLine(rec.DisplayName);
                buf += TextLine(rec.DaysOfWeek);
                buf += TextLine(rec.DayHrEvenOdd);
                buf += FlagLine(rec.Manual);
                buf += FlagLine(rec.Invert);
                buf += FlagLine(rec.CounterOn);
                buf += IntLine(rec.InputCount);
                buf += FlagLine(rec.HardStop);
                buf += TextLine(rec.IconPath);
                if (stage == 2) {
                    written = file.write(buf);
                    buf.clear();
                    if (written) stage = 3;
                }
                for (int k = 0; k <= HighestPairIndex && written; ++k) {
                    const int ts = slot * PairsPerRelay + k;
                    buf += TextLine(d.StartTime[ts]);
                    buf += TextLine(d.EndTime[ts]);
                }
            }
        }
        ok = written && file.write(buf) && file.commit();
    }
    if (!ok) {
        static const char* const titles[] = {"Open File Error", "Error Writing Data File",
                                             "Error Writing Time Array"};
        const QString text = WriteErrorText(file.errorNumber(), file.errorString());
        // The schedule itself is as the command left it: the message must not hold the relays
        // while it waits for a click, so it comes once the tick runs again.
        const KeepMessagesScope kept;
        ExclamationBox(d, text, QString::fromLatin1(titles[stage - 1]));
    }
    file.discard();
    d.FlagRestarted = false;
    return ok;
}

namespace {

// What stopped the last read, as its message says it ("title: text"); empty after a good read.
QString lastReadFailure;

} // namespace

namespace {

// Reads the schedule from the bytes of a run file; its messages are those of RunFileRead.
std::int16_t ReadRunFileBytes(RelayData& d, const QByteArray& bytes) {
    int stage = 2;
    std::int16_t result = RunFileOk;
    try {
        FieldReader in(fromAnsi(bytes));

        ConfigRecord.ConfigVersion = in.text();
        const QString& version = ConfigRecord.ConfigVersion;
        const qsizetype bar = version.indexOf(QLatin1Char('|'));
        const QString tag = bar < 0 ? version : version.left(bar);

        if (tag == QLatin1String("FV20000424")) {
            ReadBoards(d, in, 0, 7, 5, Layout::Tag20000424, stage);
        } else if (tag == QLatin1String("FV.2001.02.29") || tag == QLatin1String("FV.2001.04.15")) {
            in.flag(ConfigRecord.LoggingOnOff);
            ReadBoards(d, in, 0, 7, 5, Layout::Current, stage);
        } else if (tag == ConfigVersionTag) {
            if (bar < 0) throw ReadFault{ErrSubscript};
            const qsizetype next = version.indexOf(QLatin1Char('|'), bar + 1);
            const QString dims = version.mid(bar + 1, next < 0 ? -1 : next - bar - 1);
            // Files of a larger build load as far as this one reaches; smaller ones as they are.
            const int B = std::min(VersionDigit(dims, 3), HighestBoardIndex);
            const int R = std::min(VersionDigit(dims, 6), HighestRelayIndex);
            const int P = std::min(VersionDigit(dims, 9), HighestPairIndex);
            in.flag(ConfigRecord.LoggingOnOff);
            ReadBoards(d, in, B, R, P, Layout::Current, stage);
        } else if (tag == QLatin1String("FV.9999.99.99")) {
            lastReadFailure = QStringLiteral("Select a Current File: Attempting to Load a file Version that "
                                             "does not exist yet");
            MsgFileVersionNotExist(d);
            result = RunFileVersionNotExist;
        } else {
            lastReadFailure = QStringLiteral("Select a Current File: File Load Version Error");
            MsgFileLoadVersionError(d);
            result = RunFileVersionError;
        }
    } catch (const ReadFault& fault) {
        if (stage == 2) {
            lastReadFailure = QStringLiteral("Error Reading Run File: ") + fault.text;
            MsgReadRunFileError(d, fault.text);
            result = RunFileReadError;
        } else {
            lastReadFailure = QStringLiteral("Load Time Array Error: ") + fault.text;
            MsgLoadTimeArrayError(d, fault.text);
            result = RunFileTimeArrayError;
        }
    }
    return result;
}

} // namespace

std::int16_t RunFileRead(RelayData& d, const QString& folder, const QString& name, bool showOpenError) {
    lastReadFailure.clear();
    const QString host = winpath::toHost(folder + name);
    // Opened without blocking and read only when it is a regular file of a size a run file can
    // have: a FIFO would hang the start for ever, a link to a device would never end.
    const RegularFileRead file = ReadRegularFile(host, RunFileMaxBytes);
    if (!file.ok()) {
        if (file.refusal != ReadRefusal::NotFound) Journal(file.reason(host));
        if (showOpenError) MsgOpenRunFileError(d, RefusalErrorText(file, host));
        return RunFileOpenError;
    }
    return ReadRunFileBytes(d, file.bytes);
}

namespace {
bool MoveDamagedRestartFileAside(RelayData& d);
} // namespace

void RestartFileWrite(RelayData& d) {
    if (d.FlagRestartDisabled || !d.RestartFileOwned) return;
    MoveDamagedRestartFileAside(d);
    // Keeping the restart copy must not make the schedule on screen look freshly saved.
    const bool restarted = d.FlagRestarted;
    if (!RunFileWrite(d, RestartFileFolder, RestartFileName)) {
        // After the writer's own message, and like it once the tick runs again.
        const KeepMessagesScope kept;
        MsgRestartFileFailed(d);
        d.FlagRestartDisabled = true;
    }
    d.FlagRestarted = restarted;
}

namespace {

QString RestartHost() {
    return winpath::toHost(RestartFileFolder + RestartFileName);
}

// A copy aside is read into memory whole; a larger file is kept by a link or by its name.
constexpr qint64 DamagedCopyMaxBytes = qint64(64) << 20;

// A free name beside the restart file for a copy of it, with the time of this start.
QString FreeAsideName() {
    const QString stamp = clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = RestartFileName + QStringLiteral(".damaged-") + stamp;
    QString name = base;
    for (int n = 2; QFileInfo::exists(winpath::toHost(RestartFileFolder + name)); ++n)
        name = base + QStringLiteral("~%1").arg(n);
    return name;
}

// Whether the file at path (never followed when it is a link) holds the same bytes as the open
// file fd, or is that file.
bool SameContent(int fd, const struct stat& st, const QString& path) {
    const int other = ::open(QFile::encodeName(path).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (other < 0) return false;
    struct stat ost {};
    bool same = ::fstat(other, &ost) == 0 && S_ISREG(ost.st_mode) && ost.st_size == st.st_size;
    if (same && !(ost.st_dev == st.st_dev && ost.st_ino == st.st_ino)) {
        char a[65536], b[65536];
        for (off_t at = 0; same;) {
            const ssize_t n = ::pread(fd, a, sizeof a, at);
            if (n <= 0) {
                same = n == 0 && ::pread(other, b, 1, at) == 0;
                break;
            }
            same = ::pread(other, b, static_cast<size_t>(n), at) == n && std::equal(a, a + n, b);
            at += n;
        }
    }
    ::close(other);
    return same;
}

// The copy an earlier start kept of exactly the restart file's bytes, or an empty text: a
// program that crashes again and again before anything rewrites its damaged restart file would
// otherwise add one more copy of the same file at every start.
QString EarlierCopy() {
    const int fd = OpenOwnNamedFile(RestartHost(), 0);
    if (fd < 0) return {};
    QString found;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const QFileInfo restart(RestartHost());
        for (const QString& name : restart.absoluteDir().entryList(
                 {RestartFileName + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden, QDir::Name)) {
            if (SameContent(fd, st, restart.absoluteDir().filePath(name))) {
                found = name;
                break;
            }
        }
    }
    ::close(fd);
    return found;
}

// Keeps the restart file as it is under the name aside, leaving the restart file where it is:
// a crash before anything rewrites it finds it again. A copy is independent of whatever may
// later write into the restart file; where there is no room for one, a second name for the file
// needs none, and the program never writes into the file itself (a write replaces it).
bool CopyOrLinkAside(const QString& aside, QString* error) {
    const QString to = winpath::toHost(RestartFileFolder + aside);
    const RegularFileRead file = ReadOwnNamedFile(RestartHost(), DamagedCopyMaxBytes);
    // The copy is no more readable than the file: a restart file may hold what only its user
    // may read.
    if (file.ok() && WriteCopyAside(to, file.bytes, file.mode, error)) return true;
    if (!file.ok()) *error = file.reason(RestartHost());
    const QByteArray from = QFile::encodeName(RestartHost());
    struct stat st {};
    return ::lstat(from.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::link(from.constData(), QFile::encodeName(to).constData()) == 0;
}

// A restart file that could not be read to its end: the file as it was is kept beside it under
// a name with the time of the start, before anything can write over or delete it, and once for
// the same bytes however often the start meets them.
void KeepDamagedRestartFile(RelayData& d) {
    const QString host = RestartHost();
    QString aside = EarlierCopy();
    const bool earlier = !aside.isEmpty();
    QString error;
    bool kept = earlier;
    if (!earlier) {
        aside = FreeAsideName();
        kept = CopyOrLinkAside(aside, &error);
    }
    d.RestartFileDamagedInPlace = !kept;
    QString journal = QStringLiteral("crash restart: the restart file %1 is damaged (%2); the relays read "
                                     "before the damage run, the others start empty; ")
                          .arg(host, lastReadFailure);
    if (earlier)
        journal += QStringLiteral("the file as it was is kept as %1 since an earlier start")
                       .arg(winpath::toHost(RestartFileFolder + aside));
    else if (kept)
        journal += QStringLiteral("the file as it was is kept as %1")
                       .arg(winpath::toHost(RestartFileFolder + aside));
    else
        journal += QStringLiteral("it could not be kept aside: %1; it stays where it is and is renamed aside "
                                  "before it is written again or deleted, or else left in place at exit")
                       .arg(error);
    Journal(journal);
    LogWriteAction(d, QStringLiteral("ReStart"),
                   QStringLiteral("****** Restart File damaged (") + lastReadFailure + QLatin1Char(')') +
                       (kept ? QStringLiteral(", kept as ") + RestartFileFolder + aside
                             : QStringLiteral(", left in place as ") + RestartFileFolder + RestartFileName) +
                       QStringLiteral(" ******"));
}

// The damaged restart file that could not be kept aside at the start goes aside by its name,
// which needs no room, before it is written over or deleted. False when it is still in place.
bool MoveDamagedRestartFileAside(RelayData& d) {
    if (!d.RestartFileDamagedInPlace) return true;
    const QString aside = winpath::toHost(RestartFileFolder + FreeAsideName());
    const int err =
        ::rename(QFile::encodeName(RestartHost()).constData(), QFile::encodeName(aside).constData()) == 0
            ? 0
            : errno;
    if (err != 0 && err != ENOENT) {
        Journal(
            QStringLiteral("the damaged restart file %1 could not be renamed aside: %2; it is left in place")
                .arg(RestartHost(), SystemErrorText(err)));
        return false;
    }
    d.RestartFileDamagedInPlace = false;
    if (QFileInfo::exists(aside))
        Journal(QStringLiteral("the damaged restart file %1 is kept as %2").arg(RestartHost(), aside));
    return true;
}

} // namespace

bool RestartFileLoad(RelayData& d) {
    // Another copy's restart file is that copy's running schedule, not a crash of this one.
    if (!d.RestartFileOwned) return false;
    std::int16_t result = RunFileOk;
    {
        // Read at the start, when nobody may be at the screen: what the reader has to say comes
        // from the running window and the journal, and the start does not wait for it.
        const KeepMessagesScope kept;
        lastReadFailure.clear();
        const QString host = RestartHost();
        // The restart file's name is the program's own, in a folder others may write: a link
        // another user planted there is not followed.
        const RegularFileRead file = ReadOwnNamedFileStart(host, RunFileMaxBytes);
        if (file.refusal == ReadRefusal::TooLarge) {
            // No valid restart file is that long: something went on writing into it or wrote
            // over it. It is damage like a cut, and its start is read as far as it goes.
            Journal(file.reason(host));
            MsgOpenRunFileError(d, ErrTooLarge);
            {
                const NoBoxScope quiet; // its journal line is enough beside the box above
                ReadRunFileBytes(d, file.bytes);
            }
            lastReadFailure = QStringLiteral("Open Run File Error: ") + ErrTooLarge;
            result = RunFileOpenError;
        } else if (!file.ok()) {
            if (file.refusal != ReadRefusal::NotFound) Journal(file.reason(host));
            return false;
        } else {
            result = ReadRunFileBytes(d, file.bytes);
        }
    }
    if (result != RunFileOk) {
        KeepDamagedRestartFile(d);
        return false;
    }
    Journal(QStringLiteral("crash restart: the schedule is back from %1").arg(RestartHost()));
    LogWriteAction(d, QStringLiteral("ReStart"), QStringLiteral("****** System Crashed & Restarted ******"));
    return true;
}

void RestartFileDelete(RelayData& d) {
    if (d.RestartFileOwned && MoveDamagedRestartFileAside(d))
        FileDeleteIfExists(RestartFileFolder, RestartFileName);
}

void FileDeleteIfExists(const QString& folder, const QString& name) {
    const QByteArray host = QFile::encodeName(winpath::toHost(folder + name));
    // Only a regular file that could be opened for reading is deleted; anything else is left
    // alone, silently, a link another user planted under the name too. The open does not
    // block, so a FIFO of that name cannot hang the exit.
    const int fd = OpenOwnNamedFile(QFile::decodeName(host), 0);
    if (fd < 0) return;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (regular) ::unlink(host.constData());
}

} // namespace vx
