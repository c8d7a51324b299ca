// SPDX-License-Identifier: MIT
// Files the program must read back are never written in place: the content goes to a new file
// in the same folder, which is flushed to disk and then renamed over the old one, so a crash or
// a full disk leaves either the old file or the new one, never half of either.
//
// The replacement behaves as writing the file would on the Windows platform: a file the caller
// may not write (no write permission, or a read-only file, whoever asks) is refused with
// EACCES; the new file keeps the owner, group and mode of the old one; a symbolic link is
// written through, so the link stays and the file it names gets the new content. A link is
// followed only when it belongs to the writing user or to the owner of its folder - the user's
// own links in the user's own folders; a link another user planted in a folder others may
// write is refused with ELOOP and nothing is written.
//
// The temporary file is named ".<name>.<pid>.XXXXXX". A writer killed before its rename leaves
// it behind; the next write beside the same target removes the leftovers of writers whose
// process is gone. File times play no part in this, so a clock set by hand or a network drive
// whose clock differs never makes a write remove a temporary file still in use.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace vx {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile(); // discards an uncommitted file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside hostPath (beside the file a link names). False and an
    // error text when it cannot, or when the target may not be written.
    bool open(const QString& hostPath);
    bool write(const QByteArray& bytes);
    // Gives the new file at most the permission bits of mode and, in a root run, the owner and
    // group of its folder (for a copy kept aside); before commit.
    void restrictTo(mode_t mode);
    // Flushes, syncs and renames into place.
    bool commit();
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    QString errorString() const { return error_; }
    // The errno of the last failure (EISDIR when the target is a folder, EACCES when it may not
    // be written); 0 after success.
    int errorNumber() const { return errno_; }

    // The process id a temporary file name holds, or 0 when name is not one of ours for target
    // (a file name without folder).
    static pid_t WriterOf(const QString& name, const QString& target);

private:
    bool fail(const QString& what, int err);

    QString target_; // the file that is replaced: the end of a chain of links
    QString temp_;
    int fd_ = -1;
    QString error_;
    int errno_ = 0;
};

// The whole file in one go. On failure the old file is left as it was and error gets the reason.
bool WriteFileAtomically(const QString& hostPath, const QByteArray& content, QString* error = nullptr);

// A copy of a file kept aside (a damaged file, before anything writes over it), written as
// WriteFileAtomically writes a new file, but never more readable than the file it copies: it
// gets at most that file's permission bits (originalMode), and in a root run the owner the
// folder's files have, both before it gets its name.
bool WriteCopyAside(const QString& hostPath, const QByteArray& content, mode_t originalMode,
                    QString* error = nullptr);

// The file hostPath names once its symbolic links are followed (a relative link is read from
// the link's folder; the end of the chain may be missing, a dangling link names the file to
// create). A link is followed only when it is trusted, as for the writes above: one another user
// planted ends the walk with ELOOP and its path in untrusted. False with err otherwise too.
bool ResolveTrustedLinks(const QString& hostPath, QString& resolved, int& err, QString& untrusted);

// The text the system gives for an error number (strerror), as shown in messages.
QString SystemErrorText(int err);

} // namespace vx
