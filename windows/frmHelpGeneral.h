// SPDX-License-Identifier: MIT
// The general help window: the help document, which can be printed whole or as the selection.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/richtext.h"

#include <memory>

namespace vx {

class frmHelpGeneral : public Form {
    Q_OBJECT
public:
    frmHelpGeneral();
    ~frmHelpGeneral() override;

    RichTextBox* rtbHelp;
    CommandButton* cmdExit;
    std::unique_ptr<MenuItem> mnuFilePrintDoc, mnuFileExit, mnuHelpAbout;

    void mnuFilePrintDoc_Click();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The configuration help window: one sentence.
class frmHelpConfiguration : public Form {
    Q_OBJECT
public:
    frmHelpConfiguration();
    ~frmHelpConfiguration() override;

    Label* Label1;
    CommandButton* cmdExit;
    std::unique_ptr<MenuItem> mnuFileExit, mnuHelpAbout;

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
};

} // namespace vx
