// SPDX-License-Identifier: MIT
#include "safefile.h"

#include "atomicfile.h"
#include "winpath.h"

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
    case ReadRefusal::ForeignLink:
        return QStringLiteral("%1: '%2' is a symbolic link of another user, which is not followed; nothing "
                              "was read")
            .arg(hostPath, foreignLink);
    }
    return {};
}

namespace {

constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// The read of ReadRegularFile on what open() gave: fd, or -1 with errno. keepStart: a longer
// file gives its first maxBytes with the refusal TooLarge.
RegularFileRead ReadOpened(int fd, qint64 maxBytes, bool keepStart) {
    RegularFileRead r;
    const auto refuse = [&r](ReadRefusal why, int err) {
        r.bytes.clear();
        r.refusal = why;
        r.errorNumber = err;
        return r;
    };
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
    r.mode = st.st_mode;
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

// The owner of the prefix folder; a uid nobody has when it cannot be told.
uid_t PrefixOwner() {
    struct stat st {};
    if (::stat(QFile::encodeName(winpath::prefixDir()).constData(), &st) != 0) return static_cast<uid_t>(-1);
    return st.st_uid;
}

} // namespace

RegularFileRead ReadRegularFile(const QString& hostPath, qint64 maxBytes) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it is dropped again for
    // the read of a regular file.
    return ReadOpened(::open(QFile::encodeName(hostPath).constData(), ReadFlags), maxBytes, false);
}

RegularFileRead ReadRegularFileStart(const QString& hostPath, qint64 maxBytes) {
    return ReadOpened(::open(QFile::encodeName(hostPath).constData(), ReadFlags), maxBytes, true);
}

int OpenOwnNamedFile(const QString& hostPath, int flags, QString* foreignLink) {
    // The links are judged first; the file they lead to is then opened without following a
    // link, so one planted in between is not followed either: the walk is made again for it.
    for (int tries = 0; tries < 8; ++tries) {
        QString resolved, untrusted;
        int err = 0;
        if (!ResolveTrustedLinks(hostPath, resolved, err, untrusted)) {
            if (foreignLink) *foreignLink = untrusted;
            errno = err;
            return -1;
        }
        const int fd = ::open(QFile::encodeName(resolved).constData(), ReadFlags | flags | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ELOOP) continue;
            return -1;
        }
        // O_PATH opens a link itself rather than refusing it.
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode)) {
            ::close(fd);
            continue;
        }
        return fd;
    }
    errno = ELOOP;
    return -1;
}

namespace {

RegularFileRead ReadOwnNamed(const QString& hostPath, qint64 maxBytes, bool keepStart) {
    QString foreign;
    const int fd = OpenOwnNamedFile(hostPath, 0, &foreign);
    if (fd < 0 && !foreign.isEmpty()) {
        RegularFileRead r;
        r.refusal = ReadRefusal::ForeignLink;
        r.errorNumber = ELOOP;
        r.foreignLink = foreign;
        return r;
    }
    return ReadOpened(fd, maxBytes, keepStart);
}

} // namespace

RegularFileRead ReadOwnNamedFile(const QString& hostPath, qint64 maxBytes) {
    return ReadOwnNamed(hostPath, maxBytes, false);
}

RegularFileRead ReadOwnNamedFileStart(const QString& hostPath, qint64 maxBytes) {
    return ReadOwnNamed(hostPath, maxBytes, true);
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
    else if (st.st_nlink > 1)
        err = AppendRefusedLinked;
    else if (st.st_uid != ::geteuid() && st.st_uid != PrefixOwner())
        err = AppendRefusedOwner;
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
    if (err == AppendRefusedLinked)
        return QStringLiteral(
            "it has more than one hard link, so it is not the program's own file; nothing was written");
    if (err == AppendRefusedOwner)
        return QStringLiteral("it belongs to another user than the prefix's owner, so it is not the "
                              "program's own file; nothing was written");
    if (err == EINVAL) return QStringLiteral("not a regular file");
    return SystemErrorText(err);
}

} // namespace vx
