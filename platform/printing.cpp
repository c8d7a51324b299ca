// SPDX-License-Identifier: MIT
#include "printing.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace vx {

namespace {
DefaultPrinterHost defaultHost;
// A plain pointer, so an installed host must stay alive until another one, or nullptr, takes its
// place.
PrinterHost* current = nullptr;

// An inch is 72 points or 1440 twips, so a point is 1440 / 72 = 20 twips.
constexpr double kTwipsPerPoint = 20.0;
constexpr double kTwipsPerInch = 1440.0;
} // namespace

PrinterHost& printerHost() {
    return current ? *current : defaultHost;
}
void setPrinterHost(PrinterHost* host) {
    current = host;
}

bool PrintPictureOn(QPrinter& printer, const QPixmap& picture, double widthTwips, double heightTwips,
                    QString* error) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error) *error = QStringLiteral("The printer could not start the print job.");
        return false;
    }
    // The painter's origin is the top-left corner of the printable area, in device pixels.
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    // Each axis uses its own resolution, since the two may differ: at 600 dpi across, 2880 twips
    // become 2880 * 600 / 1440 = 1200 pixels.
    const QRectF target(0, 0, widthTwips * dpiX / kTwipsPerInch, heightTwips * dpiY / kTwipsPerInch);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    // drawPixmap reports nothing, so a failure shows only here, when the job is closed, or in the
    // printer's state.
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error) {
        if (error) *error = QStringLiteral("The printer reported an error.");
        return false;
    }
    return true;
}

bool DefaultPrinterHost::available() {
    return !QPrinterInfo::defaultPrinter().isNull();
}

QString DefaultPrinterHost::printerName() {
    return QPrinterInfo::defaultPrinter().printerName();
}

// Gives 0 when there is no default printer. Otherwise the printable width is taken in points and
// converted: 500 points give 10000 twips.
double DefaultPrinterHost::pageWidthTwips() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return 0;
    QPrinter printer(info, QPrinter::HighResolution);
    return printer.pageLayout().paintRect(QPageLayout::Point).width() * kTwipsPerPoint;
}

bool DefaultPrinterHost::printPicture(const QPixmap& picture, double widthTwips, double heightTwips,
                                      const QString& docName, QString* error) {
    // The default printer is looked up again for each job, so an earlier answer from available()
    // does not guarantee that one is still there.
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error) *error = QStringLiteral("No printer is installed.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(docName);
    return PrintPictureOn(printer, picture, widthTwips, heightTwips, error);
}

} // namespace vx
