// SPDX-License-Identifier: MIT
// Reading files that outside input names. A name may point at a FIFO (which would block the
// program for ever), a device (which never ends) or a huge file: such files are opened without
// blocking, refused unless they are regular files, and read only up to a cap that no valid file
// of the kind reaches.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vx {

enum class ReadRefusal {
    None,
    NotFound,     // missing, or a folder
    NotRegular,   // FIFO, socket, device
    TooLarge,     // larger than the cap
    AccessDenied, // open refused by permissions
    IoError,      // read failed part-way
};

struct RegularFileRead {
    QByteArray bytes;
    ReadRefusal refusal = ReadRefusal::None;
    int errorNumber = 0; // errno of the failing call, 0 when none
    bool ok() const { return refusal == ReadRefusal::None; }
    // A sentence for stderr and for messages: what was refused and why.
    QString reason(const QString& hostPath) const;
};

// Reads the whole of hostPath when it is a regular file of at most maxBytes.
RegularFileRead ReadRegularFile(const QString& hostPath, qint64 maxBytes);
// The same, except that a longer file gives its first maxBytes with the refusal TooLarge: what
// can be read of a file that something made too long.
RegularFileRead ReadRegularFileStart(const QString& hostPath, qint64 maxBytes);

// Appends bytes to hostPath, creating it (mode 0644) when it does not exist. The file is named
// inside a folder that others may be able to write (a log folder), so a symbolic link of that
// name is never followed: a link is refused with ELOOP, and anything but a regular file with
// EINVAL, before a byte is written. The open never blocks. 0 on success, else the errno.
int AppendToRegularFile(const QString& hostPath, const QByteArray& bytes);
// The reason AppendToRegularFile gave, as a sentence part for the journal.
QString AppendRefusalText(int err);

} // namespace vx
