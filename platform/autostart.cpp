// SPDX-License-Identifier: MIT
#include "autostart.h"

#include "atomicfile.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vx::autostart {

namespace {

QString rootTag(reg::HKEY root) {
    return root == reg::HKEY_LOCAL_MACHINE ? QStringLiteral("hklm") : QStringLiteral("hkcu");
}

QString rootName(reg::HKEY root) {
    return root == reg::HKEY_LOCAL_MACHINE ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                           : QStringLiteral("HKEY_CURRENT_USER");
}

QString filePath(reg::HKEY root, const Entry& e) {
    return Folder() + QLatin1Char('/') + FileName(root, e);
}

QString ranPath(reg::HKEY root, const Entry& e) {
    return filePath(root, e) + QStringLiteral(".ran");
}

bool isRunOnce(const Entry& e) {
    return e.key.compare(QLatin1String("RunOnce"), Qt::CaseInsensitive) == 0;
}

bool hasControl(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// A text for Name= and Comment=: "\" escaped, control characters shown as "?".
QString plainValue(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QLatin1Char('?');
        else
            out += c;
    }
    return out;
}

// Characters that some Desktop Entry reader takes otherwise than the others, even inside
// quotes: the backslash escapes of the Desktop Entry rules ("\\", "\"", "\`", "\$") are undone
// twice by gio and once by dex, and "%%" is a literal "%" to gio but two of them to dex. A text holding
// one of them, or a control character, cannot be put into an Exec line that all of them run alike.
QString unsafeCharacter(const QString& s, const QString& alsoRefused) {
    static const QString refused = QStringLiteral("\"`$\\%");
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QStringLiteral("a control character");
        if (refused.contains(c) || alsoRefused.contains(c)) return QStringLiteral("the character ") + c;
    }
    return QString();
}

// A shell's single quotes: what they hold is taken as it stands.
QString shellQuoted(const QString& s) {
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

QString ExecRefusal(const QString& program, const QString& prefix, const QString& entryFile, bool runOnce) {
    // The RunOnce entry hands its paths to a shell in single quotes; env would take a program
    // path holding "=" for one more variable.
    const QString inShell = runOnce ? QStringLiteral("'") : QString();
    const struct {
        const QString& text;
        const char* what;
        QString also;
    } parts[] = {{program, "program path", inShell + QLatin1Char('=')},
                 {prefix, "prefix folder", inShell},
                 {entryFile, "start-up entry's path", inShell}};
    for (const auto& p : parts) {
        if (!runOnce && &p.text == &entryFile) continue;
        const QString bad = unsafeCharacter(p.text, p.also);
        if (!bad.isEmpty())
            return QStringLiteral("the %1 \"%2\" holds %3, which the desktop's autostart cannot pass on")
                .arg(QLatin1String(p.what), p.text, bad);
    }
    return QString();
}

QString Folder() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString FileName(reg::HKEY root, const Entry& e) {
    QString name;
    for (const char b : e.name.toUtf8()) {
        const auto c = static_cast<unsigned char>(b);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            name += QLatin1Char(static_cast<char>(c));
        else
            name += QStringLiteral("_%1").arg(c, 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("vorlix-") + rootTag(root) + QLatin1Char('-') + e.key.toLower() + QLatin1Char('-') +
           name + QStringLiteral(".desktop");
}

QString ProgramPath(const QString& valueText) {
    QString t = valueText;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    if (t.startsWith(QLatin1Char('"'))) {
        const auto close = t.indexOf(QLatin1Char('"'), 1);
        return close < 0 ? t.mid(1) : t.mid(1, close - 1);
    }
    static const QRegularExpression marker(QStringLiteral(" [a-z0-9]{14} 0x[0-9A-Fa-f]{8}$"));
    const auto m = marker.match(t);
    if (m.hasMatch() && m.capturedStart() > 0) return t.left(m.capturedStart());
    for (auto blank = t.indexOf(QLatin1Char(' ')); blank > 0;
         blank = t.indexOf(QLatin1Char(' '), blank + 1)) {
        const QString part = t.left(blank);
        if (QFileInfo(winpath::toHost(part)).isFile()) return part;
    }
    return t;
}

QString QuoteExecArgument(const QString& arg) {
    // Only texts that ExecRefusal lets through reach here, so double quotes around an argument
    // with a blank or another reserved character are all the quoting it needs.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needs = arg.isEmpty();
    for (QChar c : arg)
        if (reserved.contains(c)) needs = true;
    return needs ? QLatin1Char('"') + arg + QLatin1Char('"') : arg;
}

QString ExecValue(const QStringList& args) {
    QStringList quoted;
    for (const QString& a : args)
        quoted << QuoteExecArgument(a);
    return quoted.join(QLatin1Char(' '));
}

namespace {

// The entry of e, starting the program at the Windows path given.
QString entryFor(reg::HKEY root, const Entry& e, const QString& path, QString* error) {
    const QString program = winpath::toHost(path);
    const QString prefix = QDir(winpath::prefixDir()).absolutePath();
    const QString self = filePath(root, e);
    QString why;
    // A relative path would be taken from whatever folder the session starts in.
    const bool full = (path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
                       (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'))) ||
                      path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'));
    if (!full)
        why = QStringLiteral("\"%1\" is not a full path to a program").arg(path);
    else if (hasControl(path))
        why = QStringLiteral("the program path holds a control character");
    else
        why = ExecRefusal(program, prefix, self, isRunOnce(e));
    if (!why.isEmpty()) {
        if (error) *error = why;
        return QString();
    }
    // The plainest line every reader runs alike: env sets the prefix and starts the program. A
    // RunOnce entry first moves itself aside, so the session starts it once.
    QString exec;
    const QString setPrefix = QStringLiteral("VORLIX_HOME=") + prefix;
    if (isRunOnce(e))
        exec = ExecValue({QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mv -f -- ") + shellQuoted(self) + QLatin1Char(' ') +
                              shellQuoted(self + QStringLiteral(".ran")) + QStringLiteral("; exec env ") +
                              shellQuoted(setPrefix) + QLatin1Char(' ') + shellQuoted(program)});
    else
        exec = ExecValue({QStringLiteral("env"), setPrefix, program});
    const QString where = rootName(root) + QLatin1Char('\\') + StartupKeyBase + e.key;
    // The program's own value shows as the program; another program's value by its name.
    const bool own = e.name == OwnValueName;
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=") + (own ? AppName : plainValue(e.name)) +
           QStringLiteral("\nComment=Registry value ") + plainValue(e.name) + QStringLiteral(" in ") +
           plainValue(where) + (own ? QStringLiteral("\nIcon=") + IconName : QString()) +
           // An entry left behind by a program that is gone (uninstalled, moved) is skipped
           // quietly at log-in instead of failing there every time.
           QStringLiteral("\nTryExec=") + program + QStringLiteral("\nExec=") + exec +
           QStringLiteral("\nTerminal=false\n");
}

} // namespace

QString DesktopFile(reg::HKEY root, const Entry& e, QString* error) {
    return entryFor(root, e, ProgramPath(e.text), error);
}

QString RegistrationRefusal(const QString& windowsProgramPath, bool runOnce) {
    const Entry e{runOnce ? QStringLiteral("RunOnce") : QStringLiteral("Run"), OwnValueName, QString()};
    QString why;
    if (entryFor(reg::HKEY_LOCAL_MACHINE, e, windowsProgramPath, &why).isEmpty()) return why;
    // A folder name holding "\" reads back as another folder: the file is not found there.
    const QFileInfo fi(winpath::toHost(windowsProgramPath));
    if (!fi.isFile() || !fi.isExecutable())
        return QStringLiteral("there is no program file at %1 (%2)").arg(windowsProgramPath, fi.filePath());
    return QString();
}

QString Follow(reg::HKEY root, const Entries& before, const Entries& after) {
    QStringList problems;
    const auto sameValue = [](const Entry& a, const Entry& b) { return a.key == b.key && a.name == b.name; };
    const auto remove = [&](const Entry& e) {
        const QString path = filePath(root, e);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            problems << QStringLiteral("The start-up entry \"%1\" could not be removed.").arg(path);
        if (isRunOnce(e)) QFile::remove(ranPath(root, e));
    };
    for (const Entry& b : before)
        if (std::none_of(after.begin(), after.end(), [&](const Entry& a) { return sameValue(a, b); }))
            remove(b);
    for (const Entry& a : after) {
        const auto old =
            std::find_if(before.begin(), before.end(), [&](const Entry& b) { return sameValue(a, b); });
        if (old != before.end() && old->text == a.text) continue;
        QString why;
        const QString content = DesktopFile(root, a, &why);
        if (content.isEmpty()) {
            remove(a); // an entry for the value's old text would start the wrong program
            problems << QStringLiteral("The registry value \"%1\" in %2 is not started at log-in: %3.")
                            .arg(a.name, rootName(root) + QLatin1Char('\\') + StartupKeyBase + a.key, why);
            continue;
        }
        QDir().mkpath(Folder());
        QString error;
        if (!WriteFileAtomically(filePath(root, a), content.toUtf8(), &error)) {
            problems << QStringLiteral("The start-up entry \"%1\" could not be written: %2")
                            .arg(filePath(root, a), error);
            continue;
        }
        if (isRunOnce(a)) QFile::remove(ranPath(root, a));
    }
    return problems.join(QStringLiteral("\r\n"));
}

Entries Started(reg::HKEY root, const Entries& current) {
    Entries out;
    for (const Entry& e : current)
        if (isRunOnce(e) && QFileInfo::exists(ranPath(root, e))) out.push_back(e);
    return out;
}

void ForgetStarted(reg::HKEY root, const Entries& started) {
    for (const Entry& e : started)
        QFile::remove(ranPath(root, e));
}

} // namespace vx::autostart
