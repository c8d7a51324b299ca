// SPDX-License-Identifier: MIT
// Running a second copy as another user, for tests of prefixes that belong to someone else or
// cannot be written. Only a root runner can start one; tests skip otherwise.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace vx::test {

// The user the other copy runs as (nobody), and its group.
constexpr uid_t OtherUid = 65534;
constexpr gid_t OtherGid = 65534;

// Whether this runner can start a copy as OtherUid (it is root).
bool CanRunAsOtherUser();

// Starts program as OtherUid; it inherits the environment (VORLIX_HOME included).
void StartAsOtherUser(QProcess& process, const QString& program, const QStringList& args);

struct OtherUserRun {
    int exitCode = -1;
    QStringList out; // stdout, by lines
    QString err;
};
// Runs program as OtherUid to its end.
OtherUserRun RunAsOtherUser(const QString& program, const QStringList& args);

// Changes the owner of a file or folder (not following a symbolic link); false when it cannot.
bool ChangeOwner(const QString& path, uid_t uid, gid_t gid);
// The owner's uid of a file or folder, -1 when it does not exist.
long OwnerOf(const QString& path);

} // namespace vx::test
