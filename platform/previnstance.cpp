// SPDX-License-Identifier: MIT
#include "previnstance.h"

#include "lockfile.h"
#include "runmemory.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace vx::sys {

InstanceLock::~InstanceLock() {
    Release();
}

namespace {

// Tries the exclusive lock for a moment, then holds the shared one. Returns whether another
// holder kept the exclusive lock away.
bool CheckAndShare(int fd) {
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    const bool other = rc != 0 && errno == EWOULDBLOCK;
    // Hold the shared lock from now on, so a later copy sees this one. A copy that is just
    // checking holds the exclusive lock only for a moment, so waiting for the shared one is
    // short.
    do
        rc = ::flock(fd, LOCK_SH);
    while (rc != 0 && errno == EINTR);
    return other;
}

} // namespace

bool InstanceLock::Acquire(const QString& hostPath) {
    Release();
    // The lock file, and the folder it lies in: a read-only prefix may have no lock file and
    // allow none to be made, but its folder can always be opened and locked. Every copy locks
    // both, so copies that reach only one of them still see each other.
    fd_ = OpenLockFile(hostPath);
    dirFd_ = ::open(QFile::encodeName(QFileInfo(hostPath).absolutePath()).constData(),
                    O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool other = false;
    if (fd_ >= 0) other = CheckAndShare(fd_);
    if (dirFd_ >= 0) other = CheckAndShare(dirFd_) || other;
    if (fd_ < 0 && dirFd_ >= 0) std::swap(fd_, dirFd_);
    return other;
}

void InstanceLock::Release() {
    for (int* fd : {&fd_, &dirFd_})
        if (*fd >= 0) {
            ::close(*fd); // closing the file drops the lock
            *fd = -1;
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

namespace {
// A new start asks again and holds no lock yet.
const run::Piece memory("running copies", ResetPrevInstance);
} // namespace

} // namespace vx::sys
