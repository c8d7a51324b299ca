// SPDX-License-Identifier: MIT
#include "formpositions.h"

#include "modRegAPI.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/vbconv.h"
#include "platform/vberror.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <limits>

namespace vx {

namespace {

// Carries a window's placement between the window and one registry text. FormPositionSave and
// FormPositionRestore go through clsFormCoOrdsRelay, which supplies the key and, for a restore, a
// default chosen by the window's name. clsFormCoOrdsGeneral then does the work in both directions,
// writing the four measures or reading and applying them. Minimized and maximized windows are left
// out both ways. The QString results are empty on every path; the effect is on the window or the
// registry.
const QString kApp = QStringLiteral("SOFTWARE\\Vorlix");
const QString kSection = QStringLiteral("Startup");

bool MinimizedOrMaximized(const Form& f) {
    return f.WindowState() == vbMinimized || f.WindowState() == vbMaximized;
}

// C: centred from the window's present size.
QString Centred(const Form& f) {
    // A screen 15360 twips wide and a window 8205 wide give (15360 - 8205) / 2 = 3577.5, written
    // as "3577.5".
    const float left = (float(sys::ScreenWidthTwips()) - float(f.Width())) / 2.0f;
    const float top = (float(sys::ScreenHeightTwips()) - float(f.Height())) / 2.0f;
    return SingleText(left) + QLatin1Char(',') + SingleText(top);
}

// F: centred when the window fits on the screen, else at the top-left corner.
QString CentredIfFits(const Form& f) {
    // Both measures must be strictly smaller than the screen's; a window exactly as wide or as
    // high as the screen goes to "0,0".
    if (sys::ScreenWidthTwips() > f.Width() && sys::ScreenHeightTwips() > f.Height()) return Centred(f);
    return QStringLiteral("0,0");
}

} // namespace

QString SingleText(double v) {
    const float f = static_cast<float>(v);
    // Whole values are written as integers because 'g' with 7 digits would turn 12345678 into
    // "1.234568e+07". QString::number uses a point for decimals in every locale, so a number never
    // contains the comma that separates the fields.
    if (f == static_cast<float>(static_cast<long long>(f))) return QString::number(static_cast<long long>(f));
    return QString::number(f, 'g', 7);
}

void FormPositionSave(Form& form) {
    // The measures of a minimized or maximized window are not its normal placement, so the value
    // stored earlier is kept.
    if (MinimizedOrMaximized(form)) return;
    clsFormCoOrdsRelay().SetFormCurrPosition(form);
}

void FormPositionRestore(Form& form) {
    clsFormCoOrdsRelay().GetFormPriorPosition(form);
}

QString clsFormCoOrdsRelay::GetFormPriorPosition(Form& infrm) {
    const QString name = infrm.Name();
    QString def;
    if (name == QLatin1String("frmAbout") || name == QLatin1String("frmHelpConfiguration") ||
        name == QLatin1String("frmLogFilePath") || name == QLatin1String("frmLogFileDelete"))
        def = Centred(infrm);
    else if (name == QLatin1String("frmConfiguration") || name == QLatin1String("frmRelay"))
        def = CentredIfFits(infrm);
    else if (name == QLatin1String("frmConfigBoards"))
        def = Centred(infrm) + QStringLiteral(",8205,7170");
    else if (name == QLatin1String("frmConfigColors"))
        def = Centred(infrm) + QStringLiteral(",7965,3435");
    else if (name == QLatin1String("frmHelpGeneral"))
        def = Centred(infrm) + QStringLiteral(",10290,8290");
    else if (name == QLatin1String("frmLogFileViewer"))
        def = QStringLiteral("500,500");
    else if (name == QLatin1String("frmSplash"))
        def = Centred(infrm) + QStringLiteral(",7665,4335");
    else if (name == QLatin1String("frmTime"))
        def = Centred(infrm) + QStringLiteral(",2490,990");
    else {
        // A new window needs a branch above: without one its stored position is not even read, and
        // this box appears at each restore.
        MsgBox(QStringLiteral("Prior Position Not Set"), vbOKOnly, QStringLiteral("Unsupported Form"));
        return QString();
    }
    // The default is only a fallback; a stored text under the window's name wins over it.
    clsFormCoOrdsGeneral().FormCoOrdsGeneral(infrm, QStringLiteral("Get"), HKEY_LOCAL_MACHINE_ROOT, kApp,
                                             kSection, def);
    return QString();
}

QString clsFormCoOrdsRelay::SetFormCurrPosition(Form& infrm) {
    if (MinimizedOrMaximized(infrm)) return QString();
    clsFormCoOrdsGeneral().FormCoOrdsGeneral(infrm, QStringLiteral("Set"), HKEY_LOCAL_MACHINE_ROOT, kApp,
                                             kSection, QString());
    return QString();
}

QString clsFormCoOrdsGeneral::FormCoOrdsGeneral(Form& frmWork, QString strMode, std::uint32_t lngKey,
                                                QString strApp, QString strSection, QString strDefault) {
    if (MinimizedOrMaximized(frmWork)) return QString();
    // Upper-casing lets the relay's "Get" match "GET" below; any other mode writes.
    strMode = strMode.toUpper();
    if (strApp.isEmpty()) strApp = sys::AppEXEName();
    if (strSection.isEmpty()) strSection = QStringLiteral("Startup");

    if (strMode != QLatin1String("GET")) {
        // A window at 1200, 900 that measures 8205 by 7170 is stored as "1200,900,8205,7170". The
        // order must match the field numbers used when reading.
        const QString text = SingleText(frmWork.Left()) + QLatin1Char(',') + SingleText(frmWork.Top()) +
                             QLatin1Char(',') + SingleText(frmWork.Width()) + QLatin1Char(',') +
                             SingleText(frmWork.Height());
        RegistryBatch batch; // the key the first time, and the value: one write
        RegistrySetValue(
            lngKey, QStringLiteral("\\") + strApp + QStringLiteral("\\") + strSection + QStringLiteral("\\"),
            QStringLiteral("String"), frmWork.Name(), text);
        return QString();
    }

    QString text = RegistryGetValue(lngKey, strApp + QStringLiteral("\\") + strSection, frmWork.Name());
    // The registry layer reports a missing key or value through these two marker texts, which must
    // not be split as coordinates. A value of a type it does not handle comes back empty and also
    // gives way to the default.
    if (text.isEmpty() || text == REGKEYNOTFOUND || text == VALUENAMENOTFOUND) text = strDefault;
    if (text.isEmpty()) return QString();
    const QStringList f = text.split(QLatin1Char(','));
    // A field that fails leaves that measure as it is: one that is no number, one beyond a
    // single-precision number, and one the window refuses (a size of 0 or below, a value that
    // overflows its twips). So a damaged value can never make a window vanish.
    const auto apply = [&](int i, void (Form::*set)(double)) {
        const auto v = ParseNumber(f[i]);
        // The range is checked before the cast to float, which is undefined for a double beyond
        // float's range.
        if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return;
        try {
            (frmWork.*set)(static_cast<float>(*v));
        } catch (const VbError&) {
        }
    };
    // Left and Top need both fields, so a text with a single field moves nothing.
    if (f.size() >= 2) {
        apply(0, &Form::setLeft);
        apply(1, &Form::setTop);
    }
    // The size is stored for each window but applied only to a sizable one; others keep their own.
    // A two-field default such as "500,500" sets the position and leaves the size alone.
    if (frmWork.BorderStyle() == vbSizable) {
        if (f.size() >= 3) apply(2, &Form::setWidth);
        if (f.size() >= 4) apply(3, &Form::setHeight);
    }
    return QString();
}

} // namespace vx
