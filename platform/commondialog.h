// SPDX-License-Identifier: MIT
// The common dialogs (open, save, colour, font, printer) go through one host, as message boxes do:
// Qt's dialogs in the program, a scripted host in tests that answers from a queue and records
// every dialog shown. Paths go in and come out in Windows form.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class QPrinter;
class QWidget;

namespace vx {

// The code of the error a cancelled dialog raises when asked to ("Cancel was selected.").
constexpr int cdlCancel = 32755;

// Dialog flags that change what a dialog does.
enum CommonDialogFlags : std::int32_t {
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNExplorer = 0x80000,
    cdlPDSelection = 0x1,         // the printer dialog offers the selection as the range
    cdlPDNoPageNums = 0x8,        // ... and no page range
    cdlPDReturnDC = 0x100,        // ... and hands back the printer it set up
    cdlCFScreenFonts = 0x1,       // the font dialog lists the screen fonts
    cdlCFHelpButton = 0x4,        // ... with a Help button
    cdlCFFixedPitchOnly = 0x4000, // ... and only fixed-pitch ones
};

struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString initDir;  // Windows form
    QString fileName; // initial file name
    QString filter;   // "Run File (*.run)|*.run|Text File (*.txt)|*.txt"
    std::int32_t flags = 0;
    QWidget* owner = nullptr;
};

struct ColorDialogRequest {
    std::int32_t color = 0; // starting colour, red in the low byte
    QWidget* owner = nullptr;
    QString title; // empty: the dialog's own title
};

struct FontDialogRequest {
    QString title;
    std::int32_t flags = 0;
    QWidget* owner = nullptr;
};

// The font chosen in the font dialog.
struct FontChoice {
    QString name;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
};

class CommonDialogHost {
public:
    virtual ~CommonDialogHost() = default;
    // The chosen file in Windows form, or nothing for Cancel.
    virtual std::optional<QString> fileDialog(const FileDialogRequest& r) = 0;
    virtual std::optional<std::int32_t> colorDialog(const ColorDialogRequest& r) = 0;
    // The chosen font, or nothing for Cancel.
    virtual std::optional<FontChoice> fontDialog(const FontDialogRequest& r) {
        (void)r;
        return std::nullopt;
    }
    // The printer dialog: true for OK.
    virtual bool printerDialog(QWidget* owner) = 0;
    // The printer dialog on the caller's printer, which OK leaves set up for printing.
    virtual bool printerDialog(QPrinter& printer, std::int32_t flags, QWidget* owner) {
        (void)printer;
        (void)flags;
        return printerDialog(owner);
    }
};

CommonDialogHost& commonDialogHost();
void setCommonDialogHost(CommonDialogHost* host); // nullptr: Qt's dialogs

// The file dialog as the windows call it.
std::optional<QString> ShowOpen(const FileDialogRequest& r);
std::optional<QString> ShowSave(const FileDialogRequest& r);
std::optional<std::int32_t> ShowColor(std::int32_t start, QWidget* owner = nullptr,
                                      const QString& title = QString());
std::optional<FontChoice> ShowFont(const FontDialogRequest& r);
bool ShowPrinter(QWidget* owner = nullptr);
bool ShowPrinter(QPrinter& printer, std::int32_t flags, QWidget* owner = nullptr);

// "Run File (*.run)|*.run|All (*.*)|*.*" as Qt's filter list "Run File (*.run);;All (*.*)".
QStringList QtFilters(const QString& vbFilter);

// The file the printer dialog proposes for printing to a PDF file: the last part of the job's
// name (a window's caption, often a Windows path) without drive, folders or extension, with
// ".pdf", in the user's home: "c:\Vorlix_2026_12_18.Log" gives ~/Vorlix_2026_12_18.pdf.
QString PrintToFileProposal(const QString& docName);

} // namespace vx
