#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <utime.h>

namespace vx {
namespace {

class AtomicFileTest : public test::PrefixTest {};

TEST_F(AtomicFileTest, ReplacesWholeOrLeavesTheOldFile) {
    const QString path = prefix.driveC(QStringLiteral("VXRestart.run"));
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    {
        AtomicFile f;
        ASSERT_TRUE(f.open(path));
        ASSERT_TRUE(f.write("half of the new"));
        // Dropped without a commit: a crash or a failed write.
    }
    EXPECT_EQ(prefix.readFile(path), QStringLiteral("old"));
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_EQ(prefix.readFile(path), QStringLiteral("new"));
    EXPECT_EQ(QDir(prefix.driveC()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("VXRestart.run")});
    QString error;
    EXPECT_FALSE(WriteFileAtomically(prefix.driveC(QStringLiteral("missing/x.run")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AtomicFileTest, OldLeftoversOfKilledWritesAreRemoved) {
    const QString path = prefix.driveC(QStringLiteral("VXRestart.run"));
    const QString stale = prefix.driveC(QStringLiteral(".VXRestart.run.AbC123"));
    const QString recent = prefix.driveC(QStringLiteral(".VXRestart.run.XyZ789"));
    prefix.writeFile(stale, "left by a crash");
    prefix.writeFile(recent, "another write under way");
    utimbuf old{};
    old.actime = old.modtime = time(nullptr) - 7200;
    ASSERT_EQ(utime(QFile::encodeName(stale).constData(), &old), 0);
    ASSERT_TRUE(WriteFileAtomically(path, "new"));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(recent));
}

} // namespace
} // namespace vx
