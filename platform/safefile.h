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
    ForeignLink,  // a symbolic link of another user on the way (ReadOwnNamedFile)
};

struct RegularFileRead {
    QByteArray bytes;
    ReadRefusal refusal = ReadRefusal::None;
    int errorNumber = 0; // errno of the failing call, 0 when none
    QString foreignLink; // the link of another user that was not followed
    unsigned mode = 0;   // the file's st_mode, once it was opened
    bool ok() const { return refusal == ReadRefusal::None; }
    // A sentence for stderr and for messages: what was refused and why.
    QString reason(const QString& hostPath) const;
};

// Reads the whole of hostPath when it is a regular file of at most maxBytes.
RegularFileRead ReadRegularFile(const QString& hostPath, qint64 maxBytes);
// The same, except that a longer file gives its first maxBytes with the refusal TooLarge: what
// can be read of a file that something made too long.
RegularFileRead ReadRegularFileStart(const QString& hostPath, qint64 maxBytes);

// Files the program opens by a name of its own choosing (the restart file, the hives, its
// temporary files), not one a person picked: they lie in folders others may be able to write,
// so a symbolic link of that name is followed only when it is trusted as the writes trust it
// (this user's, or its folder owner's, see atomicfile.h). A link another user planted is not
// followed, for reading either: it could make the program read, and then copy aside or act on,
// a file only the program's user may read.
// Opens hostPath with O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | flags (O_PATH for a pin);
// -1 with errno on failure, ELOOP and the link's path in *foreignLink for a link of another user.
int OpenOwnNamedFile(const QString& hostPath, int flags, QString* foreignLink = nullptr);
// ReadRegularFile and ReadRegularFileStart for such a name; a link of another user is refused
// as ForeignLink.
RegularFileRead ReadOwnNamedFile(const QString& hostPath, qint64 maxBytes);
RegularFileRead ReadOwnNamedFileStart(const QString& hostPath, qint64 maxBytes);

// Appends bytes to hostPath, creating it (mode 0644) when it does not exist. The file is named
// inside a folder that others may be able to write (a log folder), so a symbolic link of that
// name is never followed: a link is refused with ELOOP, and anything but a regular file with
// EINVAL, before a byte is written. Only the program's own file is appended to: one with more
// than one hard link (AppendRefusedLinked) may be another file's second name, and one owned by
// neither the prefix's owner nor this process's user (AppendRefusedOwner) was left there by
// someone else. The open never blocks. 0 on success, else the errno or one of those two.
constexpr int AppendRefusedLinked = -1;
constexpr int AppendRefusedOwner = -2;
int AppendToRegularFile(const QString& hostPath, const QByteArray& bytes);
// The reason AppendToRegularFile gave, as a sentence part for the journal.
QString AppendRefusalText(int err);

} // namespace vx
