// SPDX-License-Identifier: MIT
// The configuration editor in one window: boards, relay names, log folder, overlap warning and
// colours ("Configure", client area 8115 x 7590 twips).
#pragma once

#include "frmConfigEditorBase.h"

namespace vx {

class frmConfiguration : public frmConfigEditorBase {
    Q_OBJECT
public:
    frmConfiguration();
};

} // namespace vx
