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

} // namespace vx
