// SPDX-License-Identifier: MIT
#include "pdfprinter.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace vx {

namespace {
// Stands in for the printer by writing each picture to one PDF path and keeping a list of the
// jobs. Sizes arrive in twips and are divided by 20 to give points, so a page 12240 twips wide
// becomes 612 points. Construction installs the host and destruction puts the earlier one back.
constexpr double kTwipsPerPoint = 20.0;
} // namespace

PdfPrinterHost::PdfPrinterHost(const QString& pdfPath, double pageWidthTwips, double pageHeightTwips)
    : path_(pdfPath), pageWidth_(pageWidthTwips),
      pageHeight_(pageHeightTwips > 0 ? pageHeightTwips : pageWidthTwips * 1.4), previous_(&printerHost()) {
    setPrinterHost(this);
}

PdfPrinterHost::~PdfPrinterHost() {
    // Restores only while this host is still the installed one, so a host set later is not
    // displaced.
    if (&printerHost() == this) setPrinterHost(previous_);
}

bool PdfPrinterHost::printPicture(const QPixmap& picture, double widthTwips, double heightTwips,
                                  const QString& docName, QString* error) {
    if (!available_) {
        if (error) *error = QStringLiteral("No printer is installed.");
        return false;
    }
    // Recorded before painting, so a job whose printing fails is listed too, but one refused for
    // want of a printer is not.
    jobs_.push_back({widthTwips, heightTwips, picture.size(), docName});
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(docName);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path_);
    printer.setPageSize(QPageSize(QSizeF(pageWidth_ / kTwipsPerPoint, pageHeight_ / kTwipsPerPoint),
                                  QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    return PrintPictureOn(printer, picture, widthTwips, heightTwips, error);
}

} // namespace vx
