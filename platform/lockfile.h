// SPDX-License-Identifier: MIT
// Lock files in the prefix, and the ownership of the files the program makes there.
//
// A run as root (for the board ports) works on a prefix that belongs to a user: every file it
// makes there goes to the owner of the folder it lies in, so the user's next run can use it.
// Locks are taken with flock, which needs no write access to the file: a lock file that cannot
// be opened for writing (another owner, a read-only prefix) is locked through a read-only open.
#pragma once

#include <QString>

namespace vx {

// Opens a lock file for flock: read-write and created when missing, else read-only. Returns
// the descriptor, or -1 with the reason (errno) in *error when it can be opened neither way.
int OpenLockFile(const QString& hostPath, int* error = nullptr);

// When this process runs as root, gives the file to the owner and group of the folder it lies
// in. Nothing happens otherwise, or when they own it already.
void KeepFolderOwner(int fd, const QString& hostPath);
void KeepFolderOwner(const QString& hostPath);

} // namespace vx
