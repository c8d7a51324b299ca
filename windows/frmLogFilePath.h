// SPDX-License-Identifier: MIT
// The log folder window: a drive list and a folder list to pick the folder of the daily log
// files, which Select stores (with a trailing "\") in the configuration record's LogFilePath.
#pragma once

#include "platform/controls.h"
#include "platform/filelists.h"
#include "platform/forms.h"

namespace vx {

class frmLogFilePath : public Form {
    Q_OBJECT
public:
    frmLogFilePath();

    DriveListBox* Drive1;
    DirListBox* Dir1;
    TextBox* Text1;
    CommandButton* cmdSelect;
    CommandButton* cmdCancel;

    // The folder Select would store.
    QString SelectedFolder() const { return selected_; }

    void Drive1_Change();
    void Dir1_Change();
    void cmdSelect_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;

private:
    void ShowLogFolder();
    QString selected_;
};

} // namespace vx
