// The program's icons and pictures, by resource id.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vx {

// A null icon / picture for an id the program does not have, so callers can ignore the failure.
QIcon LoadResIcon(int id);
QPixmap LoadResPicture(int id);

} // namespace vx
