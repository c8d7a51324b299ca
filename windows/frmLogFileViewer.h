// SPDX-License-Identifier: MIT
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

    PlainTextBox* rtbViewLogs;
    Timer* Timer1;
    std::unique_ptr<MenuItem> mnuFileOpen, mnuFilePrintForm, mnuFilePrintScreen, mnuFilePrint, mnuFileExit;
    std::unique_ptr<MenuItem> mnuEditFont;
    std::unique_ptr<MenuItem> mnuHelpHelp, mnuHelpAbout;
    std::unique_ptr<MenuItem> mnuBlank1, mnuBlank2, mnuEXIT;

    // Asks for a file, starting with today's log, and shows it; true when one was loaded. A
    // large file is shown in steps between the main window's ticks (Loading() until the end).
    bool OpenLogFile();
    bool Loading() const { return loadFd_ >= 0; }
    // Reads the rest of a file being shown at once (the event loop is not run).
    void FinishLoading();
    // Bytes read per step of the loading.
    static constexpr qint64 kLoadStep = 256 * 1024;
    // Lines per paragraph of the text box: the lines within one are joined by line separators
    // (which read, select, copy and print as line ends). Each paragraph costs about as much
    // memory as a line of a log, so a paragraph per line would hold the log three times over.
    static constexpr int kLinesPerBlock = 16;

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

private:
    // Opens hostPath for the loading; false (and errno set) when it is not a readable regular file.
    bool StartLoading(const QString& hostPath);
    // Reads and shows one step; false at the end of the file or on a read error.
    bool LoadStep();
    void StopLoading();

    int loadFd_ = -1;
    bool pendingCr_ = false;
    int linesInBlock_ = 0; // the last step ended between CR and LF
    QString loadPath_;
    QTimer* loadTimer_ = nullptr;
};

} // namespace vx
