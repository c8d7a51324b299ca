// SPDX-License-Identifier: MIT
// The program's icons and pictures, drawn at run time so that they stay sharp at every size.
//
//   101  the program             110  STOP (red octagon)
//   121..128  default relay icons: lamp, sprinkler, fan, pump, plant, heater, valve, bell
//   200  About                   205  configuration           210  configuration help
//   215  general help            225  log deletion            230  log folder
//   235  log viewer              255  clock window
//
// An unknown id gives a null icon or picture, which a window simply does not set.
#pragma once

#include "resources/resids.h"

#include <QIcon>
#include <QPixmap>

namespace vx {

// The icon of an id, with pixmaps for 16, 24, 32 and 48 pixels; null for an unknown id.
QIcon LoadResIcon(int id);
// The icon of an id as a 32 x 32 picture (the size of the relay images); null for an unknown id.
QPixmap LoadResPicture(int id);
// The same picture at another size (square).
QPixmap LoadResPicture(int id, int size);
// True when the id names an icon.
bool HasResIcon(int id);

// The splash window's logo, drawn for a box of 1635 x 2385 twips (taller than wide).
QPixmap LoadLogoPicture();

} // namespace vx
