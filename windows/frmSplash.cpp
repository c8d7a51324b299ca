// SPDX-License-Identifier: MIT
#include "frmSplash.h"

#include "app/formpositions.h"
#include "appversion.h"
#include "platform/msgbox.h"
#include "resources/icons.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace vx {

namespace {

// Lays out a borderless window in twips, fills in its texts, logo and stored position on load, and
// closes it on a left click or a key press that carries text. Those inputs end in CloseSplash,
// which unloads the form, and Form_Unload then stores the position. UnloadWithoutSavingPosition
// takes the same way out but clears savePosition_ first, so no position is stored.
const QString kArial = QStringLiteral("Arial");

// An auto-sized label that keeps its right edge where it was laid out.
void RightAlignedAuto(Label* l) {
    // The right edge is taken before auto-sizing changes the width. lblPlatform is laid out to end
    // at 5580 + 1275 = 6855; if its text needs 1000, Left becomes 5855. The caption must be set
    // before the call, since the new width comes from it.
    const double right = l->Left() + l->Width();
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setAutoSize(true);
    l->setLeft(right - l->Width());
}

} // namespace

frmSplash::frmSplash() : Form(QStringLiteral("frmSplash")) {
    setWindowTitle(QString());
    setBorderStyle(vbBSNone);
    setClientSizeTwips(7575, 4245);
    // Lets the window itself take the keyboard focus, which keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);

    Frame1 = new Frame(client());
    Frame1->setName(QStringLiteral("Frame1"));
    Frame1->Move(135, 60, 7305, 4050);

    imgLogo = new Image(Frame1);
    imgLogo->setName(QStringLiteral("imgLogo"));
    imgLogo->Move(360, 795, 1635, 2385);
    imgLogo->setStretch(true);

    const auto label = [&](const char* name, double l, double t, double w, double h, double points,
                           bool bold) {
        auto* lb = new Label(Frame1);
        lb->setName(QString::fromLatin1(name));
        lb->Move(l, t, w, h);
        lb->setFont(kArial, points, bold);
        lb->setAutoFillBackground(false); // the labels stand on the frame, next to the logo
        return lb;
    };
    lblCompanyProduct = label("lblCompanyProduct", 1980, 495, 4800, 705, 18, true);
    lblProductName = label("lblProductName", 1980, 1800, 4005, 855, 32.25, true);
    lblPlatform = label("lblPlatform", 5580, 2565, 1275, 360, 15.75, true);
    lblVersion = label("lblVersion", 5970, 2880, 885, 285, 12, true);
    lblWarning = label("lblWarning", 150, 3660, 6855, 195, 8.25, false);

    // A click anywhere on the window closes it.
    client()->installEventFilter(this);
    Frame1->installEventFilter(this);
    // The filters above cover the bare client area and the frame; the logo and the labels report
    // through their Click handlers instead.
    imgLogo->Click = [this] { CloseSplash(); };
    for (Label* l : {lblCompanyProduct, lblProductName, lblPlatform, lblVersion, lblWarning})
        l->Click = [this] { CloseSplash(); };
}

void frmSplash::Form_Load() {
    lblCompanyProduct->setCaption(AppCompanyName);
    lblCompanyProduct->setAutoSize(true);
    lblProductName->setCaption(AppTitle());
    lblProductName->setAutoSize(true);
    lblPlatform->setCaption(QStringLiteral("Windows 95 and 98"));
    RightAlignedAuto(lblPlatform);
    lblVersion->setCaption(AppVersionText());
    RightAlignedAuto(lblVersion);
    lblWarning->setCaption(
        QStringLiteral("                        Warning...         NOT FOR LIFE SUPPORT SYSTEMS"));
    imgLogo->setPicture(LoadLogoPicture());
    FormPositionRestore(*this);
}

void frmSplash::Form_Unload(bool&) {
    if (savePosition_) FormPositionSave(*this);
}

void frmSplash::UnloadWithoutSavingPosition() {
    // Cleared before Unload, because Form_Unload reads it to decide whether to save.
    savePosition_ = false;
    Unload();
}

void frmSplash::CloseSplash() {
    Unload();
}

bool frmSplash::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            CloseSplash();
            // Consumed, so the release goes no further into a window that is being unloaded.
            return true;
        }
    }
    return Form::eventFilter(o, e);
}

void frmSplash::keyPressEvent(QKeyEvent* e) {
    // A key that produces a character; Shift, arrows and function keys produce none.
    if (!e->text().isEmpty()) {
        // Enter and Escape also carry text in Qt, as control characters, so they close the splash
        // too.
        CloseSplash();
        return;
    }
    Form::keyPressEvent(e);
}

} // namespace vx
