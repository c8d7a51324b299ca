// SPDX-License-Identifier: MIT
// Privileges at start. A program that holds root or CAP_SYS_RAWIO for the boards needs that
// privilege for one thing only: taking the port access, which then stays with the process.
// So the start takes it first and drops everything else before any file of the prefix is read:
// the capability sets always, and a root run becomes an ordinary user again - the caller
// behind a set-user-id program, or for a run as root (sudo) the owner of the prefix, so that
// the files it writes stay the user's. What the process starts later (System Info) must not get
// back what was dropped: a process that stays uid 0 would regain every capability at its next
// exec, so before that the securebits are locked against it, the bounding set is emptied, the
// ambient set cleared and no_new_privs set.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

namespace vx::privileges {

// What the process holds when it starts.
struct Facts {
    uid_t ruid = 0, euid = 0;
    gid_t rgid = 0, egid = 0;
    bool rawio = false;         // CAP_SYS_RAWIO in the effective or permitted set
    bool anyCapability = false; // any capability in the effective, permitted or inheritable set
    bool noNewPrivs = false;    // no_new_privs is set
    // Securebits locked so that uid 0 gains nothing at exec, and the bounding set empty.
    bool execLocked = false;
    // Owner of the prefix folder, or of its nearest existing parent when it does not exist yet.
    std::optional<uid_t> prefixUid;
    std::optional<gid_t> prefixGid;
};

// What to do about it.
struct Plan {
    bool openPorts = false;        // take the port access while the privilege is held
    bool dropCapabilities = false; // empty every capability set afterwards
    std::optional<uid_t> uid;      // then become this user (real, effective and saved ids)
    std::optional<gid_t> gid;
    bool operator==(const Plan&) const = default;
};

Plan Decide(const Facts& f);

// The steps, replaceable for tests.
class Ops {
public:
    virtual ~Ops() = default;
    virtual Facts Gather();
    // The port library's VORLIXIO_* status.
    virtual int OpenPorts();
    // The port library's VORLIXIO_ROUTE_* once the ports are open.
    virtual int PortRoute();
    // Supplementary groups, gid, then uid; false when any step failed.
    // Locks what a later exec may give (securebits, bounding and ambient set, no_new_privs);
    // runs while the privilege is still held, since most of it needs CAP_SETPCAP.
    virtual bool LockExec();
    virtual bool BecomeUser(uid_t uid, gid_t gid);
    virtual bool DropCapabilities();
    virtual void Journal(const QString& line);
};

// Runs the plan for the facts Ops gathers, in the order: ports, exec lock, user, capabilities;
// then checks that no privilege is left and none can come back at an exec. False when a privilege could not
// be dropped: the program must not go on then.
bool TakePortsAndDropPrivileges(Ops& ops);
// With `held`, what the steps would journal is put there instead, for the caller to journal
// once it knows the start goes on.
bool TakePortsAndDropPrivileges(QStringList* held = nullptr);

} // namespace vx::privileges
