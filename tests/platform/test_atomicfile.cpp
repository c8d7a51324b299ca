// SPDX-License-Identifier: MIT
#include "platform/atomicfile.h"
#include "tests/support/stderrcapture.h"
#include "tests/support/testenv.h"
#include "tests/support/unattended.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace vx {
namespace {

class AtomicFileTest : public test::PrefixTest {
protected:
    QString path(const QString& name = QStringLiteral("VXRestart.run")) const { return prefix.driveC(name); }
    // Every file in drive C, hidden ones included.
    QStringList filesInDriveC() const {
        return QDir(prefix.driveC()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray nameOf(const QString& p) { return QFile::encodeName(p); }
    static void makeOld(const QString& p) {
        utimbuf old{};
        old.actime = old.modtime = time(nullptr) - 7200;
        ASSERT_EQ(utime(nameOf(p).constData(), &old), 0);
    }
    // The process id of a process that has ended.
    static pid_t goneProcess() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
};

TEST_F(AtomicFileTest, ReplacesWholeOrLeavesTheOldFile) {
    ASSERT_TRUE(WriteFileAtomically(path(), "old"));
    {
        AtomicFile f;
        ASSERT_TRUE(f.open(path()));
        ASSERT_TRUE(f.write("half of the new"));
        // Dropped without a commit: a crash or a failed write.
    }
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("old"));
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("new"));
    EXPECT_EQ(filesInDriveC(), QStringList{QStringLiteral("VXRestart.run")});
    QString error;
    EXPECT_FALSE(WriteFileAtomically(prefix.driveC(QStringLiteral("missing/x.run")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A program started without a standard input (as a service may be) gets descriptor 0 for the
// first file it opens: a write dropped half-way closes that one too, so none is left open.
TEST_F(AtomicFileTest, ADroppedWriteClosesItsFileAlsoAsDescriptorZero) {
    const int input = ::dup(0);
    ASSERT_GE(input, 0);
    ::close(0);
    bool opened = false, onZero = false;
    {
        AtomicFile f;
        opened = f.open(path()) && f.write("half");
        onZero = ::fcntl(0, F_GETFD) != -1;
    }
    const bool closed = ::fcntl(0, F_GETFD) == -1;
    ::dup2(input, 0);
    ::close(input);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(onZero) << "the write did not get descriptor 0";
    EXPECT_TRUE(closed) << "descriptor 0 is still open";
    EXPECT_EQ(filesInDriveC(), QStringList{}) << "no temporary file";
}

TEST_F(AtomicFileTest, AFullDiskKeepsTheOldFileAndTellsTheJournalWhy) {
    ASSERT_TRUE(WriteFileAtomically(path(), "old"));
    test::StderrCapture journal;
    AtomicFile f;
    {
        test::FullDisk full;
        ASSERT_TRUE(f.open(path()));
        EXPECT_FALSE(f.write("new"));
    }
    EXPECT_EQ(f.errorNumber(), EFBIG);
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("old"));
    EXPECT_EQ(filesInDriveC(), QStringList{QStringLiteral("VXRestart.run")});
    EXPECT_TRUE(journal.has({path(), QStringLiteral("File too large")}))
        << journal.lines().join(QLatin1Char('\n')).toStdString();
}

// Writers killed between creating their temporary file and renaming it: the next write clears
// what they left, however fresh, and never piles them up.
TEST_F(AtomicFileTest, LeftoversOfKilledWritersAreClearedByTheNextWrite) {
    ASSERT_TRUE(WriteFileAtomically(path(), "first"));
    for (int i = 0; i < 20; ++i) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            AtomicFile f;
            const bool ok = f.open(path()) && f.write("never renamed");
            const char c = ok ? '1' : '0';
            [[maybe_unused]] const auto n = ::write(ready[1], &c, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_EQ(c, '1');
    }
    // Each killed writer has cleared the one before it; the last one's file is still there.
    EXPECT_EQ(filesInDriveC().size(), 2u) << filesInDriveC().join(QLatin1Char(' ')).toStdString();
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    EXPECT_EQ(filesInDriveC(), QStringList{QStringLiteral("VXRestart.run")});
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("new"));
}

// File times say nothing about whether a write is under way: a clock set by hand or a network
// drive makes a fresh file look hours old. Only a writer that is gone loses its file.
TEST_F(AtomicFileTest, NoFileIsRemovedForItsAge) {
    const QString live = prefix.driveC(QStringLiteral(".VXRestart.run.%1.AbC123").arg(::getppid()));
    const QString dead = prefix.driveC(QStringLiteral(".VXRestart.run.%1.XyZ789").arg(goneProcess()));
    const QString unnamed = prefix.driveC(QStringLiteral(".VXRestart.run.Qw12Er"));
    const QString otherTarget = prefix.driveC(QStringLiteral(".other.run.%1.AbC123").arg(goneProcess()));
    for (const QString& p : {live, dead, unnamed, otherTarget}) {
        prefix.writeFile(p, "a write under way elsewhere");
        makeOld(p);
    }
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    EXPECT_TRUE(QFile::exists(live)) << "its writer still runs";
    EXPECT_FALSE(QFile::exists(dead)) << "its writer is gone";
    EXPECT_TRUE(QFile::exists(unnamed)) << "no writer in its name: nothing tells it is stale";
    EXPECT_TRUE(QFile::exists(otherTarget)) << "belongs to another file";
}

TEST_F(AtomicFileTest, TheWriterIsReadFromTheTemporaryName) {
    const QString t = QStringLiteral("VXRestart.run");
    EXPECT_EQ(AtomicFile::WriterOf(QStringLiteral(".VXRestart.run.4242.AbC123"), t), 4242);
    EXPECT_EQ(AtomicFile::WriterOf(QStringLiteral(".VXRestart.run.AbC123"), t), 0);
    EXPECT_EQ(AtomicFile::WriterOf(QStringLiteral(".VXRestart.run.42.AbC1234"), t), 0);
    EXPECT_EQ(AtomicFile::WriterOf(QStringLiteral(".VXRestart.runx.42.AbC123"), t), 0);
    EXPECT_EQ(AtomicFile::WriterOf(QStringLiteral("VXRestart.run.42.AbC123"), t), 0);
}

// Targets that must not be replaced: the write is refused with the system's reason and the
// target stays exactly as it was.
struct RefusalCase {
    const char* name;
    std::function<void(const QString& target)> make;
    int err;
    const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class AtomicFileRefusalTest : public AtomicFileTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(AtomicFileRefusalTest, TheTargetStaysAsItWas) {
    const QString target = path();
    GetParam().make(target);
    struct stat before {};
    ASSERT_EQ(::lstat(nameOf(target).constData(), &before), 0);
    test::StderrCapture journal;
    AtomicFile f;
    EXPECT_FALSE(f.open(target));
    EXPECT_EQ(f.errorNumber(), GetParam().err);
    EXPECT_TRUE(f.errorString().contains(QString::fromLatin1(GetParam().reason)))
        << f.errorString().toStdString();
    struct stat after {};
    ASSERT_EQ(::lstat(nameOf(target).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(filesInDriveC().filter(QStringLiteral(".VXRestart.run.")), QStringList{})
        << "no temporary file";
    EXPECT_EQ(journal.lines().size(), 1) << journal.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , AtomicFileRefusalTest,
    ::testing::Values(
        RefusalCase{"ReadOnlyFile",
                    [](const QString& p) {
                        ASSERT_TRUE(WriteFileAtomically(p, "kept"));
                        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0444), 0);
                    },
                    EACCES, "Permission denied"},
        RefusalCase{"LinkToReadOnlyFile",
                    [](const QString& p) {
                        const QString real = p + QStringLiteral(".real");
                        ASSERT_TRUE(WriteFileAtomically(real, "kept"));
                        ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0444), 0);
                        ASSERT_TRUE(QFile::link(real, p));
                    },
                    EACCES, "Permission denied"},
        RefusalCase{"Folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, EISDIR, "folder"},
        RefusalCase{"Fifo",
                    [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
                    EINVAL, "not a regular file"},
        RefusalCase{"LinkToDevice",
                    [](const QString& p) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), p)); },
                    EINVAL, "not a regular file"},
        RefusalCase{"LinkLoop",
                    [](const QString& p) {
                        ASSERT_TRUE(QFile::link(p + QStringLiteral(".b"), p));
                        ASSERT_TRUE(QFile::link(p, p + QStringLiteral(".b")));
                    },
                    ELOOP, "Too many levels of symbolic links"}),
    [](const auto& i) { return std::string(i.param.name); });

// A user who may not write a file (someone else's, without write permission for others) is
// refused, even when the folder would let the rename through. Needs root to set the scene.
TEST_F(AtomicFileTest, AnotherUsersFileIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    ASSERT_TRUE(WriteFileAtomically(path(), "root's"));
    ASSERT_EQ(::chmod(nameOf(path()).constData(), 0644), 0);
    for (const QString& d : {prefix.path(), prefix.path() + QStringLiteral("/drive_c")})
        ASSERT_EQ(::chmod(nameOf(d).constData(), 0777), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        AtomicFile f;
        const bool opened = f.open(path());
        ::_exit(!opened && f.errorNumber() == EACCES ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write went through; 2: could not become another user";
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("root's"));
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
    ASSERT_TRUE(WriteFileAtomically(path(), "old"));
    ASSERT_EQ(::chmod(nameOf(path()).constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    // As root the file is given to another user first, as a prefix of a user that a root run
    // writes to.
    if (root) {
        ASSERT_EQ(::chown(nameOf(path()).constData(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(::stat(nameOf(path()).constData(), &before), 0);
    ASSERT_TRUE(WriteFileAtomically(path(), "new"));
    struct stat after {};
    ASSERT_EQ(::stat(nameOf(path()).constData(), &after), 0);
    EXPECT_EQ(prefix.readFile(path()), QStringLiteral("new"));
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

struct LinkCase {
    const char* name;
    QString linkText;     // what the link holds; "%1" is the drive C folder
    QString realFile;     // the file the write must reach, in drive C
    bool chained = false; // the link names drive C's "chain.run", itself a link to the file
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class AtomicFileLinkTest : public AtomicFileTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(AtomicFileLinkTest, TheLinkStaysAndItsFileGetsTheContent) {
    const LinkCase& c = GetParam();
    QDir().mkpath(prefix.driveC(QStringLiteral("plans")));
    const QString real = prefix.driveC(c.realFile);
    const bool dangling = c.realFile.contains(QLatin1String("new"));
    if (!dangling) {
        ASSERT_TRUE(WriteFileAtomically(real, "old"));
    }
    if (c.chained) {
        ASSERT_EQ(::symlink("plans/week.run", nameOf(prefix.driveC(QStringLiteral("chain.run"))).constData()),
                  0);
    }
    const QString link = path();
    const QString linkText = QString(c.linkText).replace(QStringLiteral("%1"), prefix.driveC());
    ASSERT_EQ(::symlink(nameOf(linkText).constData(), nameOf(link).constData()), 0);
    ASSERT_TRUE(WriteFileAtomically(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(prefix.readFile(real), QStringLiteral("new"));
    const QStringList hidden = QDir(QFileInfo(real).absolutePath())
                                   .entryList(QDir::Hidden | QDir::Files)
                                   .filter(QRegularExpression(QStringLiteral("^\\.")));
    EXPECT_TRUE(hidden.isEmpty()) << "no temporary file left: "
                                  << hidden.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    , AtomicFileLinkTest,
    ::testing::Values(
        LinkCase{"Absolute", QStringLiteral("%1plans/week.run"), QStringLiteral("plans/week.run")},
        LinkCase{"Relative", QStringLiteral("plans/week.run"), QStringLiteral("plans/week.run")},
        LinkCase{"ToLinkToFile", QStringLiteral("chain.run"), QStringLiteral("plans/week.run"), true},
        LinkCase{"Dangling", QStringLiteral("plans/new.run"), QStringLiteral("plans/new.run")}),
    [](const auto& i) { return std::string(i.param.name); });

// A root run with a prefix of root's whose drive C others may write: a link another user
// planted there under a name the program writes is not followed, in a chain neither, and the
// file it names keeps its content. Links of the writer's own, or of the folder's owner, are.
TEST_F(AtomicFileTest, ALinkPlantedByAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    ASSERT_EQ(::chmod(nameOf(prefix.driveC()).constData(), 01777), 0);
    const QString victim = prefix.path() + QStringLiteral("/victim");
    ASSERT_TRUE(WriteFileAtomically(victim, "root's"));
    const QString own = prefix.driveC(QStringLiteral("own.run"));
    ASSERT_EQ(::symlink(nameOf(victim).constData(), nameOf(own).constData()), 0);
    const QString planted = path();
    ASSERT_EQ(::symlink(nameOf(victim).constData(), nameOf(planted).constData()), 0);
    ASSERT_EQ(::lchown(nameOf(planted).constData(), 65534, 65534), 0);
    // A link of the user's own that leads through the planted one.
    const QString chain = prefix.driveC(QStringLiteral("chain.run"));
    ASSERT_EQ(::symlink("VXRestart.run", nameOf(chain).constData()), 0);

    for (const QString& name : {planted, chain}) {
        AtomicFile f;
        test::StderrCapture journal;
        EXPECT_FALSE(f.open(name)) << name.toStdString();
        EXPECT_EQ(f.errorNumber(), ELOOP);
        EXPECT_TRUE(journal.text().contains(
            QStringLiteral("is a symbolic link of another user, which is not followed")))
            << journal.text().toStdString();
    }
    EXPECT_EQ(prefix.readFile(victim), QStringLiteral("root's"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_TRUE(filesInDriveC().filter(QRegularExpression(QStringLiteral("^\\."))).isEmpty());

    // The writer's own link is written through.
    ASSERT_TRUE(WriteFileAtomically(own, "new"));
    EXPECT_EQ(prefix.readFile(victim), QStringLiteral("new"));
}

} // namespace
} // namespace vx
