// SPDX-License-Identifier: MIT
#include "platform/printing.h"
#include "platform/richtext.h"
#include "platform/winpath.h"
#include "tests/support/doubles/pdfprinter.h"
#include "tests/support/printers.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <sys/stat.h>

namespace vx {
namespace {

// Parses into a fresh document on each call, so no text or formatting carries over between cases.
// Raw text separates blocks with U+2029, which becomes a line feed here: "a\par b" comes back as
// "a\nb".
QString plain(const QByteArray& rtf) {
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    // The raw text keeps non-breaking spaces, which toPlainText turns into blanks.
    return doc.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The format of the first character of `text` in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // The search goes fragment by fragment and matches by containment, so the first fragment
    // holding the text wins. A short text such as "y" works only while no earlier fragment has
    // that letter, and a text split over two formats is not found.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text)) return it.fragment().charFormat();
    // Records the failure without ending the test. The default format returned next lets the
    // caller's comparisons run on and fail by themselves.
    ADD_FAILURE() << "no fragment holds " << text.toStdString();
    return QTextCharFormat();
}

TEST(RtfReader, TurnsTheTextIntoCharacters) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"plain words", "{\\rtf1\\ansi Hello world}", QStringLiteral("Hello world")},
        {"the blank after a control word belongs to it", "{\\rtf1 \\b bold\\b0  two}",
         QStringLiteral("bold two")},
        {"line ends in the source are not text", "{\\rtf1 one\r\ntwo\nthree}", QStringLiteral("onetwothree")},
        {"par and tab", "{\\rtf1 a\\par b\\tab c}", QStringLiteral("a\nb\tc")},
        {"backslash before a line end is a paragraph", "{\\rtf1 a\\\nb}", QStringLiteral("a\nb")},
        {"control symbols", "{\\rtf1 \\\\ \\{x\\} a\\~b}", QStringLiteral("\\ {x} a\u00A0b")},
        {"Windows-1252 escapes", "{\\rtf1 caf\\'e9 \\'80 \\'96 \\'A9}",
         QStringLiteral("caf\u00E9 \u20AC \u2013 \u00A9")},
        {"unicode with its stand-in skipped", "{\\rtf1 a\\u8364?b}", QStringLiteral("a\u20ACb")},
        {"a negative unicode value", "{\\rtf1 \\u-3913?}", QString(QChar(char16_t(0xF0B7)))},
        {"uc2 skips two stand-ins", "{\\rtf1\\uc2 \\u8594->x}", QStringLiteral("\u2192x")},
        {"uc0 skips none", "{\\rtf1\\uc0 \\u8594>}", QStringLiteral("\u2192>")},
        {"an escape counts as one stand-in", "{\\rtf1 \\u8364\\'80x}", QStringLiteral("\u20ACx")},
        {"uc is restored after its group", "{\\rtf1 {\\uc2 x}\\u8364?y}", QStringLiteral("x\u20ACy")},
        {"unknown control words are ignored", "{\\rtf1 \\widowctrl\\sa120\\cf2 x\\qc y}",
         QStringLiteral("xy")},
        {"ignorable destinations are skipped", "{\\rtf1 {\\*\\generator Writer 1.0;}x{\\*\\unknown {y}z}}",
         QStringLiteral("x")},
        {"colour table, style sheet and info are skipped",
         "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}x}",
         QStringLiteral("x")},
        {"the font table is no text", "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Courier New;}}x}",
         QStringLiteral("x")},
        {"binary data is skipped by its length", "{\\rtf1 a{\\*\\pict\\bin3 }}{}b}", QStringLiteral("ab")},
        {"bin outside a skipped group", "{\\rtf1 a\\bin2 {}b}", QStringLiteral("ab")},
    };
    // One test runs the whole table with EXPECT, so a failing row does not hide later ones; the
    // name tells which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(plain(c.rtf), c.text) << c.name;
}

TEST(RtfReader, KeepsBoldItalicUnderlineSizeAndFont) {
    QTextDocument doc;
    // The adjacent literals join into one RTF text. Braces save and restore formatting, so "big"
    // and "mono" need no closing code, while "upright" and "over" test switching off inside a
    // group.
    RtfToDocument(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
        "\\fs20 normal {\\b bold} {\\i italic\\i0  upright} {\\ul under\\ul0  over} {\\ul x\\ulnone  y}"
        " {\\fs40 big} {\\f1 mono} {\\b\\i both\\plain  reset}}",
        doc);
    struct Case {
        const char* text;
        bool bold, italic, underline;
        double points;
        const char* family;
    };
    // RTF gives \fs in half points: \fs20 is 10 points and \fs40 is 20. "reset" expects 12 because
    // \plain drops the \fs20 in force along with bold and italic, and goes back to the default
    // font that \deff0 names, Arial.
    const Case cases[] = {
        {"normal", false, false, false, 10, "Arial"},     {"bold", true, false, false, 10, "Arial"},
        {"italic", false, true, false, 10, "Arial"},      {"upright", false, false, false, 10, "Arial"},
        {"under", false, false, true, 10, "Arial"},       {"over", false, false, false, 10, "Arial"},
        {"y", false, false, false, 10, "Arial"},          {"big", false, false, false, 20, "Arial"},
        {"mono", false, false, false, 10, "Courier New"}, {"both", true, true, false, 10, "Arial"},
        {"reset", false, false, false, 12, "Arial"},
    };
    for (const auto& c : cases) {
        const QTextCharFormat f = formatOf(doc, QLatin1String(c.text));
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold) << c.text;
        EXPECT_EQ(f.fontItalic(), c.italic) << c.text;
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.text;
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points) << c.text;
        // value(0) yields an empty string when the format names no family, so a missing font fails
        // the comparison instead of indexing past the end of the list.
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), QLatin1String(c.family)) << c.text;
    }
    // A group's formatting ends with the group.
    EXPECT_EQ(doc.toPlainText(),
              QStringLiteral("normal bold italic upright under over x y big mono both reset"));
}

TEST(RtfReader, DamagedTextShowsWhatCanBeRead) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"groups never closed", "{\\rtf1 {{{ abc", QStringLiteral(" abc")},
        {"closing braces first", "}}}}{\\rtf1 x}}}}y", QStringLiteral("xy")},
        {"cut-off escape", "{\\rtf1 a\\'4", QStringLiteral("a")},
        {"escape with no hex digits", "{\\rtf1 a\\'zzb}", QStringLiteral("azzb")},
        {"cut-off control word", "{\\rtf1 a\\", QStringLiteral("a")},
        {"unicode without a number", "{\\rtf1 a\\u b}", QStringLiteral("ab")},
        {"huge numbers", "{\\rtf1 \\fs99999999999999999 a\\u99999999999 b\\bin99999999999999}",
         QStringLiteral("a")},
        {"destination never closed", "{\\rtf1 a{\\*\\x b", QStringLiteral("a")},
        {"empty input", "", QString()},
        {"not RTF at all", "just text", QStringLiteral("just text")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plain(c.rtf), c.text) << c.name;

    // Random bytes drawn from RTF's own characters never bring the reader down.
    QRandomGenerator rng(20010627);
    // The fixed seed gives the same junk on each run, so a crash can be repeated. The backslash
    // stands twice in the alphabet and is drawn twice as often as a brace, which makes control
    // words and escapes more frequent.
    const QByteArray alphabet = "{}\\\\'*uc0123456789-abfsparbin ;\r\n\x80\xff";
    for (int round = 0; round < 300; ++round) {
        QByteArray junk = "{\\rtf1 ";
        // The upper bound is exclusive: lengths run from 1 to 399.
        const int len = rng.bounded(1, 400);
        for (int i = 0; i < len; ++i)
            junk += alphabet[rng.bounded(alphabet.size())];
        QTextDocument doc;
        // Nothing is compared, as junk has no expected text; a round passes when the reader
        // returns.
        RtfToDocument(junk, doc);
    }
    // Very deep nesting.
    QTextDocument deep;
    // A reader that called itself for each group could run out of stack at 200000 levels. The
    // groups are never closed either, and the "x" must still come out.
    RtfToDocument("{\\rtf1 " + QByteArray(200000, '{') + "x", deep);
    EXPECT_EQ(deep.toPlainText(), QStringLiteral("x"));
}

TEST(RtfReader, RecognisesRtf) {
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi x}"));
    EXPECT_TRUE(LooksLikeRtf("\r\n {\\rtf1 x}"));
    // Cut off before the "f", so the opening mark is incomplete.
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf("12/05/2001 08:00:01 ..."));
}

// PDF pages written by Qt's PDF engine.
int pdfPages(const QString& hostPath) {
    QFile f(hostPath);
    // -1 can't equal a real page count, so an unreadable file fails the caller's comparison.
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray pdf = f.readAll();
    // The character after "/Page" is part of each pattern so that the page tree's "/Type /Pages"
    // is not counted as a page.
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

// The lines of each page of a PDF that begin with prefix, as pdftotext reads them.
QList<QStringList> pdfPageLines(const QString& hostPath, const QString& prefix) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), hostPath, QStringLiteral("-")});
    // A pdftotext that can't be started, takes over a minute or reports an error gives an empty
    // list, which callers must check before indexing.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QList<QStringList> pages;
    // Pages end with a form feed; the last one is followed by nothing.
    const QStringList texts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // Stops one short of the end: "p1\fp2\f" splits into "p1", "p2" and an empty rest that is no
    // page.
    for (qsizetype i = 0; i + 1 < texts.size(); ++i)
        pages << texts[i]
                     .split(QLatin1Char('\n'))
                     .filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    return pages;
}

class RichTextBoxTest : public test::PrefixTest {
protected:
    // Takes a path with forward slashes relative to drive C of the test's prefix, writes the file
    // there and returns its Windows form: "docs/a.rtf" gives "c:\docs\a.rtf".
    QString write(const QString& rel, const QByteArray& content) {
        prefix.writeFile(prefix.driveC(rel), content);
        return QStringLiteral("c:\\") + QString(rel).replace(QLatin1Char('/'), QLatin1Char('\\'));
    }
};

TEST_F(RichTextBoxTest, LoadsRtfOrPlainTextFromAWindowsPath) {
    const QString rtf = write(QStringLiteral("docs/a.rtf"), "{\\rtf1 {\\b Caf\\'e9}\\par x}");
    const QString log =
        write(QStringLiteral("logs/Vorlix_2001_06_27.Log"), "08:00:01 caf\xe9\r\n1 - - 4\r\n");
    // The steps share this box, and their order matters: the failed load further down is checked
    // against the log text loaded just before it.
    RichTextBox box;
    ASSERT_TRUE(box.LoadFile(rtf, true));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("Caf\u00E9\nx"));
    EXPECT_TRUE(box.isReadOnly());

    // The same file as text shows its codes.
    ASSERT_TRUE(box.LoadFile(rtf, false));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("{\\rtf1 {\\b Caf\\'e9}\\par x}"));

    // A log file is Windows-1252 text, also when RTF was asked for.
    ASSERT_TRUE(box.LoadFile(log, true));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("08:00:01 caf\u00E9\n1 - - 4\n"));

    // A missing file leaves the box as it was and says why.
    EXPECT_FALSE(box.LoadFile(QStringLiteral("c:\\docs\\missing.rtf"), true));
    EXPECT_FALSE(box.errorString().isEmpty());
    EXPECT_EQ(box.toPlainText(), QStringLiteral("08:00:01 caf\u00E9\n1 - - 4\n"));

    // A FIFO under a document's name is refused at once instead of hanging the window.
    ASSERT_EQ(::mkfifo(QFile::encodeName(prefix.driveC(QStringLiteral("docs/fifo.rtf"))).constData(), 0600),
              0);
    // The FIFO has no writer, so an ordinary blocking open for reading would wait without end.
    EXPECT_FALSE(box.LoadFile(QStringLiteral("c:\\docs\\fifo.rtf"), true));
    EXPECT_TRUE(box.errorString().contains(QStringLiteral("not a regular file")));
}

TEST_F(RichTextBoxTest, SelectionAndPrintingOfTheSelectionOrTheWhole) {
    QByteArray rtf = "{\\rtf1\\fs24 ";
    for (int i = 0; i < 300; ++i)
        rtf += "Line " + QByteArray::number(i) + "\\par ";
    rtf += "}";
    RichTextBox box;
    ASSERT_TRUE(box.LoadFile(write(QStringLiteral("long.rtf"), rtf)));
    // Loading must leave nothing selected, since SelPrint below prints the whole text only in that
    // case.
    EXPECT_EQ(box.SelLength(), 0);

    const QString whole = prefix.path() + QStringLiteral("/whole.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(whole);
    box.SelPrint(printer);
    // Without a selection every line is printed, once and in order, and a page is only started
    // when the one before is full.
    const QList<QStringList> pages = pdfPageLines(whole, QStringLiteral("Line "));
    // Ends the test here if there is no second page or pdftotext gave nothing, because pages[0]
    // and pages.last() are used below.
    ASSERT_GT(pages.size(), 1);
    EXPECT_EQ(pdfPages(whole), pages.size());
    QStringList printed, expected;
    for (const QStringList& page : pages)
        printed += page;
    for (int i = 0; i < 300; ++i)
        expected << QStringLiteral("Line %1").arg(i);
    EXPECT_EQ(printed, expected);
    // Middle pages must hold as many lines as the first. The last page is left out, as it may be
    // partly filled, and is checked separately.
    for (qsizetype p = 1; p + 1 < pages.size(); ++p)
        EXPECT_EQ(pages[p].size(), pages[0].size()) << "page " << p + 1;
    EXPECT_LE(pages.last().size(), pages[0].size());

    box.setSelStart(5);
    box.setSelLength(1);
    EXPECT_EQ(box.SelStart(), 5);
    EXPECT_EQ(box.SelLength(), 1);
    EXPECT_EQ(box.SelText(), QStringLiteral("0"));
    const QString part = prefix.path() + QStringLiteral("/part.pdf");
    printer.setOutputFileName(part);
    box.SelPrint(printer);
    EXPECT_EQ(pdfPages(part), 1);

    // A selection past the end stops at the end.
    box.setSelStart(box.toPlainText().size() - 3);
    box.setSelLength(1000);
    EXPECT_EQ(box.SelText(), QStringLiteral("99\n"));
}

TEST_F(RichTextBoxTest, PdfPrinterHostPrintsOnePageAtTheGivenSize) {
    const QString pdf = prefix.path() + QStringLiteral("/picture.pdf");
    // Constructing the host also makes it the one printerHost() returns, which the calls below go
    // through.
    PdfPrinterHost host(pdf, 12000);
    EXPECT_EQ(&printerHost(), &host);
    EXPECT_DOUBLE_EQ(printerHost().pageWidthTwips(), 12000);
    QPixmap picture(200, 100);
    picture.fill(Qt::red);
    QString error;
    ASSERT_TRUE(
        printerHost().printPicture(picture, 12000, 6000, QStringLiteral("Vorlix - Gew\u00e4chshaus"), &error))
        << error.toStdString();
    // Must hold before jobs()[0] is read.
    ASSERT_EQ(host.jobs().size(), 1u);
    EXPECT_DOUBLE_EQ(host.jobs()[0].widthTwips, 12000);
    EXPECT_DOUBLE_EQ(host.jobs()[0].heightTwips, 6000);
    EXPECT_EQ(host.jobs()[0].pictureSize, QSize(200, 100));
    EXPECT_EQ(pdfPages(pdf), 1);
    // The job carries its document name.
    EXPECT_EQ(host.jobs()[0].docName, QStringLiteral("Vorlix - Gew\u00e4chshaus"));
    // docName above is what the host recorded; this reads the title back from the PDF, with a
    // character outside ASCII to show that the encoding survives.
    EXPECT_EQ(test::PdfTitle(pdf).toStdString(), QStringLiteral("Vorlix - Gew\u00e4chshaus").toStdString());

    host.setAvailable(false);
    // An unavailable printer makes the call return false, and the refused picture is not added to
    // the jobs.
    EXPECT_FALSE(printerHost().printPicture(picture, 100, 100, QStringLiteral("x"), &error));
    EXPECT_EQ(host.jobs().size(), 1u);
}

} // namespace
} // namespace vx
