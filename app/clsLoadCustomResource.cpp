// SPDX-License-Identifier: MIT
#include "clsLoadCustomResource.h"

#include "platform/codepage.h"
#include "platform/msgbox.h"
#include "platform/safefile.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "resources/resdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace vx {

namespace {

constexpr int kNameBufferLength = 255;
// The resources are a few hundred KB at most; a file past this is none of them.
constexpr qint64 MaxItemBytes = 64 * 1024 * 1024;

// The system's unique-name service: "<folder>\<up to 3 prefix characters><4 hex digits>.tmp".
// With unique 0 it tries numbers until it can create the file (so two calls never hand out the
// same name) and returns the number used; otherwise it only forms the name. 0 on failure, with
// the buffer untouched.
unsigned GetTempFileNameA(const QString& folder, const QString& prefix, unsigned unique, QString& buffer) {
    QString base = folder;
    if (!base.endsWith(QLatin1Char('\\'))) base += QLatin1Char('\\');
    base += prefix.left(3);
    // The name must fit the caller's buffer with its terminator.
    if (base.size() + 8 >= kNameBufferLength) return 0;
    const auto nameFor = [&base](unsigned n) {
        return base + QStringLiteral("%1").arg(n, 4, 16, QLatin1Char('0')).toUpper() + QStringLiteral(".tmp");
    };
    auto fill = [&buffer](const QString& name) {
        buffer = name + QString(kNameBufferLength - name.size(), QChar(0));
    };
    if (unique != 0) {
        unique &= 0xFFFF;
        fill(nameFor(unique));
        return unique;
    }
    if (!QFileInfo(winpath::toHost(folder)).isDir()) return 0;
    unsigned n = QRandomGenerator::global()->bounded(1u, 0x10000u);
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        const QString name = nameFor(n);
        const QByteArray host = QFile::encodeName(winpath::toHost(name));
        const int fd = ::open(host.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            fill(name);
            return n;
        }
        if (errno != EEXIST) return 0;
        n = n % 0xFFFF + 1; // 1 .. 0xFFFF, never 0
    }
    return 0;
}

} // namespace

QString clsLoadCustomResource::StripTerminator(const QString& strString) {
    const int nul = strString.indexOf(QChar(0));
    return nul < 0 ? strString : strString.left(nul);
}

bool clsLoadCustomResource::GetTempFile(const QString& strDestPath, const QString& lpPrefixString,
                                        std::int16_t wUnique, QString& lpTempFilename) {
    QString folder = strDestPath;
    if (folder.isEmpty()) {
        folder = sys::TempPath().left(kNameBufferLength);
        if (folder.isEmpty()) return false;
    }
    QString buffer(kNameBufferLength, QChar(0));
    const unsigned n = GetTempFileNameA(folder, lpPrefixString, static_cast<std::uint16_t>(wUnique), buffer);
    lpTempFilename = StripTerminator(buffer);
    return n >= 1;
}

std::int32_t clsLoadCustomResource::SaveResItemToDisk(std::int16_t iResourceNum, const QString& sResourceType,
                                                      const QString& sDestFileName) {
    QByteArray data;
    if (!LoadResData(iResourceNum, sResourceType, &data)) return ErrResourceNotFound;
    if (sDestFileName.isEmpty()) return ErrBadFileName;

    // Raw bytes at the start of the file; an existing longer file keeps its tail.
    const QByteArray host = QFile::encodeName(winpath::toHost(sDestFileName));
    // The file is named in the temp folder, which others may write: a link there is not followed.
    const int fd = ::open(host.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ErrPathNotFound : ErrPathFileAccess;
    const char* p = data.constData();
    qsizetype left = data.size();
    std::int32_t result = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            result = errno == ENOSPC ? ErrDiskFull : ErrDeviceIO;
            break;
        }
        p += n;
        left -= n;
    }
    if (::close(fd) != 0 && result == 0) result = ErrDeviceIO;
    return result;
}

QString clsLoadCustomResource::writeItem(std::int32_t id, const QString& type, const QString& tempFile,
                                         std::int32_t& result) {
    // Resource ids are 16-bit: one beyond that is a fault of the caller, which gets it as the
    // run-time error it is (before any temporary file is made, so none is left behind).
    if (id < std::numeric_limits<std::int16_t>::min() || id > std::numeric_limits<std::int16_t>::max())
        throw VbError(6, QStringLiteral("Overflow"));
    QString file = tempFile;
    // Whether a name could be made is not checked: without one the write below fails.
    if (file.isEmpty()) GetTempFile(QString(), QStringLiteral("~rs"), 0, file);
    result = SaveResItemToDisk(static_cast<std::int16_t>(id), type, file);
    return file;
}

QPixmap clsLoadCustomResource::LoadPictureResource(std::int32_t ResourceID, const QString& sResourceType,
                                                   const QString& TempFile) {
    std::int32_t result = 0;
    const QString file = writeItem(ResourceID, sResourceType, TempFile, result);
    if (result != 0) return QPixmap();
    const QString host = winpath::toHost(file);
    // Read back by the name just written, in a temp folder others may write: a link another
    // user put in its place is not followed.
    QPixmap picture;
    if (const RegularFileRead read = ReadOwnNamedFile(host, MaxItemBytes); read.ok())
        picture.loadFromData(read.bytes);
    QFile::remove(host);
    return picture;
}

QString clsLoadCustomResource::LoadRTFResource(std::int32_t ResourceID, const QString& sResourceType,
                                               const QString& TempFile) {
    std::int32_t result = 0;
    const QString file = writeItem(ResourceID, sResourceType, TempFile, result);
    return result == 0 ? file : QString();
}

QString clsLoadCustomResource::LoadTextResourceString(std::int32_t ResourceID, const QString& sResourceType,
                                                      const QString& TempFile) {
    std::int32_t result = 0;
    const QString file = writeItem(ResourceID, sResourceType, TempFile, result);
    if (result != 0) {
        MsgBox(QStringLiteral("Unable to save resource item to disk!"), vbCritical + vbOKOnly, AppTitle());
        return QString();
    }
    const QString host = winpath::toHost(file);
    QString text;
    if (const RegularFileRead read = ReadOwnNamedFile(host, MaxItemBytes); read.ok())
        text = fromAnsi(read.bytes);
    QFile::remove(host);
    return text;
}

QString clsLoadCustomResource::LoadTextResourceName(std::int32_t ResourceID, const QString& sResourceType,
                                                    const QString& TempFile) {
    return LoadRTFResource(ResourceID, sResourceType, TempFile);
}

} // namespace vx
