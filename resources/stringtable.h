// SPDX-License-Identifier: MIT
// The program's string table: tool tips, list items, default settings and colours, captions.
#pragma once

#include "resources/resids.h"

#include <QString>

namespace vx {

// The entry of an id, or the empty text when the table has none.
QString LoadResString(int id);

} // namespace vx
