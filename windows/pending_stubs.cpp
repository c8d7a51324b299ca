// Placeholders until the configuration windows land.
#include "modShowSubForms.h"
namespace vx {
void ShowFrmConfiguration() {}
void ShowFrmConfigBoards() {}
void ShowFrmConfigColors() {}
} // namespace vx
