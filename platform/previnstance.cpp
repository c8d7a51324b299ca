#include "previnstance.h"

#include "winpath.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vx::sys {

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(const QString& hostPath) {
    Release();
    const QByteArray path = QFile::encodeName(hostPath);
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    int rc;
    do
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    const bool other = rc != 0;
    // Hold the shared lock from now on, so a later copy sees this one. A copy that is just
    // checking holds the exclusive lock only for a moment, so waiting for the shared one is
    // short.
    do
        rc = ::flock(fd_, LOCK_SH);
    while (rc != 0 && errno == EINTR);
    return other;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the file drops the lock
        fd_ = -1;
    }
}

QString InstanceLockFile() {
    winpath::ensurePrefix();
    return QDir(winpath::prefixDir()).filePath(QStringLiteral(".instance.lock"));
}

namespace {
struct ThisCopy {
    InstanceLock lock;
    bool asked = false;
    bool other = false;
};
ThisCopy& thisCopy() {
    static ThisCopy c;
    return c;
}
} // namespace

bool PrevInstance() {
    ThisCopy& c = thisCopy();
    if (!c.asked) {
        c.other = c.lock.Acquire(InstanceLockFile());
        c.asked = true;
    }
    return c.other;
}

void ResetPrevInstance() {
    ThisCopy& c = thisCopy();
    c.lock.Release();
    c.asked = false;
    c.other = false;
}

} // namespace vx::sys
