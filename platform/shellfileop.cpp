#include "shellfileop.h"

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
