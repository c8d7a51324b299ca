// SPDX-License-Identifier: MIT
#include "atomicfile.h"

#include "journal.h"
#include "lockfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

QString SystemErrorText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

namespace {

// A link is followed only when it is this user's, or its folder's owner's: in a folder that
// others may write (a log folder, drive C of a prefix of root's), a link planted by another
// user would make the write replace a file of the writer's elsewhere.
bool LinkTrusted(const QString& link, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return true;
    struct stat dir {};
    return ::stat(QFile::encodeName(QFileInfo(link).absolutePath()).constData(), &dir) == 0 &&
           dir.st_uid == st.st_uid;
}

} // namespace

bool ResolveTrustedLinks(const QString& hostPath, QString& resolved, int& err, QString& untrusted) {
    QString path = QFileInfo(hostPath).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        const QByteArray p = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        if (!LinkTrusted(path, st)) {
            untrusted = path;
            err = ELOOP;
            return false;
        }
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(p.constData(), buf, sizeof buf);
        if (n < 0 || n == static_cast<ssize_t>(sizeof buf)) {
            err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const QString link = QFile::decodeName(QByteArray(buf, static_cast<qsizetype>(n)));
        path = QDir::isAbsolutePath(link) ? link : QFileInfo(path).absolutePath() + QLatin1Char('/') + link;
    }
    err = ELOOP;
    return false;
}

namespace {

bool ProcessGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Leftovers of writes that were killed before their rename: their writer's process is gone.
// A file of this process, or of one still running, may belong to a write under way and stays.
void RemoveLeftoversOfDeadWriters(const QFileInfo& target) {
    const QDir dir = target.absoluteDir();
    const QString prefix = QStringLiteral(".") + target.fileName() + QStringLiteral(".");
    const pid_t self = ::getpid();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!name.startsWith(prefix)) continue;
        const pid_t writer = AtomicFile::WriterOf(name, target.fileName());
        if (writer > 0 && writer != self && ProcessGone(writer)) QFile::remove(dir.filePath(name));
    }
}

} // namespace

pid_t AtomicFile::WriterOf(const QString& name, const QString& target) {
    static const QRegularExpression tail(QStringLiteral("^([0-9]{1,9})\\.[A-Za-z0-9]{6}$"));
    const QString prefix = QStringLiteral(".") + target + QStringLiteral(".");
    if (!name.startsWith(prefix)) return 0;
    const QRegularExpressionMatch m = tail.match(QStringView(name).mid(prefix.size()));
    return m.hasMatch() ? static_cast<pid_t>(m.captured(1).toLong()) : 0;
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const QString& what, int err) {
    errno_ = err;
    error_ = what + QStringLiteral(": ") + SystemErrorText(err);
    Journal(error_);
    discard();
    return false;
}

bool AtomicFile::open(const QString& hostPath) {
    discard();
    error_.clear();
    errno_ = 0;
    target_ = hostPath;
    int err = 0;
    QString untrusted;
    if (!ResolveTrustedLinks(hostPath, target_, err, untrusted)) {
        if (untrusted.isEmpty()) return fail(QStringLiteral("Cannot replace '%1'").arg(hostPath), err);
        error_ = QStringLiteral("Cannot replace '%1': '%2' is a symbolic link of another user, which is not "
                                "followed; nothing was written")
                     .arg(hostPath, untrusted);
        errno_ = err;
        Journal(error_);
        return false;
    }
    const QByteArray target = QFile::encodeName(target_);
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    if (replacing) {
        if (S_ISDIR(old.st_mode)) {
            error_ = QStringLiteral("'%1' is a folder").arg(hostPath);
            errno_ = EISDIR;
            Journal(error_);
            return false;
        }
        // A FIFO or a device is not ours to replace (and a link to one must not swap a
        // system file for a plain one).
        if (!S_ISREG(old.st_mode)) {
            error_ = QStringLiteral("'%1' is not a regular file").arg(hostPath);
            errno_ = EINVAL;
            Journal(error_);
            return false;
        }
        // A read-only file stays as it is, as on the Windows platform, where even an
        // administrator cannot overwrite a file marked read-only.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return fail(QStringLiteral("Cannot replace '%1'").arg(hostPath), errno);
        if ((old.st_mode & 0222) == 0)
            return fail(QStringLiteral("Cannot replace '%1'").arg(hostPath), EACCES);
    }

    // A name of our own beside the target, so the rename stays inside one file system; the
    // process id in it tells a later write whether its writer still runs.
    const QFileInfo fi(target_);
    QByteArray pattern =
        QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.') +
                          QString::number(::getpid()) + QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return fail(QStringLiteral("Cannot create '%1'").arg(hostPath), errno);
    temp_ = QFile::decodeName(pattern);
    RemoveLeftoversOfDeadWriters(fi);

    if (replacing) {
        // The new file is the old one to everybody else: same owner, group and mode. Only root
        // may give a file away; anyone may pass it to a group of their own. The owner goes
        // first, since a change of owner clears the set-id bits.
        if (::geteuid() == 0) {
            if (::fchown(fd_, old.st_uid, old.st_gid) != 0)
                return fail(QStringLiteral("Cannot keep the owner of '%1'").arg(hostPath), errno);
        } else if (old.st_gid != ::getegid()) {
            [[maybe_unused]] const int rc = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        }
        ::fchmod(fd_, old.st_mode & 07777);
    } else {
        ::fchmod(fd_, 0644);
    }
    return true;
}

bool AtomicFile::write(const QByteArray& bytes) {
    if (fd_ < 0) {
        error_ = QStringLiteral("The file is not open");
        errno_ = EBADF;
        return false;
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(QStringLiteral("Cannot write '%1'").arg(target_), errno);
        }
        p += n;
        left -= n;
    }
    return true;
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        error_ = QStringLiteral("The file is not open");
        errno_ = EBADF;
        return false;
    }
    if (::fsync(fd_) != 0) return fail(QStringLiteral("Cannot write '%1'").arg(target_), errno);
    if (::close(fd_) != 0) {
        fd_ = -1;
        return fail(QStringLiteral("Cannot write '%1'").arg(target_), errno);
    }
    fd_ = -1;
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(target_).constData()) != 0)
        return fail(QStringLiteral("Cannot replace '%1'").arg(target_), errno);
    temp_.clear();
    // The rename itself must reach the disk too.
    const int dir = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.isEmpty()) {
        ::unlink(QFile::encodeName(temp_).constData());
        temp_.clear();
    }
}

bool WriteFileAtomically(const QString& hostPath, const QByteArray& content, QString* error) {
    AtomicFile f;
    const bool ok = f.open(hostPath) && f.write(content) && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}

void AtomicFile::restrictTo(mode_t mode) {
    if (fd_ < 0) return;
    // The owner first: a change of owner may clear mode bits, never add them.
    KeepFolderOwner(fd_, target_);
    struct stat st {};
    if (::fstat(fd_, &st) == 0) ::fchmod(fd_, st.st_mode & mode & 0777);
}

bool WriteCopyAside(const QString& hostPath, const QByteArray& content, mode_t originalMode, QString* error) {
    AtomicFile f;
    bool ok = f.open(hostPath);
    if (ok) f.restrictTo(originalMode);
    ok = ok && f.write(content) && f.commit();
    if (!ok && error) *error = f.errorString();
    return ok;
}

} // namespace vx
