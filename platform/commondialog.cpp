// SPDX-License-Identifier: MIT
#include "commondialog.h"

#include "controls.h"
#include "winpath.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace vx {

// A last part without a partner is dropped, and an empty filter gives an empty list.
// "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)", since Qt reads the patterns from the
// parentheses, separated by spaces.
QStringList QtFilters(const QString& vbFilter) {
    // Pairs of description and pattern; the description already names the pattern.
    const QStringList parts = vbFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description with parentheses is cut at the first one and gets the real pattern
        // instead, so "Text (all)|*.txt" gives "Text (*.txt)" and Qt does not take "all" for a
        // pattern.
        if (!desc.contains(QLatin1Char('(')))
            desc += QStringLiteral(" (") + pattern + QLatin1Char(')');
        else
            desc =
                desc.left(desc.indexOf(QLatin1Char('('))) + QStringLiteral("(") + pattern + QLatin1Char(')');
        out << desc;
    }
    return out;
}

QString PrintToFileProposal(const QString& docName) {
    QString name = docName;
    // lastIndexOf gives -1 for a separator that is absent; with none at all, cut + 1 is 0 and the
    // whole name stays.
    const auto cut = std::max({name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/')),
                               name.lastIndexOf(QLatin1Char(':'))});
    name = name.mid(cut + 1).trimmed();
    const auto dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is part of the name, and a dot with a space somewhere after it is
    // punctuation: "Vers. 2 list" stays whole, while "x.log" becomes "x".
    if (dot > 0 && !name.mid(dot).contains(QLatin1Char(' '))) name.truncate(dot);
    // A name that ends in a separator, such as "c:\logs\", leaves nothing here and is proposed as
    // print.pdf.
    if (name.isEmpty()) name = QStringLiteral("print");
    return QDir::homePath() + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

namespace {

// Runs each dialog modally and returns only when it is closed. A request without an owner is shown
// over the active window, so the dialog still has a parent when the program has one in front.
class QtCommonDialogHost : public CommonDialogHost {
public:
    std::optional<QString> fileDialog(const FileDialogRequest& r) override {
        QFileDialog dlg(r.owner ? r.owner : QApplication::activeWindow(), r.title);
        dlg.setAcceptMode(r.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                            : QFileDialog::AcceptOpen);
        // The must-exist flag counts for opening only; a save dialog has to accept a name that is
        // not there yet.
        dlg.setFileMode(r.kind == FileDialogRequest::Open && (r.flags & cdlOFNFileMustExist)
                            ? QFileDialog::ExistingFile
                            : QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the missing flag has to switch the question
        // off.
        if (!(r.flags & cdlOFNOverwritePrompt)) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg.setNameFilters(QtFilters(r.filter));
        QString dir = r.initDir.isEmpty() ? QString() : winpath::toHost(r.initDir);
        if (!dir.isEmpty()) dlg.setDirectory(dir);
        if (!r.fileName.isEmpty()) {
            // A name given with its folder ("c:\logs\x.log") is a Windows path like the folder.
            const bool withFolder = r.fileName.contains(QLatin1Char('\\')) ||
                                    (r.fileName.size() >= 2 && r.fileName.at(1) == QLatin1Char(':'));
            dlg.selectFile(withFolder ? winpath::toHost(r.fileName) : r.fileName);
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        return winpath::fromHost(dlg.selectedFiles().front());
    }
    std::optional<std::int32_t> colorDialog(const ColorDialogRequest& r) override {
        const QColor c = QColorDialog::getColor(VbColor(r.color),
                                                r.owner ? r.owner : QApplication::activeWindow(), r.title);
        // An invalid colour is how getColor reports Cancel; black is a valid colour and passes.
        if (!c.isValid()) return std::nullopt;
        return ToVbColor(c);
    }
    std::optional<FontChoice> fontDialog(const FontDialogRequest& r) override {
        QFontDialog dlg(r.owner ? r.owner : QApplication::activeWindow());
        if (!r.title.isEmpty()) dlg.setWindowTitle(r.title);
        if (r.flags & cdlCFFixedPitchOnly) {
            dlg.setOption(QFontDialog::MonospacedFonts, true);
            // The dialog filled its family list when it was made: setting a font makes it list
            // again, under the option (a fixed-pitch font, as the list now holds only those).
            dlg.setCurrentFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        }
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        const QFont f = dlg.selectedFont();
        // The values are matched to the fields of FontChoice by position. The last four are all
        // bool, so a changed order would still compile and mix up the styles.
        return FontChoice{f.family(), f.pointSizeF(), f.bold(), f.italic(), f.strikeOut(), f.underline()};
    }
    // The printer lives only for this call: the caller learns OK or Cancel, and needs the other
    // overload to print with the chosen settings.
    bool printerDialog(QWidget* owner) override {
        QPrinter printer;
        QPrintDialog dlg(&printer, owner ? owner : QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }
    bool printerDialog(QPrinter& printer, std::int32_t flags, QWidget* owner) override {
        QPrintDialog dlg(&printer, owner ? owner : QApplication::activeWindow());
        // Qt proposes the job's name as the file name, a Windows path here, and only on X: the
        // dialog's file field gets a name a Linux user would keep. The job keeps its name.
        if (printer.outputFileName().isEmpty()) {
            // The field is looked up by the object name inside Qt's own dialog. Where the dialog
            // has no such field the result is null and the proposal is left out.
            if (auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("filename")))
                file->setText(PrintToFileProposal(printer.docName()));
        }
        // The two flags work in opposite directions: one adds the selection, the other takes the
        // page range away. Flags of 0x1 offer both and start on the selection; 0x8 offers neither.
        dlg.setOption(QAbstractPrintDialog::PrintSelection, (flags & cdlPDSelection) != 0);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, (flags & cdlPDNoPageNums) == 0);
        if (flags & cdlPDSelection) dlg.setPrintRange(QAbstractPrintDialog::Selection);
        return dlg.exec() == QDialog::Accepted;
    }
};

QtCommonDialogHost qtHost;
// Never null: it starts at the Qt host, and setCommonDialogHost replaces a null pointer with it.
CommonDialogHost* current = &qtHost;

} // namespace

CommonDialogHost& commonDialogHost() {
    return *current;
}
// Only the pointer is kept, so the caller must keep the host alive until another one is set.
void setCommonDialogHost(CommonDialogHost* host) {
    current = host ? host : &qtHost;
}

// Works on a copy to force the kind: whatever kind the caller filled in is ignored, and the
// caller's request stays unchanged.
std::optional<QString> ShowOpen(const FileDialogRequest& r) {
    FileDialogRequest o = r;
    o.kind = FileDialogRequest::Open;
    return commonDialogHost().fileDialog(o);
}

std::optional<QString> ShowSave(const FileDialogRequest& r) {
    FileDialogRequest s = r;
    s.kind = FileDialogRequest::Save;
    return commonDialogHost().fileDialog(s);
}

// Both the starting colour and the result have red in the low byte, so 0x0000FF is red.
std::optional<std::int32_t> ShowColor(std::int32_t start, QWidget* owner, const QString& title) {
    return commonDialogHost().colorDialog(ColorDialogRequest{start, owner, title});
}

std::optional<FontChoice> ShowFont(const FontDialogRequest& r) {
    return commonDialogHost().fontDialog(r);
}

bool ShowPrinter(QWidget* owner) {
    return commonDialogHost().printerDialog(owner);
}
// A host that overrides only the one-argument printerDialog is still asked, through the base
// class, but then the printer and the flags are ignored.
bool ShowPrinter(QPrinter& printer, std::int32_t flags, QWidget* owner) {
    return commonDialogHost().printerDialog(printer, flags, owner);
}

} // namespace vx
