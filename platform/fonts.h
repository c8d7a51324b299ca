// SPDX-License-Identifier: MIT
// The windows are laid out in twips for the Windows platform's fonts (Arial, MS Sans Serif,
// Times New Roman, Courier New). Linux has metric-compatible faces of the same widths (the
// Liberation fonts); this maps every font name the windows use to them, so a caption that fits
// on Windows fits here.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace vx {

// The Windows font names and the faces that stand in for them, best first.
const std::vector<std::pair<QString, QStringList>>& FontSubstitutes();

// A font of a Windows font name at a size the windows were laid out for. The dialog font MS Sans
// Serif runs narrower than Arial, whose widths its stand-in has: it is made a sixteenth smaller,
// which gives it the widths of the Windows font.
QFont WindowsFont(const QString& family, double points);

// Installs the substitutions for the whole program; call once, after the application object
// exists and before the first window is made. Calling it again changes nothing.
void InstallFontSubstitutes();

} // namespace vx
