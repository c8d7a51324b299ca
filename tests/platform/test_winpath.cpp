// SPDX-License-Identifier: MIT
#include "platform/codepage.h"
#include "platform/system.h"
#include "platform/winpath.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFileInfo>

namespace vx {
namespace {

class WinPathTest : public test::PrefixTest {};

TEST_F(WinPathTest, MapsDrivesOntoTheHost) {
    const QString c = winpath::driveCDir();
    EXPECT_EQ(c, prefix.path() + QStringLiteral("/drive_c"));
    struct Case {
        QString windows;
        QString host;
    };
    // C: lies in the prefix's drive_c, Z: is the host's root, and another letter gets a drive_
    // folder of its own beside drive_c. A path without a letter counts as on C:. Doubled
    // backslashes become one slash, but a trailing one is kept, so a folder path still ends as a
    // folder path.
    const Case cases[] = {
        {QStringLiteral("c:\\"), c + QLatin1Char('/')},
        {QStringLiteral("C:\\VXRestart.run"), c + QStringLiteral("/VXRestart.run")},
        {QStringLiteral("c:\\logs\\"), c + QStringLiteral("/logs/")},
        {QStringLiteral("c:\\logs\\\\a.log"), c + QStringLiteral("/logs/a.log")},
        {QStringLiteral("\\VXRestart.run"), c + QStringLiteral("/VXRestart.run")},
        {QStringLiteral("z:\\home\\user\\x.run"), QStringLiteral("/home/user/x.run")},
        {QStringLiteral("Z:\\"), QStringLiteral("/")},
        // ".." stops at the root of the drive.
        {QStringLiteral("c:\\..\\..\\etc\\passwd"), c + QStringLiteral("/etc/passwd")},
        {QStringLiteral("d:\\data"), prefix.path() + QStringLiteral("/drive_d/data")},
    };
    for (const auto& k : cases)
        EXPECT_EQ(winpath::toHost(k.windows), k.host) << k.windows.toStdString();
}

TEST_F(WinPathTest, NamesMatchWithoutRegardToCase) {
    // The folder and file must exist first, because the spelling on the disk replaces the one
    // asked for: LOGS becomes Logs and .log becomes .Log. Every part of the path is matched this
    // way, not just the file name.
    QDir().mkpath(winpath::driveCDir() + QStringLiteral("/Logs"));
    prefix.writeFile(winpath::driveCDir() + QStringLiteral("/Logs/Vorlix_2001_06_28.Log"), "x");
    EXPECT_EQ(winpath::toHost(QStringLiteral("C:\\LOGS\\vorlix_2001_06_28.log")),
              winpath::driveCDir() + QStringLiteral("/Logs/Vorlix_2001_06_28.Log"));
    EXPECT_TRUE(
        winpath::matchPattern(QStringLiteral("Vorlix*.log"), QStringLiteral("VORLIX_2001_06_28.Log")));
    // The pattern has to cover the whole name: the Vorlix* part fits, but .txt fails against .log.
    EXPECT_FALSE(winpath::matchPattern(QStringLiteral("Vorlix*.log"), QStringLiteral("Vorlix.txt")));
    EXPECT_TRUE(winpath::matchPattern(QStringLiteral("*.run"), QStringLiteral("FARM.RUN")));
}

TEST_F(WinPathTest, HostPathsComeBackInWindowsForm) {
    // The prefix itself lies below the host's root, so these paths could also be written with z:.
    // Drive C has to be tried first for them to come back as c:.
    EXPECT_EQ(winpath::fromHost(winpath::driveCDir() + QStringLiteral("/logs/")),
              QStringLiteral("c:\\logs\\"));
    // Without a trailing slash the folder of drive C still becomes "c:\", since "c:" alone would
    // mean the drive's current folder.
    EXPECT_EQ(winpath::fromHost(winpath::driveCDir()), QStringLiteral("c:\\"));
    EXPECT_EQ(winpath::fromHost(QStringLiteral("/home/user/farm.run")),
              QStringLiteral("z:\\home\\user\\farm.run"));
    EXPECT_EQ(winpath::fromHost(QStringLiteral("/")), QStringLiteral("z:\\"));
    for (const QString& w : {QStringLiteral("c:\\logs\\a.log"), QStringLiteral("z:\\tmp\\b.run")})
        EXPECT_EQ(winpath::fromHost(winpath::toHost(w)), w);
}

// The program file's Windows form and its folder's host path are kept between calls: the next
// call after the prefix moved answers for the new prefix, and a folder spelt in another case
// than on the disk is still found.
TEST_F(WinPathTest, TheProgramsFileAndFolderFollowAMovedPrefix) {
    const QString prog = winpath::driveCDir() + QStringLiteral("/Prog");
    QDir().mkpath(prog);
    // The replacement is made on a copy, because replace() changes the string in place and prog is
    // needed again below.
    const QString zForm = QStringLiteral("z:") + QString(prog).replace(QLatin1Char('/'), QLatin1Char('\\'));
    {
        const test::ProgramFileAtHost at(prog + QStringLiteral("/vorlix"));
        EXPECT_EQ(sys::ModuleFileName(), QStringLiteral("c:\\Prog\\vorlix"));
        EXPECT_EQ(sys::AppPath(), QStringLiteral("c:\\Prog"));
        // Leaving the block undoes these in reverse order, the other prefix first and then the
        // program file.
        const test::ScratchPrefix other; // drive C elsewhere: the same file lies on Z:
        EXPECT_EQ(sys::ModuleFileName(), zForm + QStringLiteral("\\vorlix"));
        EXPECT_EQ(sys::AppPath(), zForm);
    }
    // The rest of the test relies on the first prefix being back in force.
    EXPECT_EQ(winpath::prefixDir(), prefix.path());
    for (const char* spelt : {"c:\\Prog\\vorlix", "c:\\PROG\\vorlix"}) {
        SCOPED_TRACE(spelt);
        const test::ProgramFileAt at(QString::fromLatin1(spelt));
        // "\vorlix" is 7 characters, so "c:\PROG\vorlix" leaves "c:\PROG". AppPath is expected to
        // keep the spelling it was given, although the folder on the disk is called Prog.
        const QString folder = QString::fromLatin1(spelt).chopped(7);
        EXPECT_EQ(sys::AppPath(), folder);
        {
            // This prefix's drive C has no such folder: the stand-in of the new prefix.
            const test::ScratchPrefix other;
            EXPECT_EQ(sys::AppPath(), sys::ProgramFolderStandIn);
            EXPECT_TRUE(QFileInfo(winpath::driveCDir() + QStringLiteral("/Program Files/Vorlix")).isDir());
        }
        EXPECT_EQ(sys::AppPath(), folder);
    }
}

TEST(CodePage, Windows1252BothWays) {
    const QString text = QStringLiteral("Gew\u00e4chshaus \u20ac5 \u201cquoted\u201d \u2014 ok");
    const QByteArray bytes = toAnsi(text);
    // The literal is split after \xe4 and \x80 because a hex escape takes in every hex digit that
    // follows, and the next characters, 'c' and '5', are such digits. The euro sign, curly quotes
    // and dash each take a single byte between 0x80 and 0x9f, where Latin-1 has control codes.
    EXPECT_EQ(bytes, QByteArray("Gew\xe4"
                                "chshaus \x80"
                                "5 \x93quoted\x94 \x97 ok"));
    EXPECT_EQ(fromAnsi(bytes), text);
    // A character outside the code page turns into '?', so for such text the way back does not
    // restore the original.
    EXPECT_EQ(toAnsi(QStringLiteral("\u4e2d")), QByteArray("?"));
}

} // namespace
} // namespace vx
