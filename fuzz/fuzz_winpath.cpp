// SPDX-License-Identifier: MIT
// The mapping of Windows paths onto the host on any text. A path never leaves the root it
// names: a drive letter's folder (drive Z is "/"), drive C for a path from "\", the working
// folder for a relative one; "." and ".." are gone from the result, a trailing "\" stays, and a
// path on drive C maps back to drive C and from there to the same host path. A host path in
// the throw-away prefix maps to Windows form and back to itself (names matched without regard
// to case), and wildcard matching takes any pattern.
#include "fuzz/fuzzsupport.h"
#include "platform/winpath.h"

using vx::fuzz::Check;
namespace winpath = vx::winpath;

namespace {

QString g_prefix;

bool Within(const QString& path, const QString& root) {
    if (root == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The same folder or file: a trailing "/" aside, which Windows form gives every drive root.
bool Same(QString a, QString b) {
    if (a.size() > 1 && a.endsWith(QLatin1Char('/'))) a.chop(1);
    if (b.size() > 1 && b.endsWith(QLatin1Char('/'))) b.chop(1);
    return a == b;
}

bool Clean(const QString& hostPath) {
    for (const QString& part : hostPath.split(QLatin1Char('/')))
        if (part == QLatin1String(".") || part == QLatin1String("..")) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_prefix = vx::fuzz::UseThrowAwayPrefix();
    // Entries whose names differ in case from what a path may ask for.
    QDir().mkpath(g_prefix + QStringLiteral("/drive_c/Logs/Old"));
    QDir().mkpath(g_prefix + QStringLiteral("/drive_d/Data"));
    QFile(g_prefix + QStringLiteral("/drive_c/Logs/Vorlix.LOG")).open(QIODevice::WriteOnly);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = QString::fromUtf8(vx::fuzz::Bytes(data, size));
    const QString host = winpath::toHost(path);

    QString root;
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter())
        root = winpath::driveDir(path[0]);
    else if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/')))
        root = winpath::driveCDir();
    else
        root = QDir::currentPath();
    Check(Within(host, root), "a path stays inside the root it names");
    Check(Clean(host), "no . or .. in a host path");
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        Check(host.endsWith(QLatin1Char('/')), "a trailing separator stays");

    if (root == winpath::driveCDir()) {
        const QString back = winpath::fromHost(host);
        Check(back.startsWith(QLatin1String("c:\\")), "a path on drive C maps back to drive C");
        Check(Same(winpath::toHost(back), host), "drive C there and back gives the same host path");
    }

    // The same text as names under the prefix; a backslash is a separator in Windows form, so
    // names holding one cannot come back.
    if (!path.contains(QLatin1Char('\\')) && !path.contains(QChar(0))) {
        const QString inPrefix = g_prefix + QLatin1Char('/') + path;
        const QString windows = winpath::fromHost(inPrefix);
        QString expected = QDir::cleanPath(inPrefix);
        if (inPrefix.endsWith(QLatin1Char('/')) && !expected.endsWith(QLatin1Char('/')))
            expected += QLatin1Char('/');
        Check(winpath::toHost(windows).compare(expected, Qt::CaseInsensitive) == 0,
              "a host path maps to Windows form and back");
    }

    const qsizetype half = path.size() / 2;
    winpath::matchPattern(path.left(half), path.mid(half));
    return 0;
}
