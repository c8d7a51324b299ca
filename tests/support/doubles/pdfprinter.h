// SPDX-License-Identifier: MIT
#pragma once

#include "platform/printing.h"

#include <QSize>
#include <vector>

namespace vx {

// For tests: prints to a PDF file whose printable area is pageWidthTwips wide (no margins), and
// records every job. With available false it behaves as if no printer were installed. Installs
// itself while it lives.
class PdfPrinterHost : public PrinterHost {
public:
    struct Job {
        double widthTwips = 0;
        double heightTwips = 0;
        QSize pictureSize;
        QString docName;
    };

    PdfPrinterHost(const QString& pdfPath, double pageWidthTwips, double pageHeightTwips = 0);
    ~PdfPrinterHost() override;
    PdfPrinterHost(const PdfPrinterHost&) = delete;
    PdfPrinterHost& operator=(const PdfPrinterHost&) = delete;

    void setAvailable(bool on) { available_ = on; }

    bool available() override { return available_; }
    QString printerName() override { return QStringLiteral("PDF"); }
    double pageWidthTwips() override { return pageWidth_; }
    bool printPicture(const QPixmap& picture, double widthTwips, double heightTwips, const QString& docName,
                      QString* error) override;

    const std::vector<Job>& jobs() const { return jobs_; }
    QString pdfPath() const { return path_; }

private:
    QString path_;
    double pageWidth_;
    double pageHeight_;
    bool available_ = true;
    std::vector<Job> jobs_;
    PrinterHost* previous_;
};

} // namespace vx
