// The show procedures of the three configuration windows: a new instance each time, shown
// modally without an owner and released when it has closed.
#include "frmConfigBoards.h"
#include "frmConfigColors.h"
#include "frmConfiguration.h"
#include "modShowSubForms.h"

#include <QPointer>

namespace vx {

namespace {

template <typename Window> void ShowFresh() {
    QPointer<Window> f = new Window();
    f->Show(vbModal);
    // A window still loaded after its modal show was only hidden and stays; an unloaded one is
    // released now rather than whenever the event loop next runs.
    if (f && !f->IsLoaded()) delete f.data();
}

} // namespace

void ShowFrmConfiguration() {
    ShowFresh<frmConfiguration>();
}
void ShowFrmConfigBoards() {
    ShowFresh<frmConfigBoards>();
}
void ShowFrmConfigColors() {
    ShowFresh<frmConfigColors>();
}

} // namespace vx
