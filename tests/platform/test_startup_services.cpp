// SPDX-License-Identifier: MIT
// The Windows version query, the previous-instance lock and the drive and folder lists.
#include "platform/filelists.h"
#include "platform/previnstance.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "platform/winversion.h"
#include "tests/support/testenv.h"

#include <QDir>

using namespace vx;

namespace {

// The answer of PrevInstance outlives a test body because it is kept for the whole process.
// Resetting it after each test lets the next one ask afresh.
class InstanceLockTest : public test::PrefixTest {
protected:
    void TearDown() override { sys::ResetPrevInstance(); }
};

} // namespace

TEST(WinVersion, AnswersOnlyToARecordOfTheRightSize) {
    sys::OSVERSIONINFO info;
    // A wrong size is answered with 0 and leaves the record as it was, so dwPlatformId still has
    // its initial 0. The caller has to fill in the size before each kind of call, as with the
    // Windows function.
    info.dwOSVersionInfoSize = 100;
    EXPECT_EQ(sys::GetVersionExA(&info), 0);
    EXPECT_EQ(info.dwPlatformId, 0u);
    info.dwOSVersionInfoSize = 148;
    EXPECT_EQ(sys::GetVersionExA(&info), 1);
    EXPECT_EQ(info.dwPlatformId, sys::VER_PLATFORM_WIN32_WINDOWS);

    // The override and the failure switch below are process-wide, and this test has no fixture to
    // restore them, so each is put back by hand before the test ends.
    sys::setPlatformIdOverride(sys::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(sys::GetVersionExA(&info), 1);
    EXPECT_EQ(info.dwPlatformId, sys::VER_PLATFORM_WIN32_NT);
    sys::setPlatformIdOverride(std::nullopt);

    sys::setGetVersionFails(true);
    EXPECT_THROW(sys::GetVersionExA(&info), VbError);
    sys::setGetVersionFails(false);
}

// Every running copy holds its share; a new copy sees any of them, whichever started first.
TEST_F(InstanceLockTest, ASecondCopySeesEveryRunningCopy) {
    const QString file = sys::InstanceLockFile();
    // Three locks in one process play three running copies. This works only while a lock belongs
    // to its object: POSIX record locks, which belong to the process, would see no conflict here.
    // Acquire answers whether another copy holds a share, so the false for the first lock is not a
    // failure.
    sys::InstanceLock first, second, third;
    EXPECT_FALSE(first.Acquire(file));
    EXPECT_TRUE(second.Acquire(file));
    first.Release(); // the first copy ends; the second still runs
    EXPECT_TRUE(third.Acquire(file));
    second.Release();
    third.Release();
    sys::InstanceLock later;
    EXPECT_FALSE(later.Acquire(file)) << "a copy that ended leaves no lock behind";
}

TEST_F(InstanceLockTest, PrevInstanceKeepsItsFirstAnswer) {
    // The first call takes this copy's share as well as finding the answer, which is why the other
    // lock then meets a holder. Later calls repeat the remembered false, although another copy is
    // running by then.
    EXPECT_FALSE(sys::PrevInstance());
    sys::InstanceLock other;
    EXPECT_TRUE(other.Acquire(sys::InstanceLockFile())) << "this copy holds its share while it runs";
    EXPECT_FALSE(sys::PrevInstance());

    // Forgetting the answer makes the next call look at the lock file again, while the other lock
    // still holds its share.
    sys::ResetPrevInstance();
    EXPECT_TRUE(sys::PrevInstance()) << "the other copy now runs before this one";
}

TEST_F(InstanceLockTest, AnUnwritablePlaceCountsAsNoOtherCopy) {
    sys::InstanceLock lock;
    // The false here reads the same as "no other copy"; only Held() shows that no share was taken.
    EXPECT_FALSE(lock.Acquire(prefix.path() + QStringLiteral("/no/such/folder/lock")));
    EXPECT_FALSE(lock.Held());
}

// ---- drive and folder lists ------------------------------------------------------------------

class FileListsTest : public test::PrefixTest {
protected:
    void SetUp() override {
        // The mixed case is deliberate: the tests ask for these folders in other spellings, and
        // "alpha" beside "Logs" shows how entries are sorted.
        QDir(prefix.driveC()).mkpath(QStringLiteral("Logs/Daily"));
        QDir(prefix.driveC()).mkpath(QStringLiteral("alpha"));
    }
};

TEST_F(FileListsTest, DrivesAreTheMappedOnes) {
    DriveListBox drives(nullptr);
    QStringList items;
    for (int i = 0; i < drives.count(); ++i)
        items << drives.itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("c:"), QStringLiteral("z:")}));
    // Only the drive letter counts, in either case; the rest of the text is ignored.
    drives.setDrive(QStringLiteral("Z:\\anything"));
    EXPECT_EQ(drives.Drive(), QStringLiteral("z:"));
    try {
        drives.setDrive(QStringLiteral("q"));
        FAIL() << "an unmapped drive must raise";
    } catch (const VbError& e) {
        // 68 is Visual Basic's "Device unavailable". The failed call must leave the earlier
        // choice, z:, in place.
        EXPECT_EQ(e.Number(), 68);
    }
    EXPECT_EQ(drives.Drive(), QStringLiteral("z:"));
}

TEST_F(FileListsTest, FolderPathsAndEntries) {
    DirListBox dir(nullptr);
    int changes = 0;
    dir.Change = [&] { ++changes; };

    dir.setPath(QStringLiteral("C:\\LOGS\\daily\\"));
    EXPECT_EQ(dir.Path(), QStringLiteral("c:\\Logs\\Daily")) << "the folder's own spelling, no trailing \\";
    EXPECT_EQ(changes, 1);
    QStringList entries;
    for (int i = 0; i < dir.count(); ++i)
        entries << dir.EntryPath(i);
    // The list starts with the chain from the root down to the current folder, then gives that
    // folder's subfolders. Daily has none, so only the chain appears.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("c:\\"), QStringLiteral("c:\\Logs"),
                                    QStringLiteral("c:\\Logs\\Daily")}));

    dir.setPath(QStringLiteral("c:"));
    EXPECT_EQ(dir.Path(), QStringLiteral("c:\\")) << "a drive alone is its current folder, here the root";
    entries.clear();
    for (int i = 0; i < dir.count(); ++i)
        entries << dir.EntryPath(i);
    // At the root the chain is one entry and the subfolders follow. "alpha" comes before "Logs",
    // so case is ignored in sorting; by character code the capital L would come first.
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("c:\\"), QStringLiteral("c:\\alpha"), QStringLiteral("c:\\Logs")}));

    // A refused path (76 is "Path not found") must be detected before anything changes: the old
    // path stays and Change is not called.
    const int before = changes;
    try {
        dir.setPath(QStringLiteral("c:\\missing"));
        FAIL() << "a missing folder must raise";
    } catch (const VbError& e) {
        EXPECT_EQ(e.Number(), 76);
    }
    EXPECT_EQ(dir.Path(), QStringLiteral("c:\\"));
    EXPECT_EQ(changes, before);
}
