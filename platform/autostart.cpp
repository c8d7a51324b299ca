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

// The program gets the prefix from its first argument and is started by its second, so no
// part of either is ever read as shell text. A RunOnce entry moves itself aside first.
const QString kRunScript = QStringLiteral("export VORLIX_HOME=\"$1\"; exec \"$2\"");
const QString kRunOnceScript =
    QStringLiteral("mv -f -- \"$3\" \"$3.ran\"; export VORLIX_HOME=\"$1\"; exec \"$2\"");

} // namespace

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
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needs = arg.isEmpty();
    for (QChar c : arg)
        if (reserved.contains(c)) needs = true;
    if (!needs) return arg;
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString ExecValue(const QStringList& args) {
    QStringList quoted;
    for (const QString& a : args)
        quoted << QuoteExecArgument(a);
    QString out;
    // The file's own escapes are undone before the quoting is read, so every "\" of the quoted
    // line is written twice; "%" would start a field code.
    for (QChar c : quoted.join(QLatin1Char(' '))) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('%'))
            out += QStringLiteral("%%");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

QString DesktopFile(reg::HKEY root, const Entry& e, QString* error) {
    const QString path = ProgramPath(e.text);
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
    else if (hasControl(program) || hasControl(prefix) || hasControl(self))
        why = QStringLiteral("the program path holds a control character");
    if (!why.isEmpty()) {
        if (error) *error = why;
        return QString();
    }
    QStringList args{QStringLiteral("/bin/sh"),
                     QStringLiteral("-c"),
                     isRunOnce(e) ? kRunOnceScript : kRunScript,
                     QStringLiteral("vorlix-autostart"),
                     prefix,
                     program};
    if (isRunOnce(e)) args << self;
    const QString where = rootName(root) + QLatin1Char('\\') + StartupKeyBase + e.key;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=") +
           plainValue(e.name) + QStringLiteral("\nComment=Registry value ") + plainValue(e.name) +
           QStringLiteral(" in ") + plainValue(where) + QStringLiteral("\nExec=") + ExecValue(args) +
           QStringLiteral("\nTerminal=false\n");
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
