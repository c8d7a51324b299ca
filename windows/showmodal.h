// SPDX-License-Identifier: MIT
// The pattern of every show procedure: a new instance of the window, shown modally without an
// owner, and released when the modal show has returned.
#pragma once

#include "platform/forms.h"

#include <QPointer>

namespace vx {

template <class Window> void ShowModalFresh() {
    QPointer<Window> form(new Window);
    form->Show(vbModal);
    if (!form) return;
    // A window that was only hidden is unloaded too: nothing could reach it again, and a loaded
    // window keeps the program running. One that refuses to unload stays.
    if (form->IsLoaded() && !form->Unload()) return;
    delete form.data();
}

} // namespace vx
