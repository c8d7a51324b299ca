// SPDX-License-Identifier: MIT
#include "clsWin32Version.h"

#include "platform/msgbox.h"
#include "platform/vberror.h"

namespace vx {

// Asks the system for its platform id and turns it into a short text; an exception ends here in a
// message box, and the caller gets the empty text.
QString clsWin32Version::getVersion32() {
    try {
        // GetVersionExA reads this size to learn which structure it is given, so it is set before
        // the call.
        OSInfo_.dwOSVersionInfoSize = sizeof(sys::OSVERSIONINFO);
        sys::GetVersionExA(&OSInfo_);
        switch (OSInfo_.dwPlatformId) {
        case sys::VER_PLATFORM_WIN32_WINDOWS:
            return QStringLiteral("95");
        case sys::VER_PLATFORM_WIN32_NT:
            return QStringLiteral("NT");
        default:
            return QStringLiteral("Unknown");
        }
    } catch (...) {
        const ErrInfo e = ErrInfoOf(std::current_exception());
        MsgBox(e.Description + vbCrLf + QString::number(e.Number) + vbCrLf, vbOKOnly, e.Source);
        return QString();
    }
}

} // namespace vx
