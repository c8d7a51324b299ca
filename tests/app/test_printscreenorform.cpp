// SPDX-License-Identifier: MIT
#include "app/clsPrintScreenOrForm.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "platform/winpath.h"
#include "tests/support/doubles/pdfprinter.h"
#include "tests/support/testenv.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

namespace vx {
namespace {

// Checks how a window or the screen is put on paper, from the size calculation to the finished
// print job. The two size functions are tested alone with tables of numbers in twips. The later
// tests run the print class against a printer double that writes a PDF and records its jobs, then
// compare the job with the bitmap saved on drive C. A missing printer and an unwritable bitmap are
// also tried, and in both cases the other half of the work must still be done.
TEST(PrintSize, AWindowPrintsAtItsOwnSizeOrShrunkToThePage) {
    struct Case {
        // The window's width and height and the page width go in; pw and ph are the printed size
        // expected.
        double w, h, page;
        double pw, ph;
    };
    // A wide window keeps its proportions: 9000 * 12000 / 15000 = 7200. Halves go to the even
    // neighbour, so 9001 * 10000 / 20000 = 4500.5 gives 4500, while 9003 gives 4501.5 and so 4502.
    const Case cases[] = {
        {15000, 9000, 12000, 12000, 7200}, // wider than the page: page width, proportions kept
        {8000, 6000, 12000, 8000, 6000},   // narrower: its own size, not enlarged
        {12000, 9000, 12000, 12000, 9000}, // exactly the page width
        {20000, 9001, 10000, 10000, 4500}, // 4500.5: halves to even
        {20000, 9003, 10000, 10000, 4502}, // 4501.5
        {8000.5, 6000.5, 12000, 8000, 6000},
        {15000, 9000, 11999.5, 12000, 7200}, // the page width is rounded too
    };
    for (const auto& c : cases) {
        const PrintSize s = FormPrintSize(c.w, c.h, c.page);
        EXPECT_DOUBLE_EQ(s.width, c.pw) << c.w << "x" << c.h << " on " << c.page;
        EXPECT_DOUBLE_EQ(s.height, c.ph) << c.w << "x" << c.h << " on " << c.page;
    }
}

TEST(PrintSize, TheScreenAlwaysPrintsThePageWidthWide) {
    struct Case {
        double w, h, page;
        double pw, ph;
    };
    // The height follows from h * page / w, as in 9000 * 10000 / 12000 = 7500. A screen width of 0
    // must give height 0 and not a division by zero.
    const Case cases[] = {
        {12000, 9000, 10000, 10000, 7500},
        {12000, 9000, 20000, 20000, 15000},    // enlarged
        {12000, 9000, 10000.4, 10000.4, 7500}, // width as read, height rounded
        {16000, 9001, 8000, 8000, 4500},       // 4500.5: halves to even
        {0, 9000, 10000, 10000, 0},
    };
    for (const auto& c : cases) {
        const PrintSize s = ScreenPrintSize(c.w, c.h, c.page);
        EXPECT_DOUBLE_EQ(s.width, c.pw) << c.w << "x" << c.h << " on " << c.page;
        EXPECT_DOUBLE_EQ(s.height, c.ph) << c.w << "x" << c.h << " on " << c.page;
    }
}

class PrintTest : public test::PrefixTest {
protected:
    // The bitmap's name is built from the module path, so that is fixed here, and no input is
    // reported as waiting unless a test says so.
    PrintTest() {
        sys::setModuleFileNameOverride(QStringLiteral("c:\\Vorlix.exe"));
        sys::setPendingInputOverride(0);
    }
    // The overrides live outside the fixture and would carry over into later tests. The screen
    // size is reset for whichever test set it.
    ~PrintTest() override {
        sys::setModuleFileNameOverride(QString());
        sys::setPendingInputOverride(-1);
        sys::setScreenSizeTwipsOverride(0, 0);
    }

    // The window is shown first and sized afterwards. The caller owns it and must keep it alive
    // while printing.
    std::unique_ptr<Form> form(const QString& name, double w, double h) {
        auto f = std::make_unique<Form>(name);
        f->show();
        f->setWidth(w);
        f->setHeight(h);
        return f;
    }
    QString pdf() const { return prefix.path() + QStringLiteral("/out.pdf"); }
    // Gives a null image if the file cannot be opened, which callers detect with isNull(). The
    // path is in Windows form and is mapped to the host first. A BMP file begins with the letters
    // BM.
    static QImage bitmap(const QString& windowsPath) {
        QFile f(winpath::toHost(windowsPath));
        if (!f.open(QIODevice::ReadOnly)) return QImage();
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("BM")) << windowsPath.toStdString();
        return QImage::fromData(bytes, "BMP");
    }
};

TEST_F(PrintTest, BitmapNamesComeFromTheProgramAndTheWindow) {
    // The program's path loses its ".exe", then the window's name and the kind of picture are
    // appended.
    EXPECT_EQ(PrintBitmapFileName(QStringLiteral("frmRelay"), false),
              QStringLiteral("c:\\Vorlix_frmRelay_Window.BMP"));
    EXPECT_EQ(PrintBitmapFileName(QStringLiteral("frmLogFileViewer"), true),
              QStringLiteral("c:\\Vorlix_frmLogFileViewer_Screen.BMP"));
}

TEST_F(PrintTest, PrintWindowPrintsShrunkToThePageAndKeepsTheBitmap) {
    // The print class is given no printer as an argument, so the double has to exist before the
    // call.
    PdfPrinterHost printer(pdf(), 12000);
    auto f = form(QStringLiteral("frmRelay"), 15000, 9000);
    // The sizes expected below are worked out from these two, so a window that did not take them
    // ends the test here.
    ASSERT_DOUBLE_EQ(f->Width(), 15000);
    ASSERT_DOUBLE_EQ(f->Height(), 9000);

    // Differs from the window's name on purpose: the job carries the caption, the bitmap file the
    // name.
    f->setWindowTitle(QStringLiteral("Vorlix - week.run"));
    clsPrintScreenOrForm().mPrintForm(*f);

    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_DOUBLE_EQ(printer.jobs()[0].widthTwips, 12000);
    EXPECT_DOUBLE_EQ(printer.jobs()[0].heightTwips, 7200);
    EXPECT_GT(QFileInfo(pdf()).size(), 0);
    // The print queue shows the job by the window's caption.
    EXPECT_EQ(printer.jobs()[0].docName, QStringLiteral("Vorlix - week.run"));
    EXPECT_EQ(test::PdfTitle(pdf()).toStdString(), "Vorlix - week.run");
    const QImage saved = bitmap(QStringLiteral("c:\\Vorlix_frmRelay_Window.BMP"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), printer.jobs()[0].pictureSize);
    // The picture is the whole window, frame included, at the size it is printed.
    EXPECT_EQ(saved.size(), QSize(1000, 600));
    // The picture is on the clipboard, as the Print Screen key leaves it.
    EXPECT_EQ(QGuiApplication::clipboard()->pixmap().size(), saved.size());
    // Only the bitmap and no temporary file is left in drive C.
    EXPECT_EQ(QDir(prefix.driveC()).entryList(QDir::Files),
              QStringList{QStringLiteral("Vorlix_frmRelay_Window.BMP")});
    EXPECT_EQ(boxes.count(), 0u);

    // A narrower window prints at its own size; the bitmap is replaced.
    auto small = form(QStringLiteral("frmRelay"), 6000, 3000);
    // A second window of the same name leads to the same file, which must now hold 6000 / 15 = 400
    // by 3000 / 15 = 200 pixels.
    clsPrintScreenOrForm().mPrintForm(*small);
    ASSERT_EQ(printer.jobs().size(), 2u);
    EXPECT_DOUBLE_EQ(printer.jobs()[1].widthTwips, 6000);
    EXPECT_DOUBLE_EQ(printer.jobs()[1].heightTwips, 3000);
    EXPECT_EQ(bitmap(QStringLiteral("c:\\Vorlix_frmRelay_Window.BMP")).size(), QSize(400, 200));
    EXPECT_EQ(printer.jobs()[1].pictureSize, QSize(400, 200));
}

// What the person did just before choosing the command (here: a resize still waiting in the
// queue) is let through first, so the picture shows the window as it is then.
TEST_F(PrintTest, PrintWindowLetsWaitingInputRunBeforeThePicture) {
    PdfPrinterHost printer(pdf(), 12000);
    auto f = form(QStringLiteral("frmRelay"), 6000, 3000);
    // Reports input as waiting, in place of the 0 set by the fixture.
    sys::setPendingInputOverride(1);
    // Queued, so the resize runs when events are next processed. If the picture were taken before
    // that it would be 400 x 200 and not 500 x 300.
    QMetaObject::invokeMethod(
        f.get(),
        [&f] {
            f->setWidth(7500);
            f->setHeight(4500);
        },
        Qt::QueuedConnection);
    clsPrintScreenOrForm().mPrintForm(*f);
    ASSERT_EQ(printer.jobs().size(), 1u);
    EXPECT_EQ(printer.jobs()[0].pictureSize, QSize(500, 300));
    EXPECT_DOUBLE_EQ(printer.jobs()[0].widthTwips, 7500);
}

TEST_F(PrintTest, PrintScreenPrintsThePageWidthWide) {
    // The printed height comes from this 4 to 3 screen; the small window below does not affect it.
    sys::setScreenSizeTwipsOverride(12000, 9000);
    auto f = form(QStringLiteral("frmLogFileViewer"), 3000, 2000);
    f->setWindowTitle(QStringLiteral("Log File Viewer"));
    for (const auto& [page, height] : {std::pair{10000.0, 7500.0}, {20000.0, 15000.0}}) {
        // A new printer for each page width, so its job list starts empty and the expected count
        // is 1 both times.
        PdfPrinterHost printer(pdf(), page);
        clsPrintScreenOrForm().mPrintScreen(*f);
        ASSERT_EQ(printer.jobs().size(), 1u) << page;
        EXPECT_EQ(printer.jobs()[0].docName, QStringLiteral("Log File Viewer"));
        EXPECT_DOUBLE_EQ(printer.jobs()[0].widthTwips, page);
        EXPECT_DOUBLE_EQ(printer.jobs()[0].heightTwips, height);
    }
    // The bitmap carries the "_Screen" ending here, so it cannot be taken for a window's picture.
    EXPECT_FALSE(bitmap(QStringLiteral("c:\\Vorlix_frmLogFileViewer_Screen.BMP")).isNull());
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(PrintTest, WithoutAPrinterTheUserIsToldAndTheBitmapStillWritten) {
    PdfPrinterHost printer(pdf(), 12000);
    // The double stays in place but reports no printer, so an empty job list means printing was
    // not attempted on it.
    printer.setAvailable(false);
    auto f = form(QStringLiteral("frmConfiguration"), 9000, 6000);
    clsPrintScreenOrForm().mPrintForm(*f);

    EXPECT_TRUE(printer.jobs().empty());
    EXPECT_FALSE(QFileInfo::exists(pdf()));
    // Saving does not depend on printing: the picture is there, and the message tells the user
    // where.
    EXPECT_FALSE(bitmap(QStringLiteral("c:\\Vorlix_frmConfiguration_Window.BMP")).isNull());
    ASSERT_EQ(boxes.count(), 1u);
    // Drive C is named with the host folder that stands for it.
    EXPECT_EQ(boxes.last().prompt.toStdString(),
              (QStringLiteral("No printer is installed, so the window was not printed.\r\n"
                              "The picture was saved as c:\\Vorlix_frmConfiguration_Window.BMP (") +
               prefix.driveC(QStringLiteral("Vorlix_frmConfiguration_Window.BMP")) + QStringLiteral(")."))
                  .toStdString());
    EXPECT_EQ(boxes.last().flags, vbExclamation + vbOKOnly);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix"));
}

TEST_F(PrintTest, ABitmapThatCannotBeWrittenIsReported) {
    PdfPrinterHost printer(pdf(), 12000);
    // A folder stands where the bitmap should go.
    QDir().mkpath(prefix.driveC(QStringLiteral("Vorlix_frmRelay_Window.BMP")));
    auto f = form(QStringLiteral("frmRelay"), 9000, 6000);
    clsPrintScreenOrForm().mPrintForm(*f);

    EXPECT_EQ(printer.jobs().size(), 1u); // printed all the same
    ASSERT_EQ(boxes.count(), 1u);
    // Just the beginning is compared, because what follows the colon is not fixed by this test.
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("The picture could not be saved as "
                                                              "c:\\Vorlix_frmRelay_Window.BMP (") +
                                               prefix.driveC(QStringLiteral("Vorlix_frmRelay_Window.BMP")) +
                                               QStringLiteral("): ")))
        << boxes.last().prompt.toStdString();
    // The folder must not have been removed to make room for the picture.
    EXPECT_TRUE(QFileInfo(prefix.driveC(QStringLiteral("Vorlix_frmRelay_Window.BMP"))).isDir());
}

} // namespace
} // namespace vx
