// SPDX-License-Identifier: MIT
// Enter presses a window's default button and Esc its cancel button, as the forms toolkit does
// for every window (Qt does it for dialogs only).
#pragma once

#include "platform/controls.h"

#include <QKeyEvent>

namespace vx {

// True when the key pressed one of the buttons.
inline bool PressDefaultOrCancel(QKeyEvent* e, CommandButton* defaultButton, CommandButton* cancelButton) {
    const int k = e->key();
    CommandButton* b = nullptr;
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) b = defaultButton;
    if (k == Qt::Key_Escape) b = cancelButton;
    if (!b || !b->isEnabled()) return false;
    b->click();
    return true;
}

} // namespace vx
