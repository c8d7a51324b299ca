// SPDX-License-Identifier: MIT
#include "otheruser.h"

#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::test {

// Starts programs under another user's ids and reads or changes file owners. The ids are switched
// in the forked child, so the calling process keeps its own.
bool CanRunAsOtherUser() {
    return ::geteuid() == 0;
}

void StartAsOtherUser(QProcess& process, const QString& program, const QStringList& args) {
    // The user id goes last, since giving up root also gives up the right to change groups. If a
    // step fails the child exits with 99, so the program never runs with root's rights.
    process.setChildProcessModifier([] {
        // Between fork and exec: only async-signal-safe calls.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(OtherGid, OtherGid, OtherGid) != 0 ||
            ::setresuid(OtherUid, OtherUid, OtherUid) != 0)
            ::_exit(99);
    });
    process.start(program, args);
}

OtherUserRun RunAsOtherUser(const QString& program, const QStringList& args) {
    QProcess p;
    StartAsOtherUser(p, program, args);
    p.closeWriteChannel(); // nothing to read: its input ends at once
    OtherUserRun r;
    // A failed start or a run over 60 seconds leaves exitCode at -1.
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool ChangeOwner(const QString& path, uid_t uid, gid_t gid) {
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

long OwnerOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return static_cast<long>(st.st_uid);
}

} // namespace vx::test
