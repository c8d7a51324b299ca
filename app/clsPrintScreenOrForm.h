// SPDX-License-Identifier: MIT
// Print Window and Print Screen: a picture of the window or of the whole screen goes to the
// clipboard, is printed on the default printer as one page and is kept as a bitmap in the root
// folder of drive C ("c:\<program>_<window>_Window.BMP" or "..._Screen.BMP").
//
// The class keeps nothing between calls: create one per use. Callers that run a timer stop it
// around the call, because pending events are let run while it works.
#pragma once

#include "platform/forms.h"

#include <QPixmap>
#include <QString>

namespace vx {

// Printed size of a picture, in twips.
struct PrintSize {
    double width = 0;
    double height = 0;
};

// A window prints at its own outer size, or, when it is wider than the page, at the page width
// with its proportions kept; both rounded to whole twips (halves to even).
PrintSize FormPrintSize(double formWidth, double formHeight, double pageWidth);
// The screen always prints the page width wide (as the printer gives it), its height in
// proportion and rounded to whole twips.
PrintSize ScreenPrintSize(double screenWidth, double screenHeight, double pageWidth);
// "c:\" + program name + "_" + window name + "_Window" or "_Screen" + ".BMP".
QString PrintBitmapFileName(const QString& formName, bool screen);

class clsPrintScreenOrForm {
public:
    // Prints the window (its outer size decides the printed size).
    void mPrintForm(Form& infrm);
    // Prints the whole screen; the window only names the bitmap file and the print job.
    void mPrintScreen(Form& infrm);

private:
    // The job is named in the print queue by the window's caption.
    void printAndKeep(const QPixmap& picture, const QString& what, bool screen, const Form& infrm,
                      double width, double height);
};

} // namespace vx
