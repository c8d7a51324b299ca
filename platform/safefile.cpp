// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "atomicfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

QString RegularFileRead::reason(const QString& hostPath) const {
    switch (refusal) {
    case ReadRefusal::None:
        return {};
    case ReadRefusal::NotFound:
        return QStringLiteral("%1: not found").arg(hostPath);
    case ReadRefusal::NotRegular:
        return QStringLiteral("%1: not a regular file").arg(hostPath);
    case ReadRefusal::TooLarge:
        return QStringLiteral("%1: larger than any valid file of its kind").arg(hostPath);
    case ReadRefusal::AccessDenied:
    case ReadRefusal::IoError:
        return QStringLiteral("%1: %2").arg(hostPath, SystemErrorText(errorNumber));
    }
    return {};
}

namespace {

RegularFileRead ReadCapped(const QString& hostPath, qint64 maxBytes, bool keepStart) {
    RegularFileRead r;
    const auto refuse = [&r](ReadRefusal why, int err) {
        r.bytes.clear();
        r.refusal = why;
        r.errorNumber = err;
        return r;
    };
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is dropped again
    // below for the read of a regular file.
    const int fd =
        ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR || err == EISDIR || err == ENAMETOOLONG || err == ELOOP)
            return refuse(ReadRefusal::NotFound, err);
        return refuse(ReadRefusal::AccessDenied, err);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(ReadRefusal::IoError, errno);
    if (S_ISDIR(st.st_mode)) return refuse(ReadRefusal::NotFound, EISDIR);
    if (!S_ISREG(st.st_mode)) return refuse(ReadRefusal::NotRegular, 0);
    if (st.st_size > maxBytes && !keepStart) return refuse(ReadRefusal::TooLarge, EFBIG);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    // The size may change while reading (a log still being written): read to the end, but
    // never past the cap.
    r.bytes.reserve(static_cast<qsizetype>(std::min<qint64>(st.st_size, maxBytes)));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(ReadRefusal::IoError, errno);
        }
        if (n == 0) break;
        if (r.bytes.size() + n > maxBytes) {
            if (!keepStart) return refuse(ReadRefusal::TooLarge, EFBIG);
            r.bytes.append(buf, static_cast<qsizetype>(maxBytes - r.bytes.size()));
            r.refusal = ReadRefusal::TooLarge;
            r.errorNumber = EFBIG;
            return r;
        }
        r.bytes.append(buf, static_cast<qsizetype>(n));
    }
    return r;
}

} // namespace

RegularFileRead ReadRegularFile(const QString& hostPath, qint64 maxBytes) {
    return ReadCapped(hostPath, maxBytes, false);
}

RegularFileRead ReadRegularFileStart(const QString& hostPath, qint64 maxBytes) {
    return ReadCapped(hostPath, maxBytes, true);
}

int AppendToRegularFile(const QString& hostPath, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(hostPath);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return ELOOP;
        if (!S_ISREG(st.st_mode)) return EINVAL;
    }
    // O_NOFOLLOW again: a link planted between the look and the open is refused just the same.
    const int fd =
        ::open(name.constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return errno;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    for (const char *p = bytes.constData(), *end = p + bytes.size(); err == 0 && p < end;) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(end - p));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            err = n < 0 ? errno : EIO;
        else
            p += n;
    }
    ::close(fd);
    return err;
}

QString AppendRefusalText(int err) {
    if (err == ELOOP)
        return QStringLiteral("it is a symbolic link, which is not followed; nothing was written");
    if (err == EINVAL) return QStringLiteral("not a regular file");
    return SystemErrorText(err);
}

} // namespace vx
