#include "atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

QString SystemErrorText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

namespace {

// A process killed between creating its temporary file and renaming it leaves that file
// behind. Ours are named ".<name>.XXXXXX"; one that has not changed for an hour belongs to no
// write still running.
void RemoveStaleTemporaries(const QFileInfo& target) {
    const QDir dir = target.absoluteDir();
    const QString prefix = QStringLiteral(".") + target.fileName() + QStringLiteral(".");
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-3600);
    const QFileInfoList entries = dir.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& e : entries)
        if (e.lastModified() < cutoff) QFile::remove(e.absoluteFilePath());
}

} // namespace

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::fail(const QString& what, int err) {
    errno_ = err;
    error_ = what + QStringLiteral(": ") + SystemErrorText(err);
    discard();
    return false;
}

bool AtomicFile::open(const QString& hostPath) {
    discard();
    error_.clear();
    errno_ = 0;
    target_ = hostPath;
    const QFileInfo fi(hostPath);
    if (fi.isDir()) {
        error_ = QStringLiteral("'%1' is a folder").arg(hostPath);
        errno_ = EISDIR;
        return false;
    }
    // A name of our own beside the target, so the rename stays inside one file system.
    QByteArray pattern = QFile::encodeName(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() +
                                           QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int err = errno;
        errno_ = err;
        error_ = QStringLiteral("Cannot create '%1': ").arg(hostPath) + SystemErrorText(err);
        return false;
    }
    temp_ = QFile::decodeName(pattern);
    RemoveStaleTemporaries(fi);
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat st {};
    if (::stat(QFile::encodeName(hostPath).constData(), &st) == 0)
        ::fchmod(fd_, st.st_mode & 07777);
    else
        ::fchmod(fd_, 0644);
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

} // namespace vx
