// SPDX-License-Identifier: MIT
#include "richtext.h"

#include "codepage.h"
#include "safefile.h"
#include "winpath.h"

#include <QHash>
#include <QPrinter>
#include <QSet>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <vector>

namespace vx {

namespace {

// Reads a text file into a text box, turning RTF into a formatted QTextDocument, and gives two
// text widgets the same selection and printing calls. LoadFile checks the first bytes to choose
// between RTF and plain text; RTF goes through setTextRTF and RtfToDocument to RtfReader. The
// reader walks the bytes once, gathers text under the current format and writes it out before that
// format changes. The selection helpers are templates over the widget type, working through its
// text cursor, and a caller sets the start before the length.
constexpr double kDefaultPointSize = 12.0; // RTF's default, \fs24

enum class Dest { Text, FontTable, Skip };

// Formatting and destination that a group inherits and can change for itself. The whole struct is
// copied at an opening brace and restored at the closing one, so a field added here gets group
// scope with no further code.
struct State {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    double pointSize = kDefaultPointSize;
    // -1 means no font chosen yet; format() then falls back to defaultFont_.
    int font = -1;
    int uc = 1; // characters that stand in for each \uN
    Dest dest = Dest::Text;
};

// Destinations whose text is not part of the document; the reader skips their groups.
const QSet<QByteArray>& skippedDestinations() {
    // These words count only directly after an opening brace. A field's instruction is listed but
    // its result is not, so the visible text of a field still reaches the document.
    static const QSet<QByteArray> s = {
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "footer",
        "headerl",
        "headerr",
        "headerf",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "xmlnstbl",
        "filetbl",
        "revtbl",
        "pgdsctbl",
        "author",
        "operator",
        "title",
        "subject",
        "comment",
        "keywords",
        "doccomm",
        "template",
        "nonshppict",
        "bkmkstart",
        "bkmkend",
        "xe",
        "tc",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "mmathPr",
        "userprops",
        "company",
        "category",
        "manager",
        "hlinkbase",
        "buptim",
        "creatim",
        "printim",
        "revtim",
    };
    return s;
}

// One-pass reader with two buffers: raw ANSI bytes gather in bytes_, decoded text in text_. Both
// belong to the format in st_, so whatever changes the format or the destination calls flush()
// first. Nesting is held in stack_ rather than in recursive calls.
class RtfReader {
public:
    RtfReader(const QByteArray& in, QTextDocument& doc) : in_(in), cursor_(&doc) {}

    void run() {
        const qsizetype n = in_.size();
        while (pos_ < n) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                openGroup();
            } else if (c == '}') {
                ++pos_;
                closeGroup();
            } else if (c == '\\') {
                ++pos_;
                control();
            } else if (c == '\r' || c == '\n') {
                // Bare line ends are file layout, not text. They leave atGroupStart_ alone, so a
                // destination word on the line after its brace is still recognised.
                ++pos_;
            } else {
                ++pos_;
                atGroupStart_ = false;
                if (c == '\t')
                    appendText(QStringLiteral("\t"));
                else
                    appendByte(c);
            }
        }
        // Text after the last brace or format change is still in the buffers here; groups left
        // open need nothing more.
        flush();
    }

private:
    // ---- groups ----
    void openGroup() {
        flush();
        stack_.push_back(st_);
        skip_ = 0;
        atGroupStart_ = true;
    }

    void closeGroup() {
        // Must come before the state is restored: the pending text was written under the inner
        // group's format.
        flush();
        skip_ = 0;
        atGroupStart_ = false;
        // Stores a last font name that had no closing semicolon. After a name that had one, the
        // buffer is empty and the call changes nothing.
        if (st_.dest == Dest::FontTable) endFontName();
        // A stray closing brace at the top level is ignored.
        if (stack_.empty()) return;
        st_ = stack_.back();
        stack_.pop_back();
    }

    // ---- control words and symbols ----
    void control() {
        const qsizetype n = in_.size();
        if (pos_ >= n) return;
        const char c = in_[pos_];
        if (isLetter(c)) {
            QByteArray word;
            while (pos_ < n && isLetter(in_[pos_]) && word.size() < 32)
                word += in_[pos_++];
            while (pos_ < n && isLetter(in_[pos_]))
                ++pos_; // over-long words are cut
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            // A minus sign belongs to the number only when a digit follows; otherwise it stays in
            // the input and is read as text.
            if (pos_ < n && in_[pos_] == '-' && pos_ + 1 < n && isDigit(in_[pos_ + 1])) {
                negative = true;
                ++pos_;
            }
            int digits = 0;
            while (pos_ < n && isDigit(in_[pos_])) {
                // Ten digits at most enter the value, so it cannot overflow long long, while the
                // remaining digits are still consumed. 99999999999 becomes 9999999999 here and is
                // clamped to 2147483647 below.
                if (digits < 10) param = param * 10 + (in_[pos_] - '0');
                ++digits;
                ++pos_;
                hasParam = true;
            }
            if (negative) param = -param;
            // One space ends the control word and is swallowed; a second one is text. "\b  x"
            // gives " x" in bold.
            if (pos_ < n && in_[pos_] == ' ') ++pos_;
            const int p = static_cast<int>(qBound<long long>(-2147483647LL, param, 2147483647LL));
            controlWord(word, hasParam, p);
            return;
        }
        ++pos_;
        const bool wasGroupStart = atGroupStart_;
        atGroupStart_ = false;
        switch (c) {
        case '\'': {
            // Two hex digits make one ANSI byte: \'e9 gives 14 * 16 + 9 = 233. It joins bytes_
            // undecoded, so neighbouring bytes of a multi-byte character reach fromAnsi together.
            // With fewer than two digits nothing is added.
            int v = 0;
            int got = 0;
            while (got < 2 && pos_ < n && hexValue(in_[pos_]) >= 0) {
                v = v * 16 + hexValue(in_[pos_++]);
                ++got;
            }
            if (got == 2) appendByte(static_cast<char>(v));
            break;
        }
        case '*':
            // Marks the whole group as skipped, whatever word follows. Later words in it find
            // atGroupStart_ already cleared, so they cannot open a destination at this level.
            if (wasGroupStart) {
                flush();
                st_.dest = Dest::Skip;
            }
            break;
        case '\\':
        case '{':
        case '}':
            appendByte(c);
            break;
        case '~':
            appendText(QString(QChar(0x00A0)));
            break;
        case '_':
            appendText(QString(QChar(0x2011)));
            break;
        case '-':
            break; // optional hyphen
        case '\r':
        case '\n':
            // With CR LF after the backslash, the CR makes the paragraph and run() then drops the
            // LF, so one break results.
            paragraph();
            break; // a backslash before a line end is \par
        default:
            break;
        }
    }

    void controlWord(const QByteArray& w, bool hasParam, int p) {
        const bool wasGroupStart = atGroupStart_;
        atGroupStart_ = false;

        // Destinations open at the start of their group.
        if (wasGroupStart && w == "fonttbl") {
            flush();
            st_.dest = Dest::FontTable;
            return;
        }
        if (wasGroupStart && skippedDestinations().contains(w)) {
            flush();
            st_.dest = Dest::Skip;
            return;
        }
        // Handled before the destination checks because binary data also sits in skipped groups
        // such as pictures. A brace byte among the data would otherwise open or close a group and
        // upset the stack.
        if (w == "bin") {
            // Binary data: its bytes are no text, whatever they look like.
            const qsizetype len = hasParam && p > 0 ? p : 0;
            pos_ = qMin(in_.size(), pos_ + len);
            return;
        }
        if (st_.dest == Dest::Skip) return;
        if (st_.dest == Dest::FontTable) {
            // Each \fN starts a new entry, so a name still pending is stored under the old number
            // before the number changes.
            if (w == "f" && hasParam) {
                endFontName();
                fontNumber_ = p;
            }
            return;
        }

        if (w == "u" && hasParam) {
            int code = p;
            if (code < 0) code += 65536;
            if (code > 0 && code <= 0xFFFF) appendText(QString(QChar(static_cast<char16_t>(code))));
            skip_ = st_.uc;
            return;
        }
        // Inside the fallback of a \uN a control symbol counts as one character; words do not.
        if (w == "par") {
            paragraph();
        } else if (w == "line") {
            appendText(QString(QChar::LineSeparator));
        } else if (w == "tab") {
            appendText(QStringLiteral("\t"));
        } else if (w == "b") {
            setFormat([&] { st_.bold = !hasParam || p != 0; });
        } else if (w == "i") {
            setFormat([&] { st_.italic = !hasParam || p != 0; });
        } else if (w == "ul") {
            setFormat([&] { st_.underline = !hasParam || p != 0; });
        } else if (w == "ulnone") {
            setFormat([&] { st_.underline = false; });
        } else if (w == "fs") {
            // The parameter is in half points: 24 gives 12 pt. The cap of 3276 limits the size to
            // 1638 pt, and zero or negative sizes leave the current one.
            if (hasParam && p > 0) setFormat([&] { st_.pointSize = qMin(p, 3276) / 2.0; });
        } else if (w == "f") {
            if (hasParam) setFormat([&] { st_.font = p; });
        } else if (w == "plain") {
            // Resets the character format only; uc and dest keep their values, since they say how
            // to read the input and not how text looks.
            setFormat([&] {
                st_.bold = st_.italic = st_.underline = false;
                st_.pointSize = kDefaultPointSize;
                st_.font = defaultFont_;
            });
        } else if (w == "deff") {
            if (hasParam) {
                defaultFont_ = p;
                // States already on the stack keep -1 and reach the new default through format().
                if (st_.font < 0) st_.font = p;
            }
        } else if (w == "uc") {
            if (hasParam) st_.uc = qBound(0, p, 16);
        }
        // Anything else (\rtf1, \ansi, \pard, colours, spacing ...) is not shown.
    }

    // ---- text ----
    template <typename F> void setFormat(F change) {
        flush();
        change();
    }

    // Uses up one fallback character and tells the caller to drop its own. Callers check the
    // destination first, so bytes of a font table or a skipped group do not count.
    bool skipping() {
        if (skip_ > 0) {
            --skip_;
            return true;
        }
        return false;
    }

    void appendByte(char c) {
        if (st_.dest == Dest::Skip) return;
        if (st_.dest == Dest::FontTable) {
            // The semicolon ends a font name and is not part of it.
            if (c == ';')
                endFontName();
            else
                fontName_ += c;
            return;
        }
        if (skipping()) return;
        bytes_ += c;
    }

    void appendText(const QString& s) {
        if (st_.dest != Dest::Text) return;
        if (skipping()) return;
        // Bytes read earlier must be decoded into text_ first, or they would land after this text.
        takeBytes();
        text_ += s;
    }

    void takeBytes() {
        if (bytes_.isEmpty()) return;
        text_ += fromAnsi(bytes_);
        bytes_.clear();
    }

    // Safe to call with empty buffers. The format is worked out here, at insertion, so st_ must
    // still be the one the text was read under.
    void flush() {
        takeBytes();
        if (text_.isEmpty()) return;
        cursor_.insertText(text_, format());
        text_.clear();
    }

    void paragraph() {
        if (st_.dest != Dest::Text) return;
        skip_ = 0;
        flush();
        cursor_.insertBlock(QTextBlockFormat(), format());
    }

    QTextCharFormat format() const {
        QTextCharFormat f;
        f.setFontWeight(st_.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st_.italic);
        f.setFontUnderline(st_.underline);
        f.setFontPointSize(st_.pointSize);
        // A font number with no name in the table sets no family, leaving the document's default
        // font in effect.
        const auto it = fonts_.constFind(st_.font >= 0 ? st_.font : defaultFont_);
        if (it != fonts_.constEnd() && !it->isEmpty()) f.setFontFamilies({*it});
        return f;
    }

    void endFontName() {
        const QString name = fromAnsi(fontName_).trimmed();
        // The first name given for a number wins. The buffer is cleared even when nothing is
        // stored, so a rejected name does not run into the next.
        if (fontNumber_ >= 0 && !name.isEmpty() && !fonts_.contains(fontNumber_))
            fonts_.insert(fontNumber_, name);
        fontName_.clear();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Held by reference: the caller's bytes must outlive the reader.
    const QByteArray& in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    State st_;
    std::vector<State> stack_;
    bool atGroupStart_ = false;
    int skip_ = 0;
    QByteArray bytes_;
    QString text_;
    QHash<int, QString> fonts_;
    int defaultFont_ = 0;
    int fontNumber_ = -1;
    QByteArray fontName_;
};

} // namespace

bool LooksLikeRtf(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    // Near the end of the data mid() returns fewer than five bytes, which compare unequal, so
    // short or empty input is plain text.
    return data.mid(i, 5) == "{\\rtf";
}

// Replaces the whole content. The document is cleared before the reader takes its cursor, so
// insertion starts at position 0.
void RtfToDocument(const QByteArray& rtf, QTextDocument& doc) {
    doc.clear();
    RtfReader(rtf, doc).run();
}

RichTextBox::RichTextBox(QWidget* parent) : QTextBrowser(parent) {
    setReadOnly(true);
    // A clicked link must not make the browser load another document in place of the shown one.
    setOpenLinks(false);
    setUndoRedoEnabled(false);
}

// The documents shown are a few KB; a file past this is no document of ours.
constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;

bool RichTextBox::LoadFile(const QString& windowsPath, bool asRtf) {
    const QString host = winpath::toHost(windowsPath);
    // Opened without blocking and only as a regular file: a FIFO left under the document's name
    // must not hang the window. The documents are the program's own temporary files, named in
    // a folder others may write: a link another user planted there is not followed.
    RegularFileRead read = ReadOwnNamedFile(host, MaxDocumentBytes);
    if (!read.ok()) {
        // A failed read leaves the text shown before in place; only error_ changes.
        error_ = read.reason(host);
        return false;
    }
    error_.clear();
    // Both conditions must hold: a file meant as RTF but lacking its opening is shown as plain
    // text instead of being parsed.
    if (asRtf && LooksLikeRtf(read.bytes))
        setTextRTF(read.bytes);
    else
        setPlainText(fromAnsi(read.bytes));
    return true;
}

void RichTextBox::setTextRTF(const QByteArray& rtf) {
    QTextDocument* doc = document();
    RtfToDocument(rtf, *doc);
    // Brings the view back to the top of the new text.
    moveCursor(QTextCursor::Start);
}

// The selection rules both text boxes share: a start beyond the text selects nothing at its end,
// a length reaches at most to the end.
namespace {

template <class Edit> int SelectionStartOf(const Edit& e) {
    return e.textCursor().selectionStart();
}

template <class Edit> int SelectionLengthOf(const Edit& e) {
    const QTextCursor c = e.textCursor();
    return c.selectionEnd() - c.selectionStart();
}

template <class Edit> void SetSelectionStart(Edit& e, int start) {
    QTextCursor c(e.document());
    // characterCount() includes the final paragraph separator, hence the minus one; an empty
    // document gives 0. For "hello" the count is 6, so a start of 9 becomes 5.
    const int end = e.document()->characterCount() - 1;
    c.setPosition(qBound(0, start, qMax(0, end)));
    // The new cursor has no anchor apart from its position, so setting the start drops the old
    // selection; the length has to be set afterwards.
    e.setTextCursor(c);
}

template <class Edit> void SetSelectionLength(Edit& e, int length) {
    QTextCursor c = e.textCursor();
    const int start = c.selectionStart();
    const int end = e.document()->characterCount() - 1;
    // Moves anchor and position to the start; the next call moves the position alone and so spans
    // the selection. In "hello" with start 2, a length of 10 stops at 5 and selects three
    // characters. A negative length selects none.
    c.setPosition(start);
    c.setPosition(qBound(start, start + qMax(0, length), qMax(start, end)), QTextCursor::KeepAnchor);
    e.setTextCursor(c);
}

} // namespace

int RichTextBox::SelStart() const {
    return SelectionStartOf(*this);
}

int RichTextBox::SelLength() const {
    return SelectionLengthOf(*this);
}

QString RichTextBox::SelText() const {
    // Paragraph ends come back as line ends, as the text box shows them.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void RichTextBox::setSelStart(int start) {
    SetSelectionStart(*this, start);
}

void RichTextBox::setSelLength(int length) {
    SetSelectionLength(*this, length);
}

void RichTextBox::SelPrint(QPrinter& printer) {
    const QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        document()->print(&printer);
        return;
    }
    QTextDocument part;
    // A new document starts with its own default font, so text without an explicit family or size
    // would print differently without this.
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    part.print(&printer);
}

// ---- PlainTextBox ------------------------------------------------------------------------------

PlainTextBox::PlainTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

int PlainTextBox::SelStart() const {
    return SelectionStartOf(*this);
}

int PlainTextBox::SelLength() const {
    return SelectionLengthOf(*this);
}

void PlainTextBox::setSelStart(int start) {
    SetSelectionStart(*this, start);
}

void PlainTextBox::setSelLength(int length) {
    SetSelectionLength(*this, length);
}

void PlainTextBox::SelPrint(QPrinter& printer) {
    const QTextCursor c = textCursor();
    // Both branches copy into a fresh QTextDocument, which has the ordinary page-capable layout,
    // whereas the edit's own document uses QPlainTextDocumentLayout. With no selection the
    // fragment holds the whole text.
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    if (c.hasSelection())
        QTextCursor(&part).insertFragment(c.selection());
    else
        QTextCursor(&part).insertFragment(QTextDocumentFragment(document()));
    part.print(&printer);
}

} // namespace vx
