// SPDX-License-Identifier: MIT
#include "registry.h"

#include "atomicfile.h"
#include "autostart.h"
#include "journal.h"
#include "lockfile.h"
#include "msgbox.h"
#include "regtext.h"
#include "runmemory.h"
#include "safefile.h"
#include "winpath.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vx::reg {

namespace {

using text::Hive;
using text::Key;
using text::Value;

constexpr long ERROR_KEY_DELETED = 1018;

// No hive the program writes comes near this; a larger file is not a registry of ours.
constexpr qint64 MaxHiveBytes = qint64(256) << 20;

FileCounts fileCounts;

QString rootName(HKEY root) {
    switch (root) {
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    default:
        return QString();
    }
}

// A box found while a hive is locked or half-way through a call tells of something already done
// (a damaged file kept aside and read as far as it goes): it is kept for the running main window
// (MsgBoxLater), and each call holds what nobody else keeps (HeldBoxes) until it is done, so
// that it holds neither the start, nor the relays, nor the lock.
void Tell(const QString& text) {
    MsgBoxLater(text, vbExclamation, AppTitle());
}

// ---- the hive file and what is known of it ---------------------------------------------------

// Which version of a file was read: a writer always renames a new file into place, and an
// editor that writes in place changes the size or the times.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileId&) const = default;
};

FileId idOf(const struct stat& st) {
    return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec,
                  st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec};
}

// The parsed hive of one file, kept between calls and parsed again only when the file changed.
// The file read is kept open (as a path descriptor): while it is, its inode number cannot go to
// a new file, so an unchanged number really means the same file.
struct Loaded {
    QString file;
    QByteArray path;      // file, as the system calls take it
    bool valid = false;   // hive, present and id describe the file as it was last seen
    bool present = false; // the file exists
    FileId id;
    int pin = -1;
    Hive hive;
    QString unreadable;  // why the file cannot be read; it is then never written over
    bool frozen = false; // damaged and not kept aside: never written over
    // The start-up values of the hive, worked out once for each state of it.
    std::optional<autostart::Entries> startup;

    void unpin() {
        if (pin >= 0) ::close(pin);
        pin = -1;
    }
    void reset(QString f) {
        unpin();
        *this = Loaded{};
        file = std::move(f);
        path = QFile::encodeName(file);
    }
};

Loaded loaded[2];

Loaded& slot(HKEY root, const QString& file) {
    Loaded& l = loaded[root == HKEY_LOCAL_MACHINE ? 0 : 1];
    if (l.file != file) l.reset(file);
    return l;
}

// Damaged contents already reported in this run, per file, and whether the copy was kept.
struct DamageSeen {
    QByteArray hash;
    bool keptAside = false;
};
QHash<QString, DamageSeen> damageSeen;
// Files refused (too large, not a regular file) already reported in this run.
QHash<QString, FileId> refusalSeen;

void flockRetry(int fd, int op) {
    while (::flock(fd, op) != 0 && errno == EINTR) {
    }
}

QString lockFileOf(const QString& file) {
    return file + QStringLiteral(".lock");
}

// The copy kept aside by an earlier run of exactly these bytes, or an empty text. A damaged hive
// stays as it is until a setting is saved, so every start would otherwise copy it and tell it
// again.
QString keptCopyOf(const QString& file, const QByteArray& bytes) {
    const QFileInfo fi(file);
    const QFileInfoList copies = fi.absoluteDir().entryInfoList(
        {fi.fileName() + QStringLiteral(".damaged-*")}, QDir::Files, QDir::Name);
    for (const QFileInfo& c : copies) {
        if (c.isSymLink() || c.size() != bytes.size()) continue;
        const RegularFileRead r = ReadOwnNamedFile(c.absoluteFilePath(), MaxHiveBytes);
        if (r.ok() && r.bytes == bytes) return c.absoluteFilePath();
    }
    return {};
}

// Keeps the damaged file aside, unchanged, and reports it once: once in a run, and once for
// the same damaged content in later runs, which find their copy aside already.
void keepDamaged(Loaded& l, const QByteArray& bytes, const text::Damage& d, mode_t mode) {
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    const auto seen = damageSeen.constFind(l.file);
    if (seen != damageSeen.constEnd() && seen->hash == hash) {
        l.frozen = !seen->keptAside;
        return;
    }
    if (const QString earlier = keptCopyOf(l.file, bytes); !earlier.isEmpty()) {
        damageSeen.insert(l.file, DamageSeen{hash, true});
        l.frozen = false;
        Journal(QStringLiteral("registry file %1 still damaged at line %2 (%3), as kept in %4 before")
                    .arg(l.file)
                    .arg(d.firstBadLine)
                    .arg(d.reason, earlier));
        return;
    }
    const QString base = l.file + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + QStringLiteral("~%1").arg(n);
    QString error;
    // No more readable than the hive, and owned as the prefix's files are.
    const bool kept = WriteCopyAside(aside, bytes, mode, &error);
    damageSeen.insert(l.file, DamageSeen{hash, kept});
    l.frozen = !kept;
    const QString skipped = d.skippedLines == 1 ? QStringLiteral("1 line was skipped")
                                                : QStringLiteral("%1 lines were skipped").arg(d.skippedLines);
    QString text =
        QStringLiteral("The registry file \"%1\" is damaged at line %2: %3. %4; every other key and "
                       "value in it is used.")
            .arg(l.file)
            .arg(d.firstBadLine)
            .arg(d.reason, skipped) +
        vbCrLf + vbCrLf;
    if (kept)
        text += QStringLiteral("The file as it was is kept as \"%1\".").arg(aside);
    else
        text += QStringLiteral(
            "It could not be copied aside, so Vorlix will not write to it; settings changed in "
            "this run are not kept.");
    Journal(
        QStringLiteral("registry file %1 damaged at line %2 (%3), %4 skipped lines; ")
            .arg(l.file)
            .arg(d.firstBadLine)
            .arg(d.reason)
            .arg(d.skippedLines) +
        (kept ? QStringLiteral("kept as %1").arg(aside) : QStringLiteral("not kept aside: %1").arg(error)));
    Tell(text);
}

// Brings the hive of l up to date with its file. False when the file cannot be read (the
// reason is in l.unreadable). A caller that holds the exclusive lock says so; any other takes
// the shared lock, where it can be had, while it reads.
bool load(Loaded& l, bool exclusive) {
    const QByteArray& path = l.path;
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            if (!l.valid || l.present) {
                l.reset(l.file);
                l.valid = true;
            }
            return true;
        }
        const QString why = QStringLiteral("%1: %2").arg(l.file, SystemErrorText(err));
        if (l.unreadable != why) Journal(QStringLiteral("cannot read the registry file ") + why);
        l.reset(l.file);
        l.unreadable = why;
        return false;
    }
    if (l.valid && l.present && idOf(st) == l.id) return l.unreadable.isEmpty();

    int lockFd = -1;
    if (!exclusive) {
        lockFd = OpenLockFile(lockFileOf(l.file));
        if (lockFd >= 0) flockRetry(lockFd, LOCK_SH);
    }
    // The hive's name is the program's own in a folder others may write: a link of another
    // user there is not followed.
    QString foreignLink;
    const int pin = OpenOwnNamedFile(l.file, O_PATH, &foreignLink);
    struct stat pst {};
    RegularFileRead r;
    if (pin < 0 && !foreignLink.isEmpty()) {
        r.refusal = ReadRefusal::ForeignLink;
        r.errorNumber = ELOOP;
        r.foreignLink = foreignLink;
    } else if (pin < 0 || ::fstat(pin, &pst) != 0) {
        r.refusal = ReadRefusal::IoError;
        r.errorNumber = errno;
    } else {
        // Read the very file that was pinned, not whatever the name means a moment later.
        r = ReadRegularFile(QStringLiteral("/proc/self/fd/%1").arg(pin), MaxHiveBytes);
        if (r.refusal == ReadRefusal::NotFound) r = ReadOwnNamedFile(l.file, MaxHiveBytes);
        ++fileCounts.reads;
    }
    if (lockFd >= 0) ::close(lockFd);

    l.unpin();
    l.pin = pin;
    l.id = idOf(pst);
    l.valid = pin >= 0;
    l.present = true;
    l.hive = Hive{};
    l.startup.reset();
    l.frozen = false;
    if (!r.ok()) {
        const QString why = r.reason(l.file);
        if (l.unreadable != why) Journal(QStringLiteral("cannot read the registry file ") + why);
        l.unreadable = why;
        const bool refused = r.refusal == ReadRefusal::TooLarge || r.refusal == ReadRefusal::NotRegular;
        if (refused && refusalSeen.value(l.file) != l.id) {
            refusalSeen.insert(l.file, l.id);
            Tell(r.refusal == ReadRefusal::TooLarge
                     ? QStringLiteral(
                           "The registry file \"%1\" is larger than 256 MiB, more than any registry of "
                           "Vorlix holds, so Vorlix does not read it and will not write to it.")
                           .arg(l.file)
                     : QStringLiteral(
                           "The registry file \"%1\" is not a regular file, so Vorlix does not read it "
                           "and will not write to it.")
                           .arg(l.file));
        }
        return false;
    }
    l.unreadable.clear();
    const text::Damage d = text::Parse(r.bytes, l.hive);
    if (d.damaged()) keepDamaged(l, r.bytes, d, pst.st_mode);
    return true;
}

// The reason the last write of a hive failed.
QString lastWriteError;

long refuseWrite(const QString& why) {
    lastWriteError = why;
    Journal(QStringLiteral("registry not saved: ") + why);
    return ERROR_CANTWRITE;
}

long save(Loaded& l) {
    if (!l.unreadable.isEmpty()) return refuseWrite(l.unreadable);
    if (l.frozen)
        return refuseWrite(QStringLiteral("%1 is damaged and could not be copied aside").arg(l.file));
    const bool existed = l.present;
    QString error;
    ++fileCounts.writes;
    if (!WriteFileAtomically(l.file, text::Serialise(l.hive), &error)) return refuseWrite(error);
    if (!existed) KeepFolderOwner(l.file);
    // Under the exclusive lock nobody else replaces the file: the name is the file just written.
    l.unpin();
    l.pin = ::open(QFile::encodeName(l.file).constData(), O_PATH | O_CLOEXEC);
    struct stat st {};
    l.valid = l.pin >= 0 && ::fstat(l.pin, &st) == 0;
    l.id = idOf(st);
    l.present = true;
    return ERROR_SUCCESS;
}

// Holds the exclusive lock of one hive for as long as it lives.
class HiveLock {
public:
    explicit HiveLock(const QString& hiveFile) {
        QDir().mkpath(QFileInfo(hiveFile).absolutePath());
        int err = 0;
        fd_ = OpenLockFile(lockFileOf(hiveFile), &err);
        if (fd_ >= 0)
            flockRetry(fd_, LOCK_EX);
        else
            error_ = QStringLiteral("cannot lock %1: %2").arg(lockFileOf(hiveFile), SystemErrorText(err));
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_); // closing drops the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool ok() const { return fd_ >= 0; }
    QString error() const { return error_; }

private:
    int fd_ = -1;
    QString error_;
};

// The text values of the start-up keys, which the session's autostart follows.
autostart::Entries startupEntries(const Hive& h, HKEY root) {
    autostart::Entries out;
    for (const QString& key : autostart::StartupKeys) {
        const Key* k = h.find(rootName(root) + QLatin1Char('\\') + autostart::StartupKeyBase + key);
        if (!k) continue;
        for (const auto& v : k->values) {
            if (v.type != REG_SZ && v.type != REG_EXPAND_SZ) continue;
            const auto nul = v.data.indexOf('\0');
            out.push_back({key, v.name, QString::fromUtf8(nul < 0 ? v.data : v.data.left(nul))});
        }
    }
    return out;
}

const autostart::Entries& startupOf(Loaded& l, HKEY root) {
    if (!l.startup) l.startup = startupEntries(l.hive, root);
    return *l.startup;
}

void dropValue(Hive& h, HKEY root, const autostart::Entry& e) {
    if (Key* k = h.find(rootName(root) + QLatin1Char('\\') + autostart::StartupKeyBase + e.key))
        k->remove(e.name);
}

// A change of a hive: runs on it, sets changed when it changed it, and gives the result code.
using Change = std::function<long(Hive&, bool&)>;

// Runs change on the hive of root under its exclusive lock and writes the hive when it changed.
// Without the lock (a read-only prefix) a change that changes nothing still succeeds.
long withWrite(HKEY root, const Change& change) {
    const QString file = HiveFile(root);
    if (file.isEmpty()) return ERROR_INVALID_HANDLE;
    QString autostartProblem;
    long rc;
    {
        HiveLock lock(file);
        Loaded& l = slot(root, file);
        if (!load(l, lock.ok())) {
            lastWriteError = l.unreadable;
            return ERROR_ACCESS_DENIED;
        }
        l.startup.reset(); // the change below may change the start-up values
        // A RunOnce program the session has started loses its value, as on Windows.
        const autostart::Entries started = autostart::Started(root, startupEntries(l.hive, root));
        for (const auto& e : started)
            dropValue(l.hive, root, e);
        const autostart::Entries before = startupEntries(l.hive, root);
        bool changed = !started.empty();
        rc = change(l.hive, changed);
        const bool write = rc == ERROR_SUCCESS && changed;
        if (write || !started.empty()) {
            const long saved = lock.ok() ? save(l) : refuseWrite(lock.error());
            if (write) rc = saved;
            if (saved == ERROR_SUCCESS) {
                autostart::ForgetStarted(root, started);
                const autostart::Entries after = startupEntries(l.hive, root);
                if (after != before) autostartProblem = autostart::Follow(root, before, after);
            } else {
                l.valid = false; // the hive in memory holds what the file does not
            }
        } else if (changed) {
            l.valid = false; // a change that failed half-way
        }
    }
    if (!autostartProblem.isEmpty()) Tell(autostartProblem);
    return rc;
}

// ---- batches ---------------------------------------------------------------------------------

struct BatchRoot {
    bool touched = false;
    bool readable = true;
    // The hive as the batch found it, read as it stands until the batch's first change, which
    // works on a copy of its own: a batch that only reads copies nothing.
    const Hive* base = nullptr;
    std::optional<Hive> work;    // the hive with the batch's changes so far
    std::vector<Change> changes; // replayed on the hive as it is when the batch is written

    const Hive& view() const { return work ? *work : *base; }
    Hive& writable() {
        if (!work) work = *base;
        return *work;
    }
};

struct BatchState {
    int depth = 0;
    unsigned generation = 0;
    BatchRoot roots[2];
};

BatchState* batch = nullptr;
// Counts the batches opened at the outermost level, so that a Batch whose state was dropped
// (ForgetRunState) knows it has nothing left to write.
unsigned batchGenerations = 0;

BatchRoot* batchRoot(HKEY root) {
    if (!batch) return nullptr;
    BatchRoot& b = batch->roots[root == HKEY_LOCAL_MACHINE ? 0 : 1];
    if (!b.touched) {
        const QString file = HiveFile(root);
        Loaded& l = slot(root, file);
        b.readable = load(l, false);
        // Nothing but this batch touches the loaded hive while the batch is open: reads and
        // changes go to the batch, and the batch is written after it is closed.
        b.base = &l.hive;
        b.touched = true;
    }
    return &b;
}

// What a change answers without changing anything, or nothing when it would change the hive.
using Unchanged = std::optional<long>;

// A change: into the batch when one is open, else written at once. Inside a batch, unchanged
// says first whether the change would change anything, so that a value set to what it already
// holds copies nothing.
template <typename U> long change(HKEY root, U&& unchanged, const Change& c) {
    if (HiveFile(root).isEmpty()) return ERROR_INVALID_HANDLE;
    if (BatchRoot* b = batchRoot(root)) {
        if (const Unchanged rc = unchanged(b->view())) return *rc;
        // Even on a hive that cannot be read the changes are gathered: the batch then fails
        // once, when it is written, instead of once per change.
        bool changed = false;
        const long rc = c(b->writable(), changed);
        if (rc == ERROR_SUCCESS && changed) b->changes.push_back(c);
        return rc;
    }
    return withWrite(root, c);
}

long change(HKEY root, const Change& c) {
    return change(
        root, [](const Hive&) { return Unchanged(); }, c);
}

// A read of the hive as it stands (or as the open batch has changed it). It needs no write
// access: the file is read as it stands when no lock can be had, which the rename-based writer
// keeps whole.
template <typename F> long read(HKEY root, F&& f) {
    if (batch) {
        // The batch holds the hive it found when it first touched this root.
        const BatchRoot& open = batch->roots[root == HKEY_LOCAL_MACHINE ? 0 : 1];
        if (open.touched) return open.readable ? f(open.view()) : ERROR_ACCESS_DENIED;
    }
    const QString file = HiveFile(root);
    if (file.isEmpty()) return ERROR_INVALID_HANDLE;
    if (BatchRoot* b = batchRoot(root)) {
        if (!b->readable) return ERROR_ACCESS_DENIED;
        return f(b->view());
    }
    Loaded& l = slot(root, file);
    if (!load(l, false)) return ERROR_ACCESS_DENIED;
    if (!autostart::Started(root, startupOf(l, root)).empty()) {
        withWrite(root, [](Hive&, bool&) { return ERROR_SUCCESS; });
        if (!load(l, false)) return ERROR_ACCESS_DENIED;
    }
    return f(std::as_const(l.hive));
}

struct OpenKey {
    HKEY root;
    QString full;   // root name and path
    QString folded; // full as the hive's index names it, folded once when the key is opened
};

QHash<HKEY, OpenKey> handles;
HKEY nextHandle = 1;

OpenKey rootKey(HKEY root) {
    const QString name = rootName(root);
    return OpenKey{root, name, Hive::foldedPath(name)};
}

std::optional<OpenKey> resolve(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER) {
        static const OpenKey roots[2] = {rootKey(HKEY_LOCAL_MACHINE), rootKey(HKEY_CURRENT_USER)};
        return roots[key == HKEY_LOCAL_MACHINE ? 0 : 1];
    }
    const auto it = handles.constFind(key);
    if (it == handles.constEnd()) return std::nullopt;
    return *it;
}

QString fullPath(const OpenKey& base, const QString& subKey) {
    const QString rel = text::Normalise(subKey);
    return rel.isEmpty() ? base.full : base.full + QLatin1Char('\\') + rel;
}

// The key subKey names below base, its path folded once.
OpenKey subKeyOf(const OpenKey& base, const QString& subKey) {
    const QString full = fullPath(base, subKey);
    return OpenKey{base.root, full, Hive::foldedPath(full)};
}

// The keys last named below a root or an open key, so that a run of calls below a few keys (a
// configuration load reads below one and writes below another) folds each path once.
struct NamedKey {
    HKEY root = 0;
    QString subKey;
    OpenKey key;
};
std::array<std::optional<NamedKey>, 4> namedKeys;
std::size_t nextNamedKey = 0;

const OpenKey& subKeyOfCached(const OpenKey& base, HKEY root, const QString& subKey) {
    for (const auto& k : namedKeys)
        if (k && k->root == root && k->subKey == subKey) return k->key;
    auto& slot = namedKeys[nextNamedKey++ % namedKeys.size()];
    slot = NamedKey{root, subKey, subKeyOf(base, subKey)};
    return slot->key;
}

HKEY newHandle(const OpenKey& k) {
    const HKEY h = nextHandle++;
    handles.insert(h, k);
    return h;
}

} // namespace

// ---- batches -----------------------------------------------------------------------------------

Batch::Batch() {
    if (!batch) {
        batch = new BatchState;
        batch->generation = ++batchGenerations;
    }
    ++batch->depth;
    generation_ = batch->generation;
}

Batch::~Batch() {
    Commit();
}

long Batch::Commit() {
    const HeldBoxes held;
    if (done_) return rc_;
    done_ = true;
    if (!batch || batch->generation != generation_) return rc_; // dropped unwritten
    if (--batch->depth > 0) return rc_;
    BatchState* b = batch;
    batch = nullptr;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        BatchRoot& r = b->roots[root == HKEY_LOCAL_MACHINE ? 0 : 1];
        if (r.changes.empty()) continue;
        // All or nothing: the changes are made again on the hive as it is now, and written once.
        lastWriteError.clear();
        const long rc = withWrite(root, [&r](Hive& h, bool& changed) {
            for (const Change& c : r.changes) {
                const long one = c(h, changed);
                if (one != ERROR_SUCCESS) return one;
            }
            return ERROR_SUCCESS;
        });
        if (rc != ERROR_SUCCESS && rc_ == ERROR_SUCCESS) {
            rc_ = rc;
            error_ = lastWriteError;
        }
    }
    delete b;
    return rc_;
}

QByteArray DwordData(std::uint32_t n) {
    QByteArray data(4, '\0');
    for (int b = 0; b < 4; ++b)
        data[b] = static_cast<char>((n >> (8 * b)) & 0xFF);
    return data;
}

std::uint32_t DwordOf(const QByteArray& data) {
    if (data.size() != 4) return 0;
    std::uint32_t n = 0;
    for (int b = 0; b < 4; ++b)
        n |= std::uint32_t(static_cast<unsigned char>(data[b])) << (8 * b);
    return n;
}

FileCounts HiveFileCounts() {
    return fileCounts;
}

void ForgetLoadedHives() {
    for (Loaded& l : loaded)
        l.reset(QString());
}

void ForgetRunState() {
    ForgetLoadedHives();
    damageSeen.clear();
    refusalSeen.clear();
    lastWriteError.clear();
    fileCounts = FileCounts{};
    // Handles still open are no handles of a new start; their numbers are not given out again.
    handles.clear();
    delete batch;
    batch = nullptr;
}

namespace {
const run::Piece memory("registry", ForgetRunState);

// The variables that name the prefix, as the environment held them when the hive paths were
// built. Every call compares them (a test, or a benchmark, moves the prefix) instead of
// building the paths again from them.
struct HivePaths {
    QByteArray vorlixHome, dataHome, home;
    QString system, user;
    bool valid = false;
};
HivePaths hivePaths;

bool SameVariable(const QByteArray& kept, const char* name) {
    const char* now = std::getenv(name);
    return now ? kept == now : kept.isNull();
}

const HivePaths& CurrentHivePaths() {
    HivePaths& p = hivePaths;
    if (!p.valid || !SameVariable(p.vorlixHome, "VORLIX_HOME") ||
        !SameVariable(p.dataHome, "XDG_DATA_HOME") || !SameVariable(p.home, "HOME")) {
        const auto kept = [](const char* name) {
            const char* v = std::getenv(name);
            return v ? QByteArray(v) : QByteArray();
        };
        p.vorlixHome = kept("VORLIX_HOME");
        p.dataHome = kept("XDG_DATA_HOME");
        p.home = kept("HOME");
        const QString prefix = winpath::prefixDir();
        p.system = prefix + QStringLiteral("/system.reg");
        p.user = prefix + QStringLiteral("/user.reg");
        p.valid = true;
    }
    return p;
}

} // namespace

QString HiveFile(HKEY root) {
    switch (root) {
    case HKEY_LOCAL_MACHINE:
        return CurrentHivePaths().system;
    case HKEY_CURRENT_USER:
        return CurrentHivePaths().user;
    default:
        return QString();
    }
}

long RegOpenKeyEx(HKEY root, const QString& subKey, std::uint32_t /*access*/, HKEY* result) {
    const HeldBoxes held;
    const auto base = resolve(root);
    if (!base || !result) return ERROR_INVALID_HANDLE;
    const OpenKey key = subKeyOfCached(*base, root, subKey);
    const long rc = read(base->root, [&](const Hive& h) {
        return key.full == base->full || h.existsFolded(key.folded) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (rc == ERROR_SUCCESS) *result = newHandle(key);
    return rc;
}

long RegCreateKeyEx(HKEY root, const QString& subKey, std::uint32_t /*access*/, HKEY* result) {
    const HeldBoxes held;
    const auto base = resolve(root);
    if (!base || !result) return ERROR_INVALID_HANDLE;
    const OpenKey key = subKeyOfCached(*base, root, subKey);
    const bool isRoot = key.full == base->full;
    const long rc = change(
        base->root,
        [&](const Hive& h) {
            return isRoot || h.findFolded(key.folded) ? Unchanged(ERROR_SUCCESS) : Unchanged();
        },
        [key, isRoot](Hive& h, bool& changed) {
            if (!isRoot && !h.findFolded(key.folded)) {
                h.create(key.full);
                changed = true;
            }
            return ERROR_SUCCESS;
        });
    if (rc == ERROR_SUCCESS) *result = newHandle(key);
    return rc;
}

namespace {

// RegQueryValueEx on a key found in the hive h.
long queryValue(const Hive& h, const OpenKey& k, const QString& valueName, std::uint32_t* type,
                QByteArray* data, std::uint32_t* size) {
    const Key* found = h.findFolded(k.folded);
    if (!found) return h.existsFolded(k.folded) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    const Value* v = found->find(valueName);
    if (!v) return ERROR_FILE_NOT_FOUND;
    if (type) *type = v->type;
    const auto n = static_cast<std::uint32_t>(v->data.size());
    if (data) {
        if (!size) return ERROR_INVALID_PARAMETER;
        if (*size < n) {
            *size = n;
            return ERROR_MORE_DATA;
        }
        *data = v->data;
    }
    if (size) *size = n;
    return ERROR_SUCCESS;
}

} // namespace

long RegQueryValueEx(HKEY key, const QString& valueName, std::uint32_t* type, QByteArray* data,
                     std::uint32_t* size) {
    const HeldBoxes held;
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return read(k->root, [&](const Hive& h) { return queryValue(h, *k, valueName, type, data, size); });
}

long RegGetValue(HKEY root, const QString& subKey, const QString& valueName, std::uint32_t* type,
                 QByteArray* data, long* openRc) {
    const HeldBoxes held;
    long opened = ERROR_INVALID_HANDLE;
    long rc = ERROR_INVALID_HANDLE;
    if (const auto base = resolve(root)) {
        const OpenKey& key = subKeyOfCached(*base, root, subKey);
        rc = read(base->root, [&](const Hive& h) -> long {
            const Key* found = h.findFolded(key.folded);
            if (!found && key.full != base->full && !h.existsFolded(key.folded)) {
                opened = ERROR_FILE_NOT_FOUND;
                return ERROR_FILE_NOT_FOUND;
            }
            opened = ERROR_SUCCESS;
            const Value* v = found ? found->find(valueName) : nullptr;
            if (!v) return ERROR_FILE_NOT_FOUND;
            if (type) *type = v->type;
            if (data) *data = v->data;
            return ERROR_SUCCESS;
        });
        // A hive that cannot be read is a key that cannot be opened.
        if (opened == ERROR_INVALID_HANDLE) opened = rc;
    }
    if (openRc) *openRc = opened;
    return rc;
}

long RegEnumValue(HKEY key, std::uint32_t index, QString* valueName, std::uint32_t* type, QByteArray* data) {
    const HeldBoxes held;
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    return read(k->root, [&](const Hive& h) -> long {
        const Key* found = h.findFolded(k->folded);
        if (!found) return h.existsFolded(k->folded) ? ERROR_NO_MORE_ITEMS : ERROR_KEY_DELETED;
        if (index >= found->values.size()) return ERROR_NO_MORE_ITEMS;
        const Value& v = found->values[index];
        if (valueName) *valueName = v.name;
        if (type) *type = v.type;
        if (data) *data = v.data;
        return ERROR_SUCCESS;
    });
}

long RegSetValueEx(HKEY key, const QString& valueName, std::uint32_t type, const QByteArray& data) {
    const HeldBoxes held;
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    const OpenKey at = *k;
    const bool isRoot = at.full == rootName(at.root);
    return change(
        at.root,
        [&](const Hive& h) -> Unchanged {
            if (isRoot) return ERROR_ACCESS_DENIED;
            const Key* found = h.findFolded(at.folded);
            if (!found) return h.existsFolded(at.folded) ? Unchanged() : Unchanged(ERROR_KEY_DELETED);
            const Value* v = found->find(valueName);
            return v && v->type == type && v->data == data ? Unchanged(ERROR_SUCCESS) : Unchanged();
        },
        [at, isRoot, valueName, type, data](Hive& h, bool& changed) -> long {
            if (isRoot) return ERROR_ACCESS_DENIED; // no values on a root
            Key* found = h.findFolded(at.folded);
            if (!found) {
                if (!h.existsFolded(at.folded)) return ERROR_KEY_DELETED;
                found = &h.create(at.full);
            }
            if (found->set(valueName, type, data)) changed = true;
            return ERROR_SUCCESS;
        });
}

long RegDeleteValue(HKEY key, const QString& valueName) {
    const HeldBoxes held;
    const auto k = resolve(key);
    if (!k) return ERROR_INVALID_HANDLE;
    const OpenKey at = *k;
    return change(at.root, [at, valueName](Hive& h, bool& changed) -> long {
        Key* found = h.findFolded(at.folded);
        if (!found || !found->remove(valueName)) return ERROR_FILE_NOT_FOUND;
        changed = true;
        return ERROR_SUCCESS;
    });
}

long RegDeleteKey(HKEY root, const QString& subKey) {
    const HeldBoxes held;
    const auto base = resolve(root);
    if (!base) return ERROR_INVALID_HANDLE;
    const OpenKey key = subKeyOfCached(*base, root, subKey);
    // The root itself, however it is named (the root's own handle, or a handle opened on it),
    // is never deleted: that would empty the whole hive.
    if (key.full == rootName(base->root)) return ERROR_ACCESS_DENIED;
    return change(base->root, [key](Hive& h, bool& changed) -> long {
        if (!h.existsFolded(key.folded)) return ERROR_FILE_NOT_FOUND;
        h.removeTree(key.full);
        changed = true;
        return ERROR_SUCCESS;
    });
}

long RegCloseKey(HKEY key) {
    if (!rootName(key).isEmpty()) return ERROR_SUCCESS;
    return handles.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace vx::reg
