// SPDX-License-Identifier: MIT
#include "frmTime.h"

#include "app/formpositions.h"
#include "resources/icons.h"

#include <QPointer>

namespace vx {

namespace {

// Keeps one shared clock window behind a guarded pointer: the constructor registers it, Get reuses
// it or builds and loads a new one, and UnloadInstance drops it. The pointer turns null by itself
// when the window is deleted. The window's position is restored on load and saved on unload.
QPointer<frmTime> theClock;

} // namespace

frmTime::frmTime(QWidget* owner) : Form(QStringLiteral("frmTime"), owner) {
    theClock = this;
    setWindowTitle(QStringLiteral("Time"));
    lblTime = new Label(client(), QStringLiteral("Time"));
    lblTime->setName(QStringLiteral("lblTime"));
    lblTime->setFont(QStringLiteral("MS Sans Serif"), 18, true);
    lblTime->Move(0, 0, 0, 0);
    lblTime->setAutoSize(true);
    // Form_Resize uses lblTime, so the label is created before the size is set.
    setClientSizeTwips(3045, 1050);
}

frmTime::~frmTime() = default;

frmTime* frmTime::Instance() {
    // A window that is unloaded but not yet deleted counts as absent, so Get builds a new one.
    return theClock && theClock->IsLoaded() ? theClock.data() : nullptr;
}

frmTime& frmTime::Get(QWidget* owner) {
    if (frmTime* f = Instance()) return *f;
    auto* f = new frmTime(owner);
    f->LoadForm();
    return *f;
}

void frmTime::UnloadInstance() {
    if (frmTime* f = Instance()) f->Unload(vbFormCode);
    theClock = nullptr;
}

void frmTime::Form_Load() {
    const QIcon icon = LoadResIcon(resid::IconTime);
    if (!icon.isNull()) setWindowIcon(icon);
    FormPositionRestore(*this);
}

void frmTime::Form_Resize() {
    // The label fills the window until the next time text sizes it to that text again.
    lblTime->Move(lblTime->Left(), lblTime->Top(), ScaleWidth(), ScaleHeight());
    update();
}

void frmTime::Form_Unload(bool& /*cancel*/) {
    FormPositionSave(*this);
}

} // namespace vx
