// SPDX-License-Identifier: MIT
// The printer: the program prints one picture per page, placed at the top-left corner of the
// printable area and sized in twips. A host stands behind it: the system's default printer in
// the program, a PDF file in tests.
#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

class QPrinter;

namespace vx {

class PrinterHost {
public:
    virtual ~PrinterHost() = default;
    // A printer to print on is installed.
    virtual bool available() = 0;
    // The name shown to the user.
    virtual QString printerName() = 0;
    // The width of the printable area of a page, in twips.
    virtual double pageWidthTwips() = 0;
    // Prints the picture as one page, its top-left corner at the top-left corner of the printable
    // area, stretched to width x height twips, as a job named docName in the print queue. False
    // and a reason when the job failed.
    virtual bool printPicture(const QPixmap& picture, double widthTwips, double heightTwips,
                              const QString& docName, QString* error) = 0;
};

// The host in use (the default printer unless a test installed another).
PrinterHost& printerHost();
// Installs a host (nullptr goes back to the default printer). The caller keeps ownership.
void setPrinterHost(PrinterHost* host);

// Draws a picture on a printer that is already set up, as printPicture describes.
bool PrintPictureOn(QPrinter& printer, const QPixmap& picture, double widthTwips, double heightTwips,
                    QString* error);

// The system's default printer through Qt. There is none when no print system is set up.
class DefaultPrinterHost : public PrinterHost {
public:
    bool available() override;
    QString printerName() override;
    double pageWidthTwips() override;
    bool printPicture(const QPixmap& picture, double widthTwips, double heightTwips, const QString& docName,
                      QString* error) override;
};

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
