// SPDX-License-Identifier: MIT
// Rich text: a small reader for the RTF the program's documents are written in, and the
// read-only rich-text box that shows documents and log files and prints them.
//
// The reader understands groups, the font table, \b \i \ul \fs \plain \par \line \tab, \'hh
// (Windows-1252), \uN with its \ucN skip count and the control symbols; every other control word is
// ignored, and so are destinations such as {\*\...}, the colour table, the style sheet and
// pictures. It never fails: a damaged text (unbalanced braces, cut-off escapes) shows what
// could be read.
#pragma once

#include <QByteArray>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBrowser>

class QPrinter;
class QTextDocument;

namespace vx {

// True when the bytes begin like an RTF document ("{\rtf", blanks before it allowed).
bool LooksLikeRtf(const QByteArray& data);
// Replaces the document's content with the RTF text.
void RtfToDocument(const QByteArray& rtf, QTextDocument& doc);

class RichTextBox : public QTextBrowser {
    Q_OBJECT
public:
    explicit RichTextBox(QWidget* parent = nullptr);

    // Loads a file given in Windows form: as RTF when asRtf is set and the file is RTF, else as
    // Windows-1252 plain text. False (content unchanged, errorString set) when it cannot be read.
    bool LoadFile(const QString& windowsPath, bool asRtf = true);
    void setTextRTF(const QByteArray& rtf);
    QString errorString() const { return error_; }

    // The selection, as characters from the start of the text.
    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void setSelStart(int start);   // drops the selection
    void setSelLength(int length); // from SelStart

    // Prints the selected text when there is a selection, else the whole text.
    void SelPrint(QPrinter& printer);

private:
    QString error_;
};

// A read-only text box for large plain texts (the log viewer's): it lays out only the lines on
// screen, so a text of many megabytes shows at once. The selection and printing work as in the
// rich-text box.
class PlainTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBox(QWidget* parent = nullptr);

    int SelStart() const;
    int SelLength() const;
    void setSelStart(int start);   // drops the selection
    void setSelLength(int length); // from SelStart
    // Prints the selected text when there is a selection, else the whole text.
    void SelPrint(QPrinter& printer);
};

} // namespace vx
