// SPDX-License-Identifier: MIT
#include "platform/privileges.h"
#include "portio/vorlixio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/securebits.h>
#include <map>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vx::privileges {
namespace {

// --- the decision ---------------------------------------------------------------------------

struct PlanCase {
    const char* name;
    Facts facts;
    Plan plan;
};

void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

Facts F(uid_t ruid, uid_t euid, bool rawio, bool anyCap, std::optional<uid_t> prefixUid) {
    Facts f;
    f.ruid = ruid;
    f.euid = euid;
    f.rgid = ruid == 0 ? 0 : ruid + 100;
    f.egid = euid == 0 ? 0 : euid + 100;
    f.rawio = rawio;
    f.anyCapability = anyCap;
    f.prefixUid = prefixUid;
    if (prefixUid) f.prefixGid = *prefixUid + 100;
    return f;
}

Plan P(bool ports, bool caps, std::optional<uid_t> uid = std::nullopt) {
    Plan p;
    p.openPorts = ports;
    p.dropCapabilities = caps;
    p.uid = uid;
    if (uid) p.gid = *uid + 100;
    return p;
}

class DecideTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DecideTest, TakesThePortsOnlyWithAPrivilegeAndKeepsNothingElse) {
    EXPECT_EQ(Decide(GetParam().facts), GetParam().plan);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, DecideTest,
    ::testing::Values(PlanCase{"OrdinaryUser", F(1000, 1000, false, false, 1000), P(false, false)},
                      PlanCase{"FileCapabilityRawio", F(1000, 1000, true, true, 1000), P(true, true)},
                      PlanCase{"OtherCapabilityOnly", F(1000, 1000, false, true, 1000), P(false, true)},
                      PlanCase{"SudoIntoTheUsersPrefix", F(0, 0, true, true, 1000), P(true, true, 1000)},
                      PlanCase{"RootWithItsOwnPrefix", F(0, 0, true, true, 0), P(true, true)},
                      PlanCase{"RootWithoutAPrefixOwner", F(0, 0, true, true, std::nullopt), P(true, true)},
                      // A set-user-id program goes back to its caller, never to the owner of a prefix the
                      // caller may point anywhere.
                      PlanCase{"SetUidRootNamingAnotherUsersPrefix", F(1000, 0, true, true, 2000),
                               P(true, true, 1000)}),
    [](const auto& i) { return std::string(i.param.name); });

// --- the steps ------------------------------------------------------------------------------

class FakeOps : public Ops {
public:
    explicit FakeOps(Facts start) : now(start) {}
    Facts Gather() override { return now; }
    int OpenPorts() override {
        steps.push_back("ports");
        portsWhilePrivileged = now.euid == 0 || now.rawio;
        return portStatus;
    }
    int PortRoute() override { return portStatus == VORLIXIO_GRANTED ? portRoute : VORLIXIO_ROUTE_NONE; }
    bool LockExec() override {
        steps.push_back("lock");
        if (!lockWorks) return false;
        now.noNewPrivs = true;
        now.execLocked = lockHolds;
        return true;
    }
    bool BecomeUser(uid_t uid, gid_t gid) override {
        steps.push_back("user " + std::to_string(uid) + ":" + std::to_string(gid));
        if (!userWorks) return false;
        now.ruid = now.euid = uid;
        now.rgid = now.egid = gid;
        // Leaving uid 0 for good clears the capabilities.
        now.rawio = now.anyCapability = false;
        return true;
    }
    bool DropCapabilities() override {
        steps.push_back("caps");
        if (!capsWork) return false;
        now.rawio = now.anyCapability = false;
        return true;
    }
    void Journal(const QString& line) override { journal.push_back(line.toStdString()); }

    Facts now;
    int portStatus = VORLIXIO_GRANTED;
    int portRoute = VORLIXIO_ROUTE_IOPERM;
    bool userWorks = true, capsWork = true, lockWorks = true, portsWhilePrivileged = false;
    // The securebits and the bounding set take (they need CAP_SETPCAP, which a file capability
    // for the ports alone does not give).
    bool lockHolds = true;
    std::vector<std::string> steps, journal;
};

TEST(PrivilegeSteps, SudoTakesThePortsThenBecomesThePrefixOwnerThenDropsCapabilities) {
    FakeOps ops(F(0, 0, true, true, 1000));
    EXPECT_TRUE(TakePortsAndDropPrivileges(ops));
    EXPECT_EQ(ops.steps, (std::vector<std::string>{"ports", "lock", "user 1000:1100", "caps"}));
    EXPECT_TRUE(ops.portsWhilePrivileged);
    EXPECT_EQ(ops.now.euid, 1000u);
    ASSERT_FALSE(ops.journal.empty());
    EXPECT_EQ(ops.journal[0], "port access taken for H200-H403 before dropping privileges");
}

// With /dev/port the process holds every port of the machine, not the board window: the journal
// says so instead of naming the window alone.
TEST(PrivilegeSteps, TheJournalSaysWhatThePortAccessReaches) {
    FakeOps ioperm(F(1000, 1000, true, true, 1000));
    EXPECT_TRUE(TakePortsAndDropPrivileges(ioperm));
    EXPECT_EQ(ioperm.journal.at(0), "port access taken for H200-H403 before dropping privileges");

    FakeOps devPort(F(1000, 1000, true, true, 1000));
    devPort.portRoute = VORLIXIO_ROUTE_DEV_PORT;
    EXPECT_TRUE(TakePortsAndDropPrivileges(devPort));
    EXPECT_EQ(devPort.journal.at(0),
              "port access taken through /dev/port, which reaches every I/O port of the machine (served by "
              "the port library only for the boards, inside H200-H403) before dropping privileges");
}

TEST(PrivilegeSteps, FileCapabilityKeepsTheUserAndDropsTheCapability) {
    FakeOps ops(F(1000, 1000, true, true, 1000));
    ops.portStatus = VORLIXIO_NO_PORT_ACCESS;
    EXPECT_TRUE(TakePortsAndDropPrivileges(ops));
    EXPECT_EQ(ops.steps, (std::vector<std::string>{"ports", "lock", "caps"}));
    EXPECT_FALSE(ops.now.rawio);
    EXPECT_EQ(ops.journal[0], "port access could not be taken at start (this kernel offers no port access)");
}

TEST(PrivilegeSteps, AnOrdinaryUserDoesNothing) {
    FakeOps ops(F(1000, 1000, false, false, 1000));
    EXPECT_TRUE(TakePortsAndDropPrivileges(ops));
    EXPECT_TRUE(ops.steps.empty());
    EXPECT_TRUE(ops.journal.empty());
}

TEST(PrivilegeSteps, APrivilegeThatCannotBeDroppedStopsTheStart) {
    FakeOps user(F(0, 0, true, true, 1000));
    user.userWorks = false;
    EXPECT_FALSE(TakePortsAndDropPrivileges(user));

    FakeOps caps(F(1000, 1000, true, true, 1000));
    caps.capsWork = false;
    EXPECT_FALSE(TakePortsAndDropPrivileges(caps));
    EXPECT_EQ(caps.journal.back(),
              "privileges are still held after dropping them; the program does not start");
}

// What a later exec may give is locked before anything else is dropped; a root run that stays
// uid 0 must have the securebits and the bounding set locked, any run no_new_privs.
TEST(PrivilegeSteps, StartedProgramsCannotGetBackWhatWasDropped) {
    FakeOps rootStays(F(0, 0, true, true, 0));
    EXPECT_TRUE(TakePortsAndDropPrivileges(rootStays));
    EXPECT_EQ(rootStays.steps, (std::vector<std::string>{"ports", "lock", "caps"}));

    FakeOps unlocked(F(0, 0, true, true, 0));
    unlocked.lockHolds = false;
    EXPECT_FALSE(TakePortsAndDropPrivileges(unlocked));
    EXPECT_EQ(unlocked.journal.back(),
              "privileges are still held after dropping them; the program does not start");

    // Not uid 0 afterwards: no_new_privs is enough.
    FakeOps fileCap(F(1000, 1000, true, true, 1000));
    fileCap.lockHolds = false;
    EXPECT_TRUE(TakePortsAndDropPrivileges(fileCap));

    FakeOps noLock(F(1000, 1000, true, true, 1000));
    noLock.lockWorks = false;
    EXPECT_FALSE(TakePortsAndDropPrivileges(noLock));
    ASSERT_GE(noLock.journal.size(), 2u);
    EXPECT_EQ(noLock.journal[1].rfind("could not lock the privileges of started programs: ", 0), 0u)
        << noLock.journal[1];
}

TEST(PrivilegeSteps, GatherReadsTheProcessAndThePrefixOwner) {
    const Facts f = Ops().Gather();
    EXPECT_EQ(f.ruid, ::getuid());
    EXPECT_EQ(f.euid, ::geteuid());
    // The test prefix was made by this process.
    EXPECT_EQ(f.prefixUid, std::optional<uid_t>(::geteuid()));
}

// --- the real thing, in a process of its own --------------------------------------------------

// A capability the process may raise again counts as held, also when it is not in effect at
// the moment: the start drops it like any other.
TEST(PrivilegeDrop, GatherCountsACapabilityThatIsOnlyPermitted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to hold capabilities";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) != 0 || (data[0].permitted == 0 && data[1].permitted == 0))
            ::_exit(3);
        for (auto& d : data) {
            d.effective = 0;
            d.inheritable = 0;
        }
        if (::syscall(SYS_capset, &header, data) != 0) ::_exit(3);
        ::_exit(Ops().Gather().anyCapability ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the capabilities cannot be changed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a permitted capability was not counted";
}

// Started programs are locked out only when both the securebits are set and the bounding set is
// empty: the bits alone leave every capability a later exec of a root run could take.
TEST(PrivilegeDrop, GatherSeesStartedProgramsLockedOnlyWithAnEmptyBoundingSet) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to set the securebits";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Irreversible, hence in a child of its own.
        const unsigned long bits = SECBIT_NOROOT | SECBIT_NOROOT_LOCKED | SECBIT_NO_SETUID_FIXUP |
                                   SECBIT_NO_SETUID_FIXUP_LOCKED | SECBIT_KEEP_CAPS_LOCKED |
                                   SECBIT_NO_CAP_AMBIENT_RAISE | SECBIT_NO_CAP_AMBIENT_RAISE_LOCKED;
        if (::prctl(PR_SET_SECUREBITS, bits, 0, 0, 0) != 0) ::_exit(3);
        if (Ops().Gather().execLocked) ::_exit(1);
        if (!Ops().LockExec()) ::_exit(3);
        ::_exit(Ops().Gather().execLocked ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the securebits cannot be set here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: locked with a full bounding set; 2: not locked once emptied";
}

constexpr uid_t Nobody = 65534;

struct ToolRun {
    int exitCode = -1;
    QString out, err;
};

ToolRun RunTool(const QString& program, const QStringList& args, const QString& prefix) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VORLIX_HOME"), prefix);
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(20000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

TEST(PrivilegeDrop, RootBecomesThePrefixOwnerWithNoCapabilityLeft) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/prefix");
    ASSERT_TRUE(QDir().mkpath(prefix));
    ASSERT_EQ(::chown(QFile::encodeName(prefix).constData(), Nobody, Nobody), 0);
    const ToolRun r = RunTool(QStringLiteral(VX_PRIVTOOL), {}, prefix);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Ports taken (on the tool's made-up kernel), then user nobody with nothing left.
    EXPECT_EQ(r.out, QStringLiteral("1 65534 65534 65534 65534 0 0 1")) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("vorlix: port access taken for H200-H403 before dropping privileges")))
        << r.err.toStdString();
}

// A root run with a prefix of root's stays uid 0 with no capability. A program it starts, as
// Help > About > System Info does, must come up with none either: no capability in any set,
// none left in the bounding set, and no_new_privs inherited.
TEST(PrivilegeDrop, AProgramStartedByARootRunGetsNoCapabilityBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to stay uid 0 with a prefix of root's";
    QTemporaryDir dir;
    const QString prefix = dir.path() + QStringLiteral("/prefix");
    ASSERT_TRUE(QDir().mkpath(prefix));
    const QString status = dir.path() + QStringLiteral("/status.txt");
    const QString script = dir.path() + QStringLiteral("/sysinfo.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\ncat /proc/self/status > \"$0.tmp\" && mv \"$0.tmp\" '" +
                QFile::encodeName(status) + "'\n");
    }
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const ToolRun r = RunTool(QStringLiteral(VX_PRIVTOOL), {script}, prefix);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.out, QStringLiteral("1 0 0 0 0 0 0 1 1")) << r.err.toStdString();
    // The started program runs on its own: wait for what it wrote.
    QFile f(status);
    for (int i = 0; i < 200 && !f.exists(); ++i)
        ::usleep(50000);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the started program wrote nothing";
    std::map<std::string, std::string> fields;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) fields[line.left(colon).toStdString()] = line.mid(colon + 1).trimmed().toStdString();
    }
    for (const char* name : {"CapInh", "CapPrm", "CapEff", "CapBnd", "CapAmb"})
        EXPECT_EQ(fields[name], "0000000000000000") << name;
    EXPECT_EQ(fields["NoNewPrivs"], "1");
    EXPECT_EQ(fields["Uid"].substr(0, 1), "0") << fields["Uid"];
}

TEST(PrivilegeDrop, AFileCapabilityIsDroppedAfterThePortsAreTaken) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setcap")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root, setcap and setpriv";
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    const QString tool = dir.path() + QStringLiteral("/privtool");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VX_PRIVTOOL), tool));
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    if (QProcess::execute(QStringLiteral("setcap"), {QStringLiteral("cap_sys_rawio+ep"), tool}) != 0)
        GTEST_SKIP() << "this file system keeps no file capabilities";
    const QString prefix = dir.path() + QStringLiteral("/prefix");
    ASSERT_TRUE(QDir().mkpath(prefix));
    ASSERT_EQ(::chown(QFile::encodeName(prefix).constData(), Nobody, Nobody), 0);
    const ToolRun r = RunTool(QStringLiteral("setpriv"),
                              {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QStringLiteral("--inh-caps=-all"), tool},
                              prefix);
    // The tool prints whenever it runs: no output means it could not be started as that user here
    // (a capability outside the bounding set, a build folder that user cannot read).
    if (r.out.isEmpty()) GTEST_SKIP() << "the tool cannot run as user nobody here: " << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("1 65534 65534 65534 65534 0 0 1")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("port access taken"))) << r.err.toStdString();
}

} // namespace
} // namespace vx::privileges
