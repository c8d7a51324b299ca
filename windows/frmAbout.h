// SPDX-License-Identifier: MIT
// The About window: the title, the version, the program's description and its warning, and a
// button that starts the System Information tool.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/registry.h"
#include "platform/richtext.h"

namespace vx {

class frmAbout : public Form {
    Q_OBJECT
public:
    frmAbout();

    Label* lblTitle;
    Label* lblVersion;
    RichTextBox* rtbAboutDescription;
    RichTextBox* rtbAboutWarning;
    CommandButton* cmdOK;
    CommandButton* cmdSysInfo;

    // Starts the System Information tool, or says that it is unavailable.
    void StartSysInfo();
    // Reads a text (or number) value straight from the registry; false and KeyVal "" when the
    // key or the value cannot be read.
    bool GetKeyValue(reg::HKEY KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void LoadDocument(RichTextBox* box, int id, const QString& type);
};

// Starts a program given in Windows form in a window of its own; false when it cannot be started.
// Tests may stand in for it.
bool StartProgram(const QString& windowsPath);

} // namespace vx
