// SPDX-License-Identifier: MIT
#include "frmLogFilePath.h"

#include "app/formpositions.h"
#include "app/modRelayStructures.h"
#include "platform/system.h"
#include "resources/icons.h"

namespace vx {

frmLogFilePath::frmLogFilePath() : Form(QStringLiteral("frmLogFilePath")) {
    setWindowTitle(QStringLiteral("Select Location  for Log Files"));
    setBorderStyle(vbFixedDouble);
    setClientSizeTwips(5205, 4335);

    Drive1 = new DriveListBox(client());
    Drive1->setName(QStringLiteral("Drive1"));
    Drive1->Move(120, 120, 3135, 315);
    Dir1 = new DirListBox(client());
    Dir1->setName(QStringLiteral("Dir1"));
    Dir1->Move(120, 540, 3135, 2955);
    Text1 = new TextBox(client());
    Text1->setName(QStringLiteral("Text1"));
    Text1->Move(120, 3660, 4965, 315);
    Text1->setReadOnly(true);
    cmdSelect = new CommandButton(client(), QStringLiteral("Select"));
    cmdSelect->setName(QStringLiteral("cmdSelect"));
    cmdSelect->Move(3480, 540, 1605, 375);
    cmdCancel = new CommandButton(client(), QStringLiteral("Cancel"));
    cmdCancel->setName(QStringLiteral("cmdCancel"));
    cmdCancel->Move(3480, 1020, 1605, 375);

    Drive1->Change = [this] { Drive1_Change(); };
    Dir1->Change = [this] { Dir1_Change(); };
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmLogFilePath::ShowLogFolder() {
    const QString path = ConfigRecord.LogFilePath;
    if (!path.isEmpty()) {
        Drive1->setDrive(path.left(1));
        Dir1->setPath(path);
    } else {
        Drive1->setDrive(sys::AppPath().left(1));
        // The list follows the drive through its Change; make sure it does when the drive was
        // already the chosen one.
        if (Dir1->Path().isEmpty() || Dir1->Path().at(0).toLower() != Drive1->Drive().at(0))
            Dir1->setPath(Drive1->Drive());
    }
}

void frmLogFilePath::Form_Load() {
    const QIcon icon = LoadResIcon(resid::IconLogFilePath);
    if (!icon.isNull()) setWindowIcon(icon);
    try {
        ShowLogFolder();
    } catch (...) {
        // A log folder that cannot be shown is forgotten, even if the user cancels; the lists go
        // to the program's drive.
        ConfigRecord.LogFilePath.clear();
        try {
            ShowLogFolder();
        } catch (...) {
            // Not even the program's drive: the lists stay where they are.
        }
    }
    selected_ = Dir1->Path();
    Text1->setText(selected_);
    FormPositionRestore(*this);
}

void frmLogFilePath::Form_Unload(bool&) {
    FormPositionSave(*this);
}

void frmLogFilePath::Drive1_Change() {
    try {
        Dir1->setPath(Drive1->Drive());
        Dir1->Refresh();
    } catch (...) {
        // A drive that is not ready: the lists stay where they were.
    }
}

void frmLogFilePath::Dir1_Change() {
    selected_ = Dir1->Path();
    Text1->setText(selected_);
}

void frmLogFilePath::cmdSelect_Click() {
    if (!selected_.isEmpty()) {
        QString folder = selected_;
        if (!folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('\\');
        ConfigRecord.LogFilePath = folder;
    }
    Unload();
}

void frmLogFilePath::cmdCancel_Click() {
    Unload();
}

} // namespace vx
