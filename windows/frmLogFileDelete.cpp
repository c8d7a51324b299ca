// SPDX-License-Identifier: MIT
#include "frmLogFileDelete.h"

#include "app/formpositions.h"
#include "app/modRelayStructures.h"
#include "formkeys.h"
#include "modStartup.h"
#include "platform/msgbox.h"
#include "platform/shellfileop.h"
#include "platform/system.h"
#include "platform/vberror.h"
#include "platform/winpath.h"
#include "resources/icons.h"

#include <QFile>
#include <QFileInfo>

namespace vx {

frmLogFileDelete::frmLogFileDelete() : Form(QStringLiteral("frmLogFileDelete")) {
    setWindowTitle(QStringLiteral("Delete Log File(s)"));
    setBorderStyle(vbFixedDouble);
    setClientSizeTwips(5445, 5655);

    Drive1 = new DriveListBox(client());
    Drive1->setName(QStringLiteral("Drive1"));
    Drive1->Move(120, 120, 2595, 315);
    Dir1 = new DirListBox(client());
    Dir1->setName(QStringLiteral("Dir1"));
    Dir1->Move(120, 540, 2595, 3375);
    File1 = new FileListBox(client());
    File1->setName(QStringLiteral("File1"));
    File1->Move(2835, 120, 2490, 5415);
    File1->setMultiSelect(2);
    cmdDelete = new CommandButton(client(), QStringLiteral("Delete"));
    cmdDelete->setName(QStringLiteral("cmdDelete"));
    cmdDelete->Move(120, 4140, 2595, 375);
    cmdCancel = new CommandButton(client(), QStringLiteral("Cancel"));
    cmdCancel->setName(QStringLiteral("cmdCancel"));
    cmdCancel->Move(120, 4650, 2595, 375);
    cmdCancel->setDefault(true);
    cmdCancel->setCancel(true);
    cmdExit = new CommandButton(client(), QStringLiteral("Exit"));
    cmdExit->setName(QStringLiteral("cmdExit"));
    cmdExit->Move(120, 5160, 2595, 375);

    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Change = [this] { Dir1_Change(); };
    File1->Click = [this] { File1_Click(); };
    File1->PathChange = [this] { File1_PathChange(); };
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

// Shows a log folder, or the program's drive when the folder is empty; raises when it cannot.
void frmLogFileDelete::ShowFolder(const QString& logFolder) {
    if (!logFolder.isEmpty()) {
        Drive1->setDrive(logFolder.left(1));
        Dir1->setPath(logFolder);
    } else {
        Drive1->setDrive(sys::AppPath().left(1));
        // The lists follow the drive through its Change; make sure they do when the drive was
        // already the chosen one.
        if (Dir1->Path().isEmpty() || Dir1->Path().at(0).toLower() != Drive1->Drive().at(0))
            Dir1->setPath(Drive1->Drive());
    }
    if (File1->Path().compare(Dir1->Path(), Qt::CaseInsensitive) != 0) File1->setPath(Dir1->Path());
}

void frmLogFileDelete::Form_Load() {
    const QIcon icon = LoadResIcon(resid::IconLogFileDelete);
    if (!icon.isNull()) setWindowIcon(icon);
    cmdDelete->setEnabled(false);
    // The pattern is set before the lists move to the log folder, so that the folder is read
    // once, for the daily logs only, rather than for every file and then again.
    File1->setPattern(QStringLiteral("Vorlix*.log"));
    try {
        ShowFolder(ConfigRecord.LogFilePath);
    } catch (...) {
        // A log folder that cannot be shown: the program's drive instead. The setting itself is
        // the configuration's business and stays as it is.
        try {
            ShowFolder(QString());
        } catch (...) {
            // Not even the program's drive: the lists stay where they are.
        }
    }
    cmdDelete->setEnabled(false);
    FormPositionRestore(*this);
}

void frmLogFileDelete::Form_Unload(bool&) {
    FormPositionSave(*this);
}

void frmLogFileDelete::keyPressEvent(QKeyEvent* e) {
    if (!PressDefaultOrCancel(e, cmdCancel, cmdCancel)) Form::keyPressEvent(e);
}

// Setting a list's folder reads the folder: the lists are not read a second time here.
void frmLogFileDelete::Drive1_Change() {
    try {
        Dir1->setPath(Drive1->Drive());
        if (File1->Path().compare(Dir1->Path(), Qt::CaseInsensitive) != 0) File1->setPath(Dir1->Path());
    } catch (...) {
        // A drive that is not ready: the lists stay where they were.
    }
    cmdDelete->setEnabled(false);
}

void frmLogFileDelete::Dir1_Change() {
    // Dir1 has just read its folder to raise this event.
    try {
        File1->setPath(Dir1->Path());
    } catch (...) {
        // The folder went away under the list: show nothing rather than the files of the
        // folder before.
        File1->clear();
    }
    cmdDelete->setEnabled(false);
}

void frmLogFileDelete::File1_Click() {
    cmdDelete->setEnabled(true);
}

void frmLogFileDelete::File1_PathChange() {
    cmdDelete->setEnabled(false);
}

void frmLogFileDelete::cmdDelete_Click() {
    // The names belong to the folder the file list read; it is Dir1's folder, and taking the
    // list's own keeps a name from ever being joined to another folder.
    const QString folder = File1->Path();
    const QString sep = folder.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\");
    // The list is read again only after the loop, so the indexes stay valid while files go.
    for (int i = 0; i < File1->ListCount(); ++i) {
        if (!File1->Selected(i)) continue;
        const QString full = folder + sep + File1->List(i);
        try {
            const QString host = winpath::toHost(full);
            QFile test(host);
            if (!QFileInfo::exists(host)) throw VbError(53, QStringLiteral("File not found"));
            if (!test.open(QIODevice::ReadOnly)) throw VbError(70, QStringLiteral("Permission denied"));
            test.close();
        } catch (...) {
            ShowErrorDetails();
            continue;
        }
        try {
            DelToRecycBin(full);
        } catch (...) {
            ShowErrorDetails();
        }
    }
    File1->Refresh();
    cmdDelete->setEnabled(false);
    cmdCancel->setFocus();
}

void frmLogFileDelete::cmdCancel_Click() {
    Unload();
}

void frmLogFileDelete::cmdExit_Click() {
    Unload();
}

std::int32_t frmLogFileDelete::DelToRecycBin(const QString& fullPath) {
    try {
        SHFILEOPSTRUCT op;
        op.hwnd = nullptr;
        op.wFunc = FO_DELETE;
        op.pFrom = fullPath + QChar(0) + QChar(0);
        op.fFlags = FOF_ALLOWUNDO;
        // The shell asks before it deletes and reports its own refusals.
        return SHFileOperationA(op);
    } catch (...) {
        MsgBox(ErrInfoOf(std::current_exception()).Description, vbOKOnly);
        return 0;
    }
}

} // namespace vx
