// SPDX-License-Identifier: MIT
#include "winpath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdlib>

namespace vx::winpath {

// Translates between the program's Windows paths and host paths in both directions. The prefix is
// worked out from the environment on each call, the drive folders are built on it, and toHostWith
// then walks a path down from its drive folder name by name. fromHost goes the other way by
// comparing the cleaned host path with the folder of drive C. A non-empty VORLIX_HOME wins over
// XDG_DATA_HOME, and an empty variable counts as unset. PrefixWatch holds the only state, for
// callers that keep results derived from the prefix.
QString prefixDir() {
    const QString env = qEnvironmentVariable("VORLIX_HOME");
    if (!env.isEmpty()) return QDir::cleanPath(env);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/vorlix"));
}

QString driveDir(QChar letter) {
    const QChar l = letter.toLower();
    // Drive Z gives a base that already ends in a slash, so code that appends a name has to test
    // for one first; "z:\tmp" would otherwise become "//tmp".
    if (l == QLatin1Char('z')) return QStringLiteral("/");
    return prefixDir() + QStringLiteral("/drive_") + l;
}

void ensurePrefix() {
    QDir().mkpath(driveCDir());
}

namespace {

// Appends one name to a host folder, taking an existing entry that differs only in case.
QString appendComponent(const QString& dir, const QString& name) {
    const QString joined = dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return joined;
    // The exact spelling wins over a case variant and saves listing the folder.
    if (QFileInfo::exists(joined)) return joined;
    const QDir d(dir);
    if (d.exists()) {
        const QStringList entries =
            d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& e : entries)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return dir.endsWith(QLatin1Char('/')) ? dir + e : dir + QLatin1Char('/') + e;
    }
    // Nothing matched, so the name stays as spelt; this also serves files that are still to be
    // created.
    return joined;
}

QString toHostWith(const QString& windowsPath, bool matchCase) {
    QString p = windowsPath;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base;
    // "c:logs" loses its first two characters and is then taken from the root of drive C, as no
    // current folder is kept per drive.
    if (p.size() >= 2 && p[1] == QLatin1Char(':') && p[0].isLetter()) {
        base = driveDir(p[0]);
        p = p.mid(2);
    } else if (p.startsWith(QLatin1Char('/'))) {
        base = driveCDir();
    } else {
        base = QDir::currentPath();
    }
    // Splitting drops empty parts and cleanPath drops a final slash, so the trailing one is
    // remembered here and put back at the end.
    const bool trailing = p.endsWith(QLatin1Char('/'));
    QString host = base;
    // ".." stops at the root of the drive, as on Windows.
    QStringList parts;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << part;
    }
    // The walk has to run from the top down, because each name is looked up in the folder already
    // resolved to its real spelling.
    for (const QString& part : parts)
        host = matchCase ? appendComponent(host, part)
                         : (host.endsWith(QLatin1Char('/')) ? host + part : host + QLatin1Char('/') + part);
    host = QDir::cleanPath(host);
    if (trailing && !host.endsWith(QLatin1Char('/'))) host += QLatin1Char('/');
    return host;
}

} // namespace

QString toHost(const QString& windowsPath) {
    return toHostWith(windowsPath, true);
}

QString toHostAsSpelt(const QString& windowsPath) {
    return toHostWith(windowsPath, false);
}

bool PrefixWatch::changed() {
    const auto same = [](const QByteArray& kept, const char* name) {
        const char* now = std::getenv(name);
        return now ? kept == now : kept.isNull();
    };
    if (valid_ && same(vorlixHome_, "VORLIX_HOME") && same(dataHome_, "XDG_DATA_HOME") && same(home_, "HOME"))
        return false;
    const auto kept = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? QByteArray(v) : QByteArray();
    };
    vorlixHome_ = kept("VORLIX_HOME");
    dataHome_ = kept("XDG_DATA_HOME");
    home_ = kept("HOME");
    valid_ = true;
    return true;
}

QString fromHost(const QString& hostPath) {
    const bool trailing = hostPath.endsWith(QLatin1Char('/'));
    const QString abs = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    const QString c = QDir::cleanPath(driveCDir());
    QString rest;
    QString drive;
    // The added slash keeps a sibling such as drive_c2 from being taken for drive C.
    if (abs == c || abs.startsWith(c + QLatin1Char('/'))) {
        drive = QStringLiteral("c:");
        rest = abs.mid(c.size());
    } else {
        drive = QStringLiteral("z:");
        rest = abs == QLatin1String("/") ? QString() : abs;
    }
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // "/" and the drive C folder both leave nothing here and become "z:\" and "c:\".
    if (rest.isEmpty()) rest = QStringLiteral("\\");
    QString out = drive + rest;
    if (trailing && !out.endsWith(QLatin1Char('\\'))) out += QLatin1Char('\\');
    return out;
}

bool matchPattern(const QString& pattern, const QString& name) {
    // The converted expression is anchored at both ends, so "*.log" does not match "a.log.old".
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace vx::winpath
