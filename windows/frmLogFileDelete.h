// SPDX-License-Identifier: MIT
// The log deletion window: a drive list, a folder list and the daily log files of that folder,
// several of which can be selected and sent to the recycle bin.
#pragma once

#include "platform/controls.h"
#include "platform/filelists.h"
#include "platform/forms.h"

#include <cstdint>

namespace vx {

class frmLogFileDelete : public Form {
    Q_OBJECT
public:
    frmLogFileDelete();

    DriveListBox* Drive1;
    DirListBox* Dir1;
    FileListBox* File1;
    CommandButton* cmdDelete;
    CommandButton* cmdCancel;
    CommandButton* cmdExit;

    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void File1_PathChange();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    // Sends one file (a full Windows path) to the recycle bin; the shell's result.
    std::int32_t DelToRecycBin(const QString& fullPath);

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ShowFolder(const QString& logFolder);
};

} // namespace vx
