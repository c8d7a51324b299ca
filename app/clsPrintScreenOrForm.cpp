// SPDX-License-Identifier: MIT
#include "clsPrintScreenOrForm.h"

#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/system.h"
#include "platform/vbconv.h"
#include "platform/winpath.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStringList>

namespace vx {

PrintSize FormPrintSize(double formWidth, double formHeight, double pageWidth) {
    PrintSize s;
    if (formWidth > pageWidth && formWidth > 0) {
        s.width = static_cast<double>(RoundHalfEven(pageWidth));
        s.height = static_cast<double>(RoundHalfEven(pageWidth / formWidth * formHeight));
    } else {
        s.width = static_cast<double>(RoundHalfEven(formWidth));
        s.height = static_cast<double>(RoundHalfEven(formHeight));
    }
    return s;
}

PrintSize ScreenPrintSize(double screenWidth, double screenHeight, double pageWidth) {
    PrintSize s;
    s.width = pageWidth;
    s.height =
        screenWidth > 0 ? static_cast<double>(RoundHalfEven(pageWidth / screenWidth * screenHeight)) : 0;
    return s;
}

QString PrintBitmapFileName(const QString& formName, bool screen) {
    return QStringLiteral("c:\\") + sys::AppEXEName() + QLatin1Char('_') + formName +
           (screen ? QStringLiteral("_Screen") : QStringLiteral("_Window")) + QStringLiteral(".BMP");
}

namespace {

// The picture goes to the clipboard, as the Print Screen key would have put it there.
void toClipboard(const QPixmap& picture) {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return;
    clip->clear();
    if (!picture.isNull()) clip->setPixmap(picture);
}

void letPendingInputRun() {
    if (sys::HasPendingInput()) sys::DoEvents();
}

// The window as it looks on the screen, frame and title bar included, at its outer size: what the
// Print Screen key copies of the active window.
QPixmap WindowPicture(Form& f) {
    const QRect outer(TwipsToPixelsX(f.Left()), TwipsToPixelsY(f.Top()), TwipsToPixelsX(f.Width()),
                      TwipsToPixelsY(f.Height()));
    const QPixmap inside = f.grab();
    if (inside.isNull() || outer.size() == inside.size()) return inside; // a window without a frame
    if (QScreen* screen = f.isVisible() ? f.screen() : nullptr) {
        const QPixmap shot = screen->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height());
        if (!shot.isNull() && shot.deviceIndependentSize().toSize() == outer.size()) return shot;
    }
    // Where the screen cannot be read, the inside stands in a plain frame of the window's measures.
    QPixmap picture(outer.size());
    picture.fill(f.palette().color(QPalette::Dark));
    QPainter painter(&picture);
    painter.drawPixmap(f.geometry().topLeft() - outer.topLeft(), inside);
    return picture;
}

bool saveBitmap(const QPixmap& picture, const QString& windowsPath, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.toImage().convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP")) {
        *error = QStringLiteral("the picture could not be turned into a bitmap");
        return false;
    }
    winpath::ensurePrefix();
    return WriteFileAtomically(winpath::toHost(windowsPath), bytes, error);
}

} // namespace

void clsPrintScreenOrForm::mPrintForm(Form& infrm) {
    letPendingInputRun();
    const QPixmap picture = WindowPicture(infrm);
    toClipboard(picture);
    letPendingInputRun();
    const double pw = printerHost().available() ? printerHost().pageWidthTwips() : 0;
    const PrintSize size = FormPrintSize(infrm.Width(), infrm.Height(), pw);
    printAndKeep(picture, QStringLiteral("window"), false, infrm, size.width, size.height);
}

void clsPrintScreenOrForm::mPrintScreen(Form& infrm) {
    letPendingInputRun();
    QPixmap picture;
    if (QScreen* screen = QGuiApplication::primaryScreen()) picture = screen->grabWindow(0);
    toClipboard(picture);
    letPendingInputRun();
    const double pw = printerHost().available() ? printerHost().pageWidthTwips() : 0;
    const PrintSize size = ScreenPrintSize(sys::ScreenWidthTwips(), sys::ScreenHeightTwips(), pw);
    printAndKeep(picture, QStringLiteral("screen"), true, infrm, size.width, size.height);
}

void clsPrintScreenOrForm::printAndKeep(const QPixmap& picture, const QString& what, bool screen,
                                        const Form& infrm, double width, double height) {
    if (picture.isNull()) {
        MsgBox(QStringLiteral("No picture of the ") + what +
                   QStringLiteral(" could be taken, so nothing was printed."),
               vbExclamation + vbOKOnly, AppTitle());
        return;
    }
    // Every failure is gathered into one message at the end, so the user learns what happened to
    // both the printout and the bitmap file without a cascade of boxes.
    QStringList problems;
    PrinterHost& printer = printerHost();
    if (!printer.available()) {
        problems << QStringLiteral("No printer is installed, so the ") + what +
                        QStringLiteral(" was not printed.");
    } else {
        QString error;
        if (!printer.printPicture(picture, width, height, infrm.windowTitle(), &error))
            problems << QStringLiteral("The ") + what + QStringLiteral(" could not be printed on ") +
                            printer.printerName() + QStringLiteral(": ") + error;
    }
    const QString file = PrintBitmapFileName(infrm.Name(), screen);
    // Drive C means nothing on this system by itself: the box names the host file too.
    const QString both = file + QStringLiteral(" (") + winpath::toHost(file) + QLatin1Char(')');
    QString error;
    if (!saveBitmap(picture, file, &error))
        problems << QStringLiteral("The picture could not be saved as ") + both + QStringLiteral(": ") +
                        error;
    else if (!problems.isEmpty())
        problems << QStringLiteral("The picture was saved as ") + both + QStringLiteral(".");
    if (!problems.isEmpty()) MsgBox(problems.join(vbCrLf), vbExclamation + vbOKOnly, AppTitle());
}

} // namespace vx
