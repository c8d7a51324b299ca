// The log viewer: one daily log file (or any text file) shown read-only, printed whole or as
// the selection, the window or the screen printed, the display font chosen.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/richtext.h"

#include <memory>

namespace vx {

class frmLogFileViewer : public Form {
    Q_OBJECT
public:
    frmLogFileViewer();
    ~frmLogFileViewer() override;

    RichTextBox* rtbViewLogs;
    Timer* Timer1;
    std::unique_ptr<MenuItem> mnuFileOpen, mnuFilePrintForm, mnuFilePrintScreen, mnuFilePrint, mnuFileExit;
    std::unique_ptr<MenuItem> mnuEditFont;
    std::unique_ptr<MenuItem> mnuHelpHelp, mnuHelpAbout;
    std::unique_ptr<MenuItem> mnuBlank1, mnuBlank2, mnuEXIT;

    // Asks for a file, starting with today's log, and shows it; true when one was loaded.
    bool OpenLogFile();

    void mnuFileOpen_Click();
    void mnuFilePrintForm_Click();
    void mnuFilePrintScreen_Click();
    void mnuFilePrint_Click();
    void mnuEditFont_Click();
    void mnuHelpHelp_Click();
    void Timer1_Timer();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;
};

} // namespace vx
