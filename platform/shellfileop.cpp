// SPDX-License-Identifier: MIT
#include "shellfileop.h"

#include "atomicfile.h"
#include "journal.h"
#include "msgbox.h"
#include "winpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace vx {

namespace {

QString NameOf(const QString& windowsPath) {
    const qsizetype cut = windowsPath.lastIndexOf(QLatin1Char('\\'));
    return cut >= 0 ? windowsPath.mid(cut + 1) : windowsPath;
}

// The names of a list: NUL-separated, ended by an empty one.
QStringList SourceList(const QString& from) {
    QStringList out;
    for (const QString& p : from.split(QChar(0))) {
        if (p.isEmpty()) break;
        out << p;
    }
    return out;
}

struct Failure {
    std::int32_t code = 0;
    QString reason;
};

// Why a name cannot be deleted, or nothing.
Failure CheckSource(const QString& windowsPath, const QString& host) {
    if (windowsPath.contains(QLatin1Char('*')) || windowsPath.contains(QLatin1Char('?')))
        return {ERROR_INVALID_PARAMETER, QStringLiteral("The file name is not valid.")};
    const QFileInfo fi(host);
    if (!fi.exists() && !fi.isSymLink())
        return {ERROR_FILE_NOT_FOUND, QStringLiteral("The system cannot find the file specified.")};
    if (fi.isDir() && !fi.isSymLink())
        return {ERROR_ACCESS_DENIED, QStringLiteral("It is a folder, not a file.")};
    return {};
}

// The trash keeps each file's origin as a URL-encoded path in "<trash>/info/<name>.trashinfo"
// beside "<trash>/files/<name>". Qt 6.4 writes the path as it stands, so a name holding "%"
// comes back as another name ("%41" as "A") and blanks or other letters make a line that strict
// readers refuse. The line is written again encoded; an origin already encoded is left alone.
void MendTrashInfo(const QString& originalHost, const QString& trashedPath) {
    const QFileInfo trashed(trashedPath);
    const QString infoPath = trashed.absoluteDir().absolutePath() + QStringLiteral("/../info/") +
                             trashed.fileName() + QStringLiteral(".trashinfo");
    QFile in(infoPath);
    if (!in.open(QIODevice::ReadOnly)) return;
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    // The origin as written may be the path given or the one with its links resolved; the trash
    // of another disk keeps it relative to that disk's top folder.
    const QFileInfo origin(originalHost);
    const QByteArray given = QFile::encodeName(origin.absoluteFilePath());
    const QByteArray resolved = QFile::encodeName(QFileInfo(origin.absolutePath()).canonicalFilePath() +
                                                  QLatin1Char('/') + origin.fileName());
    const auto names = [&](const QByteArray& path) {
        if (path.startsWith('/')) return path == given || path == resolved;
        return given.endsWith('/' + path) || resolved.endsWith('/' + path);
    };
    for (QByteArray& line : lines) {
        if (!line.startsWith("Path=")) continue;
        const QByteArray value = line.mid(5);
        const QByteArray encoded = value.toPercentEncoding("/");
        if (encoded == value || !names(value)) return; // nothing to encode, or already encoded
        line = "Path=" + encoded;
        QString error;
        if (!WriteFileAtomically(infoPath, lines.join('\n'), &error))
            Journal(QStringLiteral("the trash cannot give the name of %1 back: %2").arg(originalHost, error));
        return;
    }
}

} // namespace

bool MoveFileToTrash(const QString& hostPath, QString* trashedPath, QString* error) {
    const QFileInfo fi(hostPath);
    if (!fi.exists() && !fi.isSymLink()) {
        *error = QStringLiteral("The system cannot find the file specified.");
        return false;
    }
    // Without its data home Qt drops the file into the working folder and calls that the trash.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome)) {
        *error = QStringLiteral("There is no folder for the trash.");
        return false;
    }
    QString where;
    if (!QFile::moveToTrash(hostPath, &where)) {
        *error = QStringLiteral("The file could not be moved to the trash.");
        return false;
    }
    const QFileInfo went(where);
    if (where.isEmpty() || went.isRelative() || (!went.exists() && !went.isSymLink())) {
        // Not where a trash lives: bring it back rather than lose track of it.
        if (!where.isEmpty() && !QFileInfo::exists(hostPath))
            QFile::rename(went.absoluteFilePath(), hostPath);
        *error = QStringLiteral("The trash could not be found.");
        return false;
    }
    MendTrashInfo(hostPath, where);
    if (trashedPath) *trashedPath = where;
    return true;
}

std::int32_t SHFileOperationA(SHFILEOPSTRUCT& op) {
    op.fAnyOperationsAborted = false;
    const bool showErrors = !(op.fFlags & FOF_NOERRORUI);
    const auto report = [&](const QString& windowsPath, const Failure& f) {
        if (showErrors)
            MsgBox(QStringLiteral("Cannot delete ") + NameOf(windowsPath) + QStringLiteral(": ") + f.reason,
                   vbOKOnly + vbCritical, QStringLiteral("Error Deleting File"), op.hwnd);
        return f.code;
    };
    if (op.wFunc != FO_DELETE) return ERROR_INVALID_PARAMETER;
    const QStringList sources = SourceList(op.pFrom);
    if (sources.isEmpty()) return ERROR_INVALID_PARAMETER;

    QStringList hosts;
    for (const QString& s : sources) {
        const QString host = winpath::toHost(s);
        const Failure f = CheckSource(s, host);
        if (f.code) return report(s, f);
        hosts << host;
    }

    const bool toTrash = (op.fFlags & FOF_ALLOWUNDO) != 0;
    if (!(op.fFlags & FOF_NOCONFIRMATION)) {
        QString prompt, title;
        if (sources.size() == 1) {
            title = QStringLiteral("Confirm File Delete");
            prompt = toTrash ? QStringLiteral("Are you sure you want to send '") + NameOf(sources.front()) +
                                   QStringLiteral("' to the Recycle Bin?")
                             : QStringLiteral("Are you sure you want to delete '") + NameOf(sources.front()) +
                                   QStringLiteral("'?");
        } else {
            title = QStringLiteral("Confirm Multiple File Delete");
            const QString n = QString::number(sources.size());
            prompt = toTrash ? QStringLiteral("Are you sure you want to send these ") + n +
                                   QStringLiteral(" items to the Recycle Bin?")
                             : QStringLiteral("Are you sure you want to delete these ") + n +
                                   QStringLiteral(" items?");
        }
        if (MsgBox(prompt, vbYesNo + vbQuestion, title, op.hwnd) != vbYes) {
            op.fAnyOperationsAborted = true;
            return ERROR_CANCELLED;
        }
    }

    for (qsizetype i = 0; i < sources.size(); ++i) {
        QString reason;
        bool ok;
        if (toTrash) {
            ok = MoveFileToTrash(hosts.at(i), nullptr, &reason);
        } else {
            QFile f(hosts.at(i));
            ok = f.remove();
            if (!ok) reason = f.errorString();
        }
        if (!ok) return report(sources.at(i), {ERROR_ACCESS_DENIED, reason});
    }
    return 0;
}

} // namespace vx
