// Stand-ins for the log windows' show procedures until their own implementations are merged;
// this file goes away with that merge.
#include "windows/modShowSubForms.h"

namespace vx {

void ShowFrmLogFileViewer() {}
void ShowFrmLogFileDelete() {}

} // namespace vx
