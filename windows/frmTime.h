// SPDX-License-Identifier: MIT
// The clock window: one instance for the whole program, a large label that the main window's
// tick writes the time into.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

namespace vx {

class frmTime : public Form {
    Q_OBJECT
public:
    explicit frmTime(QWidget* owner = nullptr);
    ~frmTime() override;

    // The loaded instance, or null.
    static frmTime* Instance();
    // The instance, created and loaded (not shown) when there is none.
    static frmTime& Get(QWidget* owner = nullptr);
    // Unloads the instance; nothing happens when none is loaded.
    static void UnloadInstance();

    Label* lblTime = nullptr;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(bool& cancel) override;
};

} // namespace vx
