// SPDX-License-Identifier: MIT
#include "privileges.h"

#include "platform/journal.h"
#include "platform/winpath.h"
#include "portio/vorlixio.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vx::privileges {

namespace {

// Version 3 of the call passes 64-bit capability sets as two 32-bit halves. The reference to an
// array of two lets the compiler refuse a shorter buffer, which the kernel would write past. Pid 0
// means the calling thread.
bool CapGet(__user_cap_data_struct (&data)[2]) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

// Reads errno as it stands, so it has to run before another call can overwrite it.
QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Uid 0 gains nothing at exec, setuid changes leave the capability sets alone (they are emptied
// on purpose afterwards), capabilities are not kept across a change of uid and never raised
// into the ambient set - and none of it can be undone.
constexpr unsigned long ExecSecureBits = SECBIT_NOROOT | SECBIT_NOROOT_LOCKED | SECBIT_NO_SETUID_FIXUP |
                                         SECBIT_NO_SETUID_FIXUP_LOCKED | SECBIT_KEEP_CAPS_LOCKED |
                                         SECBIT_NO_CAP_AMBIENT_RAISE | SECBIT_NO_CAP_AMBIENT_RAISE_LOCKED;

// Asks for each number up to 63, the width of a capability set, and stops at the first one the
// kernel rejects.
bool BoundingSetEmpty() {
    for (int cap = 0; cap < 64; ++cap) {
        const int r = ::prctl(PR_CAPBSET_READ, cap, 0, 0, 0);
        if (r < 0) break; // past the kernel's last capability
        if (r == 1) return false;
    }
    return true;
}

// Looks at the effective set, because that is the one the kernel checks when the securebits or the
// bounding set are changed.
bool HoldsSetpcap() {
    __user_cap_data_struct data[2]{};
    if (!CapGet(data)) return false;
    return (data[CAP_SETPCAP / 32].effective >> (CAP_SETPCAP % 32)) & 1u;
}

} // namespace

// Works from the facts alone and changes nothing. Real uid 1000 with effective uid 0 gives uid
// 1000; real uid 0 with a prefix owned by 1000 also gives 1000. When root owns the prefix, uid
// stays empty and the process remains uid 0, so only its capabilities and later execs are
// restricted.
Plan Decide(const Facts& f) {
    Plan p;
    const bool root = f.ruid == 0 || f.euid == 0;
    p.openPorts = root || f.rawio;
    p.dropCapabilities = root || f.anyCapability;
    if (f.euid == 0 && f.ruid != 0) {
        // A set-user-id program: back to the caller, whatever prefix the caller names.
        p.uid = f.ruid;
        p.gid = f.rgid;
    } else if (f.ruid == 0 && f.prefixUid && *f.prefixUid != 0) {
        // Root for the ports (sudo): the prefix's owner keeps owning what is written into it.
        p.uid = f.prefixUid;
        p.gid = f.prefixGid;
    }
    return p;
}

Facts Ops::Gather() {
    Facts f;
    f.ruid = ::getuid();
    f.euid = ::geteuid();
    f.rgid = ::getgid();
    f.egid = ::getegid();
    __user_cap_data_struct data[2]{};
    if (CapGet(data)) {
        const unsigned bit = CAP_SYS_RAWIO;
        // The set is an array of 32-bit words: the quotient picks the word and the remainder the
        // bit in it. A permitted capability counts too, since the process could raise it into the
        // effective set at will.
        f.rawio = ((data[bit / 32].effective | data[bit / 32].permitted) >> (bit % 32)) & 1u;
        for (const auto& d : data)
            if (d.effective || d.permitted || d.inheritable) f.anyCapability = true;
    }
    f.noNewPrivs = ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
    const int bits = ::prctl(PR_GET_SECUREBITS, 0, 0, 0, 0);
    // Every bit of the mask has to be set, not just some, and a failed query, which is negative,
    // counts as not locked.
    f.execLocked = bits >= 0 && (static_cast<unsigned long>(bits) & ExecSecureBits) == ExecSecureBits &&
                   BoundingSetEmpty();
    QString dir = winpath::prefixDir();
    struct stat st {};
    // Climbs until stat succeeds: for a missing /home/u/a/b it tries /home/u/a, then /home/u. The
    // root folder is its own parent, which ends the loop with no owner set.
    for (;;) {
        if (::stat(QFile::encodeName(dir).constData(), &st) == 0) {
            f.prefixUid = st.st_uid;
            f.prefixGid = st.st_gid;
            break;
        }
        const QString parent = QFileInfo(dir).path();
        if (parent == dir || parent.isEmpty()) break;
        dir = parent;
    }
    return f;
}

int Ops::OpenPorts() {
    return VorlixIO_OpenHardware();
}

int Ops::PortRoute() {
    return VorlixIO_HardwareRoute();
}

bool Ops::LockExec() {
    bool ok = true;
    // Without CAP_SETPCAP (a file capability for the ports only) neither can be changed; the
    // process is not uid 0 then, and no_new_privs keeps an exec from gaining anything.
    if (HoldsSetpcap()) {
        if (::prctl(PR_SET_SECUREBITS, ExecSecureBits, 0, 0, 0) != 0) ok = false;
        // EINVAL marks a number this kernel does not know and is passed over. Dropping CAP_SETPCAP
        // from the bounding set leaves the effective set alone, so the drops after it still work.
        for (int cap = 0; cap < 64 && ok; ++cap)
            if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL) ok = false;
    }
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    // Needs no capability here, so it also covers a process that skipped the block above. Once set
    // it cannot be cleared, and children inherit it.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) ok = false;
    return ok;
}

bool Ops::BecomeUser(uid_t uid, gid_t gid) {
    const passwd* pw = ::getpwuid(uid);
    // Replaces the supplementary groups of the privileged run. A uid without a passwd entry has no
    // group list to load, so the target gid becomes the only one.
    const bool groups = pw ? ::initgroups(pw->pw_name, gid) == 0 : ::setgroups(1, &gid) == 0;
    if (!groups) return false;
    // The gid goes first, because changing the uid may take away the right to change groups.
    // Setting the saved ids as well leaves no old id to switch back to.
    return ::setresgid(gid, gid, gid) == 0 && ::setresuid(uid, uid, uid) == 0;
}

bool Ops::DropCapabilities() {
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    // The zeroed data empties the effective, permitted and inheritable sets at once. Giving
    // capabilities up needs no privilege, so this still works after the change of user.
    return ::syscall(SYS_capset, &header, data) == 0;
}

void Ops::Journal(const QString& line) {
    // The qualified name reaches the free function; a bare Journal would call this method again.
    vx::Journal(line);
}

// Failing to get the ports is only journalled and does not stop the start. A failed drop is
// remembered in ok while the remaining steps still run, so as much as possible is given up.
bool TakePortsAndDropPrivileges(Ops& ops) {
    const Facts before = ops.Gather();
    const Plan plan = Decide(before);
    if (plan.openPorts) {
        const int status = ops.OpenPorts();
        const QString window =
            QStringLiteral("H%1-H%2").arg(QString::number(VORLIXIO_FIRST_PORT, 16).toUpper(),
                                          QString::number(VORLIXIO_LAST_PORT, 16).toUpper());
        // Say what the process now holds: ioperm gives the window alone, /dev/port every port of
        // the machine, of which the library serves only the boards'.
        if (status != VORLIXIO_GRANTED)
            ops.Journal(QStringLiteral("port access could not be taken at start (%1)")
                            .arg(status == VORLIXIO_NO_PORT_ACCESS
                                     ? QStringLiteral("this kernel offers no port access")
                                     : QStringLiteral("no permission")));
        else if (ops.PortRoute() == VORLIXIO_ROUTE_DEV_PORT)
            ops.Journal(
                QStringLiteral("port access taken through /dev/port, which reaches every I/O port of the "
                               "machine (served by the port library only for the boards, inside %1) "
                               "before dropping privileges")
                    .arg(window));
        else
            ops.Journal(QStringLiteral("port access taken for %1 before dropping privileges").arg(window));
    }
    bool ok = true;
    if (plan.dropCapabilities && !ops.LockExec()) {
        ops.Journal(QStringLiteral("could not lock the privileges of started programs: %1").arg(ErrnoText()));
        ok = false;
    }
    if (plan.uid) {
        if (ops.BecomeUser(*plan.uid, plan.gid.value_or(*plan.uid))) {
            ops.Journal(
                QStringLiteral("running as user %1, group %2").arg(*plan.uid).arg(plan.gid.value_or(0)));
        } else {
            ops.Journal(QStringLiteral("could not become user %1: %2").arg(*plan.uid).arg(ErrnoText()));
            ok = false;
        }
    }
    // Needed even after the change of user: with SECBIT_NO_SETUID_FIXUP set, leaving uid 0 no
    // longer empties the sets.
    if (plan.dropCapabilities && !ops.DropCapabilities()) {
        ops.Journal(QStringLiteral("could not drop the capabilities: %1").arg(ErrnoText()));
        ok = false;
    }
    // An ordinary start, such as uid 1000 without capabilities, ends here and never gets
    // no_new_privs, so the check below would not apply to it.
    if (!plan.openPorts && !plan.dropCapabilities && !plan.uid) return true;
    // Whatever the steps said, the process must hold nothing now.
    const Facts after = ops.Gather();
    const bool root = after.euid == 0 || after.ruid == 0;
    // For an ordinary user no_new_privs is enough, as LockExec may have lacked CAP_SETPCAP for the
    // rest. A process still at uid 0 must have the securebits and the bounding set locked too.
    const bool execOpen = plan.dropCapabilities && (!after.noNewPrivs || (root && !after.execLocked));
    if (after.rawio || after.anyCapability || execOpen ||
        (plan.uid && (after.euid != *plan.uid || after.ruid != *plan.uid))) {
        ops.Journal(
            QStringLiteral("privileges are still held after dropping them; the program does not start"));
        return false;
    }
    // A step that failed stops the start even when the second look found nothing held.
    return ok;
}

bool TakePortsAndDropPrivileges(QStringList* held) {
    // Overrides only where the lines go; every other step is the real one from Ops.
    class HoldingOps : public Ops {
    public:
        explicit HoldingOps(QStringList* held) : held_(held) {}
        void Journal(const QString& line) override {
            if (held_)
                held_->push_back(line);
            else
                Ops::Journal(line);
        }

    private:
        // Belongs to the caller and is used only during this call; null sends the lines straight
        // to the journal.
        QStringList* held_;
    };
    HoldingOps ops(held);
    // The argument is an Ops, so this picks the overload above and does not recurse.
    return TakePortsAndDropPrivileges(ops);
}

} // namespace vx::privileges
