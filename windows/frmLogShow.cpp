// The show procedures of the two log windows.
#include "frmLogFileDelete.h"
#include "frmLogFileViewer.h"
#include "modShowSubForms.h"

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

void ShowFrmLogFileDelete() {
    ShowModalFresh<frmLogFileDelete>();
}

void ShowFrmLogFileViewer() {
    ShowModalFresh<frmLogFileViewer>();
}

} // namespace vx
