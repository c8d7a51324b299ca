// SPDX-License-Identifier: MIT
// The splash window: the logo, the company and product names, the platform, the version and
// the warning. A click anywhere on it or a typed character closes it.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

namespace vx {

class frmSplash : public Form {
    Q_OBJECT
public:
    frmSplash();

    Frame* Frame1;
    Image* imgLogo;
    Label* lblCompanyProduct;
    Label* lblProductName;
    Label* lblPlatform;
    Label* lblVersion;
    Label* lblWarning;

    // Closes the window without storing its position (a start the user cancelled before anything
    // was configured writes nothing).
    void UnloadWithoutSavingPosition();

protected:
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void CloseSplash();
    bool savePosition_ = true;
};

} // namespace vx
