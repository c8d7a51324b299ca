// Stand-ins for the log windows' show procedures and the run-on-boot class until their own
// implementations are merged; this file goes away with that merge.
#include "app/clsRunOnBootOnceAlways.h"
#include "windows/modShowSubForms.h"

namespace vx {

void ShowFrmLogFileViewer() {}
void ShowFrmLogFileDelete() {}

std::int16_t clsRunOnBootOnceAlways::SetRunMeAlways(const QString&) {
    return 0;
}
std::int16_t clsRunOnBootOnceAlways::SetRunMeOnce(const QString&) {
    return 0;
}
std::int16_t clsRunOnBootOnceAlways::SetRunMeNever() {
    return 0;
}

} // namespace vx
