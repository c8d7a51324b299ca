#include "modShowSubForms.h"

#include "frmAbout.h"
#include "frmHelpGeneral.h"
#include "frmLogFilePath.h"
#include "frmSplash.h"

#include <QPointer>

namespace vx {

namespace {

// A new instance, shown modally without an owner, released when it has closed.
template <class F> void ShowModalFresh() {
    QPointer<F> form(new F);
    form->Show(vbModal);
    if (form && form->IsLoaded()) form->Unload();
}

} // namespace

void ShowFrmHelpGeneral() {
    ShowModalFresh<frmHelpGeneral>();
}

void ShowFrmHelpConfiguration() {
    ShowModalFresh<frmHelpConfiguration>();
}

void ShowFrmLogFilePath() {
    ShowModalFresh<frmLogFilePath>();
}

void ShowFrmSplash() {
    ShowModalFresh<frmSplash>();
}

void ShowFrmAbout() {
    ShowModalFresh<frmAbout>();
}

} // namespace vx
