// SPDX-License-Identifier: MIT
#include "lockfile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// Follows symbolic links in the folder's path; uid and gid are set only when it returns true.
bool FolderOwner(const QString& hostPath, uid_t& uid, gid_t& gid) {
    struct stat st {};
    if (::stat(QFile::encodeName(QFileInfo(hostPath).absolutePath()).constData(), &st) != 0) return false;
    uid = st.st_uid;
    gid = st.st_gid;
    return true;
}

} // namespace

void KeepFolderOwner(int fd, const QString& hostPath) {
    if (fd < 0 || ::geteuid() != 0) return;
    uid_t uid;
    gid_t gid;
    struct stat st {};
    if (!FolderOwner(hostPath, uid, gid) || ::fstat(fd, &st) != 0) return;
    if (st.st_uid != uid || st.st_gid != gid) (void)::fchown(fd, uid, gid);
}

void KeepFolderOwner(const QString& hostPath) {
    if (::geteuid() != 0) return;
    uid_t uid;
    gid_t gid;
    struct stat st {};
    const QByteArray path = QFile::encodeName(hostPath);
    // A symbolic link is left alone, because chown would follow it and change the owner of its
    // target.
    if (!FolderOwner(hostPath, uid, gid) || ::lstat(path.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    if (st.st_uid != uid || st.st_gid != gid) (void)::chown(path.constData(), uid, gid);
}

int OpenLockFile(const QString& hostPath, int* error) {
    const QByteArray path = QFile::encodeName(hostPath);
    int fd;
    // O_NOFOLLOW makes a symbolic link at the path an error, O_NONBLOCK keeps the open from
    // waiting on a FIFO, and O_CLOEXEC keeps the descriptor, and so its lock, out of programs
    // started by exec.
    do
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0) {
        KeepFolderOwner(fd, hostPath);
        return fd;
    }
    // Kept because the read-only open below overwrites errno.
    const int first = errno;
    do
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    // A missing file in a folder without write permission gives EACCES first and ENOENT second;
    // EACCES is reported, as it tells why the file could not be created.
    if (fd < 0 && error) *error = first == EACCES || first == EROFS || first == EPERM ? first : errno;
    return fd;
}

} // namespace vx
