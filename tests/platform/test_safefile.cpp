// SPDX-License-Identifier: MIT
#include "platform/safefile.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

namespace vx {
namespace {

class SafeFileTest : public test::PrefixTest {};

TEST_F(SafeFileTest, ReadsARegularFileWhole) {
    const QString path = prefix.driveC(QStringLiteral("a.run"));
    prefix.writeFile(path, "line 1\r\nline 2\r\n");
    const RegularFileRead r = ReadRegularFile(path, 1024);
    ASSERT_TRUE(r.ok()) << r.reason(path).toStdString();
    EXPECT_EQ(r.bytes, QByteArray("line 1\r\nline 2\r\n"));
}

TEST_F(SafeFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
    const QString fifo = prefix.driveC(QStringLiteral("fifo.run"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zeroLink = prefix.driveC(QStringLiteral("zero.run"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zeroLink));
    const QString big = prefix.driveC(QStringLiteral("big.run"));
    prefix.writeFile(big, QByteArray(2048, 'x'));
    const QString loop = prefix.driveC(QStringLiteral("loop.run"));
    ASSERT_TRUE(QFile::link(loop, loop));

    const struct {
        QString path;
        ReadRefusal refusal;
    } cases[] = {
        {fifo, ReadRefusal::NotRegular},     // would block for ever with a plain open
        {zeroLink, ReadRefusal::NotRegular}, // would be read until memory runs out
        {big, ReadRefusal::TooLarge},
        {prefix.driveC(QStringLiteral("missing.run")), ReadRefusal::NotFound},
        {prefix.driveC(), ReadRefusal::NotFound},
        // A name that cannot name a file at all is missing too, not forbidden.
        {big + QStringLiteral("/inside.run"), ReadRefusal::NotFound}, // a file where a folder should be
        {prefix.driveC(QString(300, QLatin1Char('n'))), ReadRefusal::NotFound}, // too long a name
        {loop, ReadRefusal::NotFound},
    };
    for (const auto& c : cases) {
        const RegularFileRead r = ReadRegularFile(c.path, 1024);
        EXPECT_EQ(r.refusal, c.refusal) << c.path.toStdString();
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_TRUE(r.reason(c.path).contains(c.path));
    }
}

TEST_F(SafeFileTest, AFileExactlyAtTheCapIsRead) {
    const QString path = prefix.driveC(QStringLiteral("cap.run"));
    prefix.writeFile(path, QByteArray(1024, 'y'));
    EXPECT_TRUE(ReadRegularFile(path, 1024).ok());
    EXPECT_EQ(ReadRegularFile(path, 1023).refusal, ReadRefusal::TooLarge);
}

} // namespace
} // namespace vx
