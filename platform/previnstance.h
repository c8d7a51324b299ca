// SPDX-License-Identifier: MIT
// The previous-instance flag: whether another copy of the program is running on this prefix.
//
// Every running copy holds a shared lock on a lock file in the prefix (and on the prefix folder,
// for a read-only prefix where no lock file can be made). A starting copy first
// tries for the exclusive lock: when it gets it no other copy holds the file, and it steps down
// to the shared lock; when it does not, another copy is running. The kernel drops a copy's lock
// when it ends in any way, a crash included, so a lock is never left behind.
#pragma once

#include <QString>

namespace vx::sys {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes this copy's share of the lock on the file (host path) and on its folder. Returns
    // whether another copy already held either. Nothing that can be locked (no such folder)
    // counts as no other copy.
    bool Acquire(const QString& hostPath);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    int dirFd_ = -1;
};

// The lock file of the prefix.
QString InstanceLockFile();

// Whether another copy was running when this copy first asked. The first call takes this
// copy's lock for the rest of its life; later calls give the same answer.
bool PrevInstance();
// For tests: forgets the answer and drops this copy's lock, so the next call asks again (in the
// prefix set then).
void ResetPrevInstance();

} // namespace vx::sys
