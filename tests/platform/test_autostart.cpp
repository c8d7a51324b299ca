// SPDX-License-Identifier: MIT
#include "platform/autostart.h"
#include "platform/registry.h"
#include "platform/winpath.h"
#include "tests/support/confighome.h"
#include "tests/support/testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace vx {
namespace {

using namespace vx::reg;

const QString kRun = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunOnce = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
// The leading blank is part of the marker, because the tests append it straight to a path:
// "C:\Prog\Relay" becomes "C:\Prog\Relay vorlixbootmark 0x5652424d", and ProgramPath has to cut it
// off again at that blank.
const QString kMarker = QStringLiteral(" vorlixbootmark 0x5652424d");

// Tests write registry values through the registry calls, read back the desktop entry that appears
// in the autostart folder, then split its Exec line and run it directly or hand the file to a
// desktop tool. The installed programs are small scripts that append a line to the run log, so
// that log is the proof of a start and of the arguments passed. The folder listing shows which
// entries exist, and the inherited boxes hold the messages shown to the user.
class AutostartTest : public test::PrefixTest {
protected:
    // Built from the inherited prefix, which exists by then because base classes are constructed
    // before members.
    test::ScratchConfigHome config{prefix};

    // The helper returns void because ASSERT_ macros need that. A failed one leaves only this
    // helper, and the calling test goes on.
    void set(HKEY root, const QString& key, const QString& name, const QString& text) {
        HKEY k = 0;
        ASSERT_EQ(RegCreateKeyEx(root, key, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
        QByteArray data = text.toUtf8();
        // QByteArray does not count its own hidden terminator in its size, so the NUL that ends a
        // REG_SZ value is added as data. An empty text is therefore stored as one byte.
        data.append('\0');
        ASSERT_EQ(RegSetValueEx(k, name, REG_SZ, data), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // The value must be there: deleting an absent one fails the assertion. Tests therefore do not
    // call this for a RunOnce value whose entry has already started.
    void remove(HKEY root, const QString& key, const QString& name) {
        HKEY k = 0;
        ASSERT_EQ(RegOpenKeyEx(root, key, KEY_SET_VALUE, &k), ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteValue(k, name), ERROR_SUCCESS);
        RegCloseKey(k);
    }
    // A key that cannot be opened counts as a missing value. After a RunOnce entry has started,
    // this query is itself the registry call at which the value goes, so tests look at the folder
    // before calling it.
    bool hasValue(HKEY root, const QString& key, const QString& name) {
        HKEY k = 0;
        if (RegOpenKeyEx(root, key, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
        std::uint32_t type = 0, size = 0;
        // A null data pointer asks for the type and size alone, which is enough to learn whether
        // the value exists.
        const bool found = RegQueryValueEx(k, name, &type, nullptr, &size) == ERROR_SUCCESS;
        RegCloseKey(k);
        return found;
    }
    // Gives an empty text when the file is missing or unreadable, so a missing entry shows up as a
    // failed comparison in the caller.
    QString entryText(const QString& file) const {
        QFile f(config.autostart() + QLatin1Char('/') + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The arguments of an entry's Exec line as a launcher sees them. The Desktop Entry quoting is
    // a subset of the shell's, so the shell splits the line; anything the quoting let through
    // as a command would run here and leave its trace in the sandbox.
    QStringList execArgs(const QString& desktopText) const {
        // If there were several Exec lines the last would win. The 5 is the length of "Exec=".
        QString line;
        for (const QString& l : desktopText.split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("Exec="))) line = l.mid(5);
        // Undoes the file's string escapes before the shell undoes the quoting, in the order a
        // launcher does it. Each escape uses up two characters at once, so backslash, backslash, n
        // becomes a backslash and an n, not a newline. "%%" becomes "%", while a single "%" or a
        // backslash at the very end is kept.
        QString u;
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] == QLatin1Char('\\') && i + 1 < line.size()) {
                const QChar n = line[++i];
                u += n == QLatin1Char('n')   ? QChar(u'\n')
                     : n == QLatin1Char('t') ? QChar(u'\t')
                     : n == QLatin1Char('s') ? QChar(u' ')
                                             : n;
            } else if (line[i] == QLatin1Char('%') && i + 1 < line.size() &&
                       line[i + 1] == QLatin1Char('%')) {
                u += line[++i];
            } else {
                u += line[i];
            }
        }
        // The folder has to exist before the process starts in it. It is also where a relative
        // "touch INJECTED" would leave its file, which is what injected() looks for.
        QDir().mkpath(sandbox());
        QProcess p;
        p.setWorkingDirectory(sandbox());
        // "set --" turns the words of the line into positional parameters, and printf writes each
        // followed by a NUL, so blanks and newlines inside an argument survive. For example, env
        // A=b "/x y" comes back as three arguments, the last being "/x y". A line without words
        // gives one empty string, since printf applies its format once even with no arguments.
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("set -- ") + u + QStringLiteral("; printf '%s\\0' \"$@\"")});
        p.waitForFinished();
        QStringList args = QString::fromUtf8(p.readAllStandardOutput()).split(QChar(u'\0'));
        // The last argument is followed by a NUL too, so the split leaves an empty piece at the
        // end: "a", NUL, "b", NUL gives "a", "b" and "". If the shell rejects the line and prints
        // nothing, this removes the one empty piece and the list is empty.
        args.removeLast();
        return args;
    }
    QString sandbox() const { return prefix.path() + QStringLiteral("/sandbox"); }
    // The hostile paths name the file without a folder, so this check depends on processes being
    // started with the sandbox as their working directory.
    bool injected() const { return QFileInfo::exists(sandbox() + QStringLiteral("/INJECTED")); }

    // A program at the host place of a Windows path that notes $VORLIX_HOME and its argument count.
    QString installProgram(const QString& windowsPath) const {
        const QString host = winpath::toHost(windowsPath);
        QDir().mkpath(QFileInfo(host).absolutePath());
        // Each start appends one line, the prefix and the argument count, such as "/tmp/p 0". Had
        // the marker been passed on as its two words, the count would be 2. The log path stands in
        // single quotes inside the script, so the prefix path must not contain one.
        prefix.writeFile(host, QByteArray("#!/bin/sh\nprintf '%s %s\\n' \"$VORLIX_HOME\" \"$#\" >> '") +
                                   ranLog().toUtf8() + "'\n");
        // Without the execute permission the script could not be started through the entry, and
        // RegistrationRefusal would object to it.
        QFile::setPermissions(host, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return host;
    }
    // One log serves all programs of a prefix and grows with each start. Tests that compare its
    // whole content delete it first or start just one program.
    QString ranLog() const { return prefix.path() + QStringLiteral("/ran.log"); }

    // Starts the program directly, without a shell, so the arguments arrive exactly as split. The
    // list must not be empty, and the sandbox must already exist; execArgs creates it.
    void runEntry(const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(sandbox());
        p.start(args.front(), args.mid(1));
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }

    // The desktop's own readers of an entry that are installed here: each starts the entry's
    // program, as the session's autostart would.
    QStringList readers() const {
        // With neither tool installed the list is empty and the loops over it do nothing, so those
        // tests then rest on their direct checks alone.
        QStringList out;
        for (const char* r : {"dex", "gio"})
            if (!QStandardPaths::findExecutable(QLatin1String(r)).isEmpty()) out << QLatin1String(r);
        return out;
    }
    // Starts the entry file through a reader and waits (generously) until the program has noted
    // one more start in the run log.
    void launch(const QString& reader, const QString& entryFile) const {
        // Counted before the start, because the log may already hold lines from earlier starts.
        const int before = prefix.readFile(ranLog()).count(QLatin1Char('\n'));
        QDir().mkpath(sandbox());
        QProcess p;
        p.setWorkingDirectory(sandbox());
        if (reader == QLatin1String("dex"))
            p.start(QStringLiteral("dex"), {QStringLiteral("--wait"), entryFile});
        else
            p.start(QStringLiteral("gio"), {QStringLiteral("launch"), entryFile});
        ASSERT_TRUE(p.waitForFinished(60000));
        // For gio a zero exit code says only that the program was handed over, so the log is still
        // polled below.
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        // gio hands the program to the system and returns before it has run.
        QDeadlineTimer deadline(60000);
        while (prefix.readFile(ranLog()).count(QLatin1Char('\n')) <= before && !deadline.hasExpired())
            QThread::msleep(20);
        // The loop also ends when the 60 seconds run out, so the count is checked once more to
        // tell a start from a timeout.
        ASSERT_GT(prefix.readFile(ranLog()).count(QLatin1Char('\n')), before) << reader.toStdString();
    }
    // desktop-file-validate's complaints about an entry file; empty when it accepts it.
    QString validatorComplaints(const QString& entryFile) const {
        // A missing validator counts as acceptance, so machines without it can still run the
        // tests.
        if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
            return QString();
        QProcess p;
        p.start(QStringLiteral("desktop-file-validate"), {entryFile});
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        // Output alongside a zero exit code, such as a warning, still counts as a complaint. The
        // added " (failed)" keeps the result from being empty when the tool fails without printing
        // anything.
        return p.exitCode() == 0 && out.trimmed().isEmpty() ? QString() : out + QStringLiteral(" (failed)");
    }
};

TEST_F(AutostartTest, OneEntryPerStartupValueOfEitherRoot) {
    struct Case {
        HKEY root;
        QString key;
        QString file; // "" = no entry
    };
    // The file name is built from the root, the key and the value name. The fourth key is written
    // in lower case with stray backslashes at both ends and must still be recognised as RunOnce.
    // The last three are near misses, including a key below Run, and must give no entry.
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, kRun, QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop")},
        {HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop")},
        {HKEY_CURRENT_USER, kRun, QStringLiteral("vorlix-hkcu-run-VorlixRunMe.desktop")},
        {HKEY_CURRENT_USER, QStringLiteral("\\software\\microsoft\\windows\\currentversion\\runonce\\"),
         QStringLiteral("vorlix-hkcu-runonce-VorlixRunMe.desktop")},
        {HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServices"),
         QString()},
        {HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Vorlix\\Config"), QString()},
        {HKEY_LOCAL_MACHINE, kRun + QStringLiteral("\\Below"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // A new prefix and config folder for each case, so nothing left by the previous one can be
        // counted. The values that get no entry are not removed for that reason.
        test::ScratchPrefix fresh;
        test::ScratchConfigHome home(fresh);
        set(c.root, c.key, QStringLiteral("VorlixRunMe"), QStringLiteral("C:\\Prog\\Relay") + kMarker);
        // Read from the local home, not from the fixture's config, since the value was written
        // while the local one was in place.
        EXPECT_EQ(home.entries(), c.file.isEmpty() ? QStringList() : QStringList{c.file});
        if (!c.file.isEmpty()) remove(c.root, c.key, QStringLiteral("VorlixRunMe"));
        EXPECT_EQ(home.entries(), QStringList());
    }
    // No program was installed at C:\Prog\Relay in any case, so a missing program file alone
    // neither prevents an entry nor causes a message.
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AutostartTest, EntryStartsTheNamedProgramAndFollowsEveryChange) {
    const QString file = QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop");
    const QString first = installProgram(QStringLiteral("C:\\Prog\\Relay"));
    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"), QStringLiteral("C:\\Prog\\Relay") + kMarker);
    const QStringList args = execArgs(entryText(file));
    // Guards the use of args.back() and args.front() below, as a missing entry would yield a
    // single empty string.
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args.back(), first);
    EXPECT_TRUE(entryText(file).contains(QLatin1String("\nType=Application\n")));
    runEntry(args);
    // The prefix is passed on; the marker is not passed as arguments.
    EXPECT_EQ(prefix.readFile(ranLog()), QDir(prefix.path()).absolutePath() + QStringLiteral(" 0\n"));

    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"), QStringLiteral("D:\\Other\\vx") + kMarker);
    // The same file must now name the new program. Nothing is installed at that path, so the line
    // is compared but not run.
    EXPECT_EQ(execArgs(entryText(file)).back(), winpath::toHost(QStringLiteral("D:\\Other\\vx")));

    // Another value beside it is an entry of its own; deleting the key tree removes both.
    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("Pump 2.0"), QStringLiteral("C:\\pump"));
    // Characters that are not letters or digits become "_" and two hex digits in the file name:
    // the blank (0x20) gives "_20" and the dot (0x2e) gives "_2e", so "Pump 2.0" becomes
    // "Pump_202_2e0".
    EXPECT_EQ(config.entries(), (QStringList{QStringLiteral("vorlix-hklm-run-Pump_202_2e0.desktop"), file}));
    // The deleted key lies several levels above Run, so the entries must follow values that vanish
    // with a parent key as well as those deleted by name.
    ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft")), ERROR_SUCCESS);
    EXPECT_EQ(config.entries(), QStringList());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AutostartTest, EntryIsAcceptedAndStartedAliveByEveryDesktopReader) {
    const QString file = QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop");
    const QString host = installProgram(QStringLiteral("C:\\Program Files\\Vorlix\\vorlix"));
    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"),
        QStringLiteral("C:\\Program Files\\Vorlix\\vorlix") + kMarker);
    const QString text = entryText(file);
    // The plainest line: env sets the prefix and names the program, quoted where it has blanks.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=env VORLIX_HOME=") + QDir(prefix.path()).absolutePath() +
                              QStringLiteral(" \"") + host + QStringLiteral("\"\n")))
        << text.toStdString();
    // The displayed name does not come from the value's name, which is VorlixRunMe.
    EXPECT_TRUE(text.contains(QLatin1String("\nName=Vorlix\n")));
    EXPECT_TRUE(text.contains(QLatin1String("\nIcon=org.vorlix.Vorlix\n")));
    EXPECT_EQ(validatorComplaints(config.autostart() + QLatin1Char('/') + file), QString());
    for (const QString& reader : readers()) {
        SCOPED_TRACE(reader.toStdString());
        // Starting from no log makes the comparison below exact: one start per reader, without
        // arguments.
        QFile::remove(ranLog());
        launch(reader, config.autostart() + QLatin1Char('/') + file);
        EXPECT_EQ(prefix.readFile(ranLog()), QDir(prefix.path()).absolutePath() + QStringLiteral(" 0\n"));
    }
}

TEST_F(AutostartTest, AnEntryWhoseProgramIsGoneIsSkippedByEveryReader) {
    for (const bool runOnce : {false, true}) {
        SCOPED_TRACE(runOnce ? "RunOnce" : "Run");
        const QString file = runOnce ? QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop")
                                     : QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop");
        // Installed anew in each pass, because the previous pass deleted it.
        const QString host = installProgram(QStringLiteral("C:\\Program Files\\Vorlix\\vorlix"));
        set(HKEY_LOCAL_MACHINE, runOnce ? kRunOnce : kRun, QStringLiteral("VorlixRunMe"),
            QStringLiteral("C:\\Program Files\\Vorlix\\vorlix") + kMarker);
        const QString entry = config.autostart() + QLatin1Char('/') + file;
        // TryExec lets a reader see that the program is gone. The Exec line of a Run entry begins
        // with env, which does exist, so without TryExec the reader would start env and fail only
        // there.
        EXPECT_TRUE(entryText(file).contains(QStringLiteral("\nTryExec=") + host + QLatin1Char('\n')))
            << entryText(file).toStdString();
        EXPECT_EQ(validatorComplaints(entry), QString());
        // The program is uninstalled; its entry stays behind.
        ASSERT_TRUE(QFile::remove(host));
        for (const QString& reader : readers()) {
            SCOPED_TRACE(reader.toStdString());
            QProcess p;
            // The sandbox is not created in this test, so the prefix itself serves as the working
            // directory.
            p.setWorkingDirectory(prefix.path());
            if (reader == QLatin1String("dex"))
                p.start(QStringLiteral("dex"),
                        {QStringLiteral("--autostart"), QStringLiteral("--verbose"), QStringLiteral("--wait"),
                         QStringLiteral("--search-paths"), config.autostart()});
            else
                p.start(QStringLiteral("gio"), {QStringLiteral("launch"), entry});
            ASSERT_TRUE(p.waitForFinished(60000));
            const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            // dex passes over the entry; gio will not load it, as a session's autostart would not.
            EXPECT_FALSE(said.contains(QLatin1String("Executing"))) << said.toStdString();
            // This is the error env would report if the entry had been started after all.
            EXPECT_FALSE(said.contains(QLatin1String("No such file"))) << said.toStdString();
            if (reader == QLatin1String("gio")) {
                EXPECT_NE(p.exitCode(), 0) << said.toStdString();
            }
        }
        // The value outlives its program, and deleting it takes the leftover entry away.
        remove(HKEY_LOCAL_MACHINE, runOnce ? kRunOnce : kRun, QStringLiteral("VorlixRunMe"));
        EXPECT_EQ(config.entries(), QStringList());
    }
}

TEST_F(AutostartTest, HostilePathsStayOneArgumentAndRunNothingElse) {
    struct Case {
        const char* name;
        QString path;
        bool runOnce;
    };
    // These paths hold blanks, shell punctuation and non-ASCII letters that quoting can carry. The
    // single quote appears only in a Run case, because RunOnce refuses it.
    const Case cases[] = {
        {"Blanks", QStringLiteral("C:\\Program Files\\Vorlix\\vorlix"), false},
        {"ShellWords", QStringLiteral("C:\\it's odd; touch INJECTED; echo 'b' #\\vx"), false},
        {"ShellPunctuation", QStringLiteral("C:\\a*?#~<>|&()\\vx"), false},
        {"NonAscii", QStringLiteral("C:\\Gew\u00e4chshaus \u00fcberall\\vx"), false},
        {"RunOnceBlanksAndPunctuation", QStringLiteral("C:\\Program Files\\a;b&c|(d)\\vx"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.runOnce ? QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop")
                                       : QStringLiteral("vorlix-hklm-run-VorlixRunMe.desktop");
        QFile::remove(ranLog());
        const QString host = installProgram(c.path);
        set(HKEY_LOCAL_MACHINE, c.runOnce ? kRunOnce : kRun, QStringLiteral("VorlixRunMe"), c.path + kMarker);
        ASSERT_EQ(config.entries(), QStringList{file});
        const QString text = entryText(file);
        EXPECT_EQ(validatorComplaints(config.autostart() + QLatin1Char('/') + file), QString());
        const QStringList args = execArgs(text);
        // Checked right after execArgs, which has already let a real shell read the line, and
        // again after the program has run.
        EXPECT_FALSE(injected());
        // The list is empty when the shell could not parse the line, and runEntry needs a first
        // element.
        ASSERT_FALSE(args.isEmpty());
        // Only a Run entry has this plain three-word form. A RunOnce line must also move its own
        // file aside, so it is judged by its effects below.
        if (!c.runOnce) {
            EXPECT_EQ(args, (QStringList{QStringLiteral("env"),
                                         QStringLiteral("VORLIX_HOME=") + QDir(prefix.path()).absolutePath(),
                                         host}));
        }
        // For RunOnce this first start already renames the entry to ".ran", which is why it is
        // renamed back before each reader.
        runEntry(args);
        EXPECT_FALSE(injected());
        EXPECT_EQ(prefix.readFile(ranLog()), QDir(prefix.path()).absolutePath() + QStringLiteral(" 0\n"));
        for (const QString& reader : readers()) {
            SCOPED_TRACE(reader.toStdString());
            // A RunOnce entry has moved itself aside: it is put back for the next reader.
            if (c.runOnce)
                QFile::rename(config.autostart() + QLatin1Char('/') + file + QStringLiteral(".ran"),
                              config.autostart() + QLatin1Char('/') + file);
            launch(reader, config.autostart() + QLatin1Char('/') + file);
            EXPECT_FALSE(injected());
            EXPECT_TRUE(prefix.readFile(ranLog()).endsWith(QDir(prefix.path()).absolutePath() +
                                                           QStringLiteral(" 0\n")));
        }
        if (c.runOnce) // started: its value goes with the next registry call
            EXPECT_FALSE(hasValue(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe")));
        else
            remove(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"));
        // For RunOnce the hasValue call above has also cleared away the ".ran" file; for Run the
        // entry went with the value.
        EXPECT_EQ(config.entries(), QStringList());
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AutostartTest, PathsNoEntryCarriesAliveToEveryReaderAreRefusedWithAMessage) {
    struct Case {
        const char* name;
        QString path;
        bool runOnce;
        const char* reason;
    };
    // Where a path holds several refused characters, the expected reason names the one that comes
    // first: ShellExpansion has "$" before the back quote, so "$" is reported. The last case
    // differs from the others in being refused for RunOnce alone; a Run entry accepts a single
    // quote.
    const Case cases[] = {
        {"DoubleQuotes", QStringLiteral("C:\\it's \"odd\"\\vx"), false, "the character \""},
        {"ShellExpansion", QStringLiteral("C:\\$(touch INJECTED)\\`touch INJECTED`\\$HOME\\vx"), false,
         "the character $"},
        {"QuotesAndCommands", QStringLiteral("C:\\a\"; touch INJECTED; echo \"b\\c' ; touch INJECTED; '\\vx"),
         false, "the character \""},
        {"FieldCodes", QStringLiteral("C:\\100%\\%f %u %%\\a*?#~<>|&()\\vx"), false, "the character %"},
        {"BackQuote", QStringLiteral("C:\\a`b\\vx"), false, "the character `"},
        {"EqualsSign", QStringLiteral("C:\\a=b\\vx"), false, "the character ="},
        {"RunOnceSingleQuote", QStringLiteral("C:\\it's\\vx"), true, "the character '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the count of exactly one message below belongs to this case.
        boxes.clear();
        // The program does exist, so a refusal can only be due to the characters in its path.
        installProgram(c.path);
        const QString key = c.runOnce ? kRunOnce : kRun;
        set(HKEY_LOCAL_MACHINE, key, QStringLiteral("VorlixRunMe"), c.path + kMarker);
        EXPECT_EQ(config.entries(), QStringList());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(boxes.last().prompt.contains(QString::fromUtf8(c.reason)))
            << boxes.last().prompt.toStdString();
        // The refusal concerns the entry, not the registry: the write succeeds and the value
        // stays.
        EXPECT_TRUE(hasValue(HKEY_LOCAL_MACHINE, key, QStringLiteral("VorlixRunMe")));
        EXPECT_FALSE(injected());
        remove(HKEY_LOCAL_MACHINE, key, QStringLiteral("VorlixRunMe"));
        // The same refusal is given before anything is registered.
        EXPECT_TRUE(autostart::RegistrationRefusal(c.path, c.runOnce).contains(QString::fromUtf8(c.reason)));
    }
}

TEST_F(AutostartTest, RegistrationNeedsAProgramFileAtThePathTheRegistryReadsBack) {
    const QString good = QStringLiteral("C:\\Prog\\vorlix.bin");
    installProgram(good);
    EXPECT_EQ(autostart::RegistrationRefusal(good, false), QString());
    EXPECT_EQ(autostart::RegistrationRefusal(good, true), QString());
    // A program file with an extension is not the path without it.
    EXPECT_NE(autostart::RegistrationRefusal(QStringLiteral("C:\\Prog\\vorlix"), false), QString());
    // A host folder named with "\\" reads back as two folders: the file is not found there.
    const QString odd = prefix.path() + QStringLiteral("/a\\b");
    QDir().mkpath(odd);
    prefix.writeFile(odd + QStringLiteral("/vx"), "#!/bin/sh\n");
    // Readable and executable, so the refusal below can only come from the path and not from the
    // permissions.
    QFile::setPermissions(odd + QStringLiteral("/vx"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_NE(autostart::RegistrationRefusal(winpath::fromHost(odd + QStringLiteral("/vx")), false),
              QString());
    // Not executable.
    prefix.writeFile(prefix.driveC(QStringLiteral("Prog/data.txt")), "x");
    // The file is found at this path, which leaves the missing execute permission as the reason.
    EXPECT_NE(autostart::RegistrationRefusal(QStringLiteral("C:\\Prog\\data.txt"), false), QString());
    // Asking for a refusal is a pure query: even the accepted path has left no entry behind.
    EXPECT_EQ(config.entries(), QStringList());
}

TEST_F(AutostartTest, RunOnceEntryStartsOnceAndItsValueGoesAtTheNextRegistryCall) {
    const QString file = QStringLiteral("vorlix-hklm-runonce-VorlixRunMe.desktop");
    installProgram(QStringLiteral("C:\\Prog\\Relay"));
    const QString text = QStringLiteral("C:\\Prog\\Relay") + kMarker;
    set(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe"), text);
    // Running the line renames the entry, and the added ".ran" means the name no longer ends in
    // ".desktop", so a later session passes over it.
    runEntry(execArgs(entryText(file)));
    EXPECT_EQ(prefix.readFile(ranLog()), QDir(prefix.path()).absolutePath() + QStringLiteral(" 0\n"));
    // The session finds no entry any more; the value goes with the next call on the hive.
    EXPECT_EQ(config.entries(), QStringList{file + QStringLiteral(".ran")});
    // This call removes the value and the ".ran" file, so the folder had to be checked first.
    EXPECT_FALSE(hasValue(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe")));
    // Looks into the stored hive as well, since the value must be gone from disk and not just from
    // the answer. A hive file that cannot be opened passes.
    EXPECT_FALSE(QFile(HiveFile(HKEY_LOCAL_MACHINE)).open(QIODevice::ReadOnly) &&
                 prefix.readFile(HiveFile(HKEY_LOCAL_MACHINE)).contains(QLatin1String("VorlixRunMe")));
    EXPECT_EQ(config.entries(), QStringList());

    // Registered again with the same text, it is an entry again.
    set(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe"), text);
    EXPECT_EQ(config.entries(), QStringList{file});
    EXPECT_EQ(validatorComplaints(config.autostart() + QLatin1Char('/') + file), QString());

    // Every desktop reader starts it once and leaves it moved aside.
    for (const QString& reader : readers()) {
        SCOPED_TRACE(reader.toStdString());
        set(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe"), text);
        // Each pass registers the value again, because the start in the previous pass used it up.
        ASSERT_EQ(config.entries(), QStringList{file});
        launch(reader, config.autostart() + QLatin1Char('/') + file);
        EXPECT_EQ(config.entries(), QStringList{file + QStringLiteral(".ran")});
        EXPECT_FALSE(hasValue(HKEY_LOCAL_MACHINE, kRunOnce, QStringLiteral("VorlixRunMe")));
    }
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(AutostartTest, ValueNamingNoStartableProgramIsReportedAndGetsNoEntry) {
    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"), QStringLiteral("C:\\Prog\\Relay") + kMarker);
    // The three kinds of unusable text: a bare file name, an empty value and a path with a newline
    // in it. The first two messages quote the text, while the last leaves it out.
    const std::pair<QString, const char*> bad[] = {
        {QStringLiteral("notepad.exe"), ": \"notepad.exe\" is not a full path to a program."},
        {QString(), ": \"\" is not a full path to a program."},
        {QStringLiteral("C:\\a\nb\\vx"), ": the program path holds a control character."},
    };
    // The good value set beforehand makes the first pass prove that an existing entry is removed;
    // the later passes prove that none is created.
    for (const auto& [text, reason] : bad) {
        SCOPED_TRACE(reason);
        boxes.clear();
        set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"), text);
        // The entry for the old text would start the wrong program: it goes.
        EXPECT_EQ(config.entries(), QStringList());
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_TRUE(boxes.last().prompt.startsWith(QLatin1String(
            "The registry value \"VorlixRunMe\" in "
            "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run is not started")));
        EXPECT_TRUE(boxes.last().prompt.endsWith(QString::fromLatin1(reason)))
            << boxes.last().prompt.toStdString();
        EXPECT_EQ(boxes.last().flags, vbExclamation);
        // The unusable value is reported but left in the registry as written.
        EXPECT_TRUE(hasValue(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe")));
    }
}

TEST_F(AutostartTest, UnwritableFolderIsReportedAndTheValueKept) {
    // A file where the folder should be: no entry can be written, not even by root.
    prefix.writeFile(config.autostart(), "");
    set(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe"), QStringLiteral("C:\\Prog\\Relay") + kMarker);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(boxes.last().prompt.startsWith(QLatin1String("The start-up entry \"")));
    // Failing to write the entry must not undo or fail the registry write; set has already
    // asserted that it succeeded.
    EXPECT_TRUE(hasValue(HKEY_LOCAL_MACHINE, kRun, QStringLiteral("VorlixRunMe")));
}

TEST(AutostartProgramPath, TakesThePathWithoutMarkerOrArguments) {
    test::ScratchPrefix prefix;
    // Only x.exe exists. That is what lets an unquoted text be cut after it, while the same form
    // with the missing y.exe is kept whole.
    prefix.writeFile(prefix.driveC(QStringLiteral("tools/x.exe")), "");
    struct Case {
        const char* text;
        const char* path;
    };
    // An unquoted marker is cut when it is a lower-case word, digits allowed, followed by 0x and
    // eight hex digits of either case. With a capital letter, or with no path before it, it stays
    // part of the text. A quoted path ends at its closing quote, or at the end of the text if
    // there is none.
    const Case cases[] = {
        {"C:\\Prog\\Relay vorlixbootmark 0x5652424d", "C:\\Prog\\Relay"},
        {"C:\\Program Files\\Relay abcdefghij0123 0xDEADbeef", "C:\\Program Files\\Relay"},
        {"\"C:\\Program Files\\Relay\" /min", "C:\\Program Files\\Relay"},
        {"  \"C:\\unclosed", "C:\\unclosed"},
        {"C:\\tools\\x.exe /min now", "C:\\tools\\x.exe"},
        {"C:\\missing\\y.exe /min", "C:\\missing\\y.exe /min"},
        {"vorlixbootmark 0x5652424d", "vorlixbootmark 0x5652424d"},
        {"C:\\p Vorlixbootmark 0x5652424d", "C:\\p Vorlixbootmark 0x5652424d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(autostart::ProgramPath(QString::fromUtf8(c.text)), QString::fromUtf8(c.path)) << c.text;
}

} // namespace
} // namespace vx
