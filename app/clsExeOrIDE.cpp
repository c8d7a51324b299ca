// SPDX-License-Identifier: MIT
#include "clsExeOrIDE.h"

#include "platform/system.h"

namespace vx {

bool clsExeOrIDE::RunningInIDE(std::intptr_t /*hInstance*/) {
    // The system hands back at most 255 characters of the module's file name.
    const QString name = sys::ModuleFileName().left(255);
    // A name shorter than seven characters is compared whole, and so never matches.
    const QString tail = (name.size() >= 7 ? name.right(7) : name).toUpper();
    return tail == DevBuildNameDebug || tail == DevBuildNameDebugAlt;
}

bool clsExeOrIDE::RunningInEXE(std::intptr_t hInstance) {
    return !RunningInIDE(hInstance);
}

} // namespace vx
