// SPDX-License-Identifier: MIT
// Window placement: a window's position (and, when it is sizable, its size) is stored in
// HKEY_LOCAL_MACHINE "SOFTWARE\Vorlix\Startup" as "Left,Top,Width,Height" in twips under the
// window's Name when it unloads, and applied when it loads, or a per-window default.
#pragma once

#include "platform/forms.h"

#include <QString>
#include <cstdint>

namespace vx {

void FormPositionSave(Form& form);
void FormPositionRestore(Form& form);

// The program's key and the default position of each of its windows.
class clsFormCoOrdsRelay {
public:
    QString GetFormPriorPosition(Form& infrm);
    QString SetFormCurrPosition(Form& infrm);
};

// Reads or writes one window's value under any key.
class clsFormCoOrdsGeneral {
public:
    QString FormCoOrdsGeneral(Form& frmWork, QString strMode, std::uint32_t lngKey, QString strApp,
                              QString strSection, QString strDefault);
};

// A number as the system writes a single-precision value into text ("1200", "4567.5").
QString SingleText(double v);

} // namespace vx
