// Files the program must read back are never written in place: the content goes to a new file
// in the same folder, which is flushed to disk and then renamed over the old one, so a crash or
// a full disk leaves either the old file or the new one, never half of either.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile(); // discards an uncommitted file
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside hostPath. False and an error text when it cannot.
    bool open(const QString& hostPath);
    bool write(const QByteArray& bytes);
    // Flushes, syncs and renames into place.
    bool commit();
    void discard();

    bool isOpen() const { return fd_ >= 0; }
    QString errorString() const { return error_; }
    // The errno of the last failure (EISDIR when the target is a folder); 0 after success.
    int errorNumber() const { return errno_; }

private:
    bool fail(const QString& what, int err);

    QString target_;
    QString temp_;
    int fd_ = -1;
    QString error_;
    int errno_ = 0;
};

// The whole file in one go. On failure the old file is left as it was and error gets the reason.
bool WriteFileAtomically(const QString& hostPath, const QByteArray& content, QString* error = nullptr);

// The text the system gives for an error number (strerror), as shown in messages.
QString SystemErrorText(int err);

} // namespace vx
