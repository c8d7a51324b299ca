// SPDX-License-Identifier: MIT
// Register bytes as state texts: eight items joined by single blanks, item r the digit r + 1
// when bit r is set, else "-" (137 gives "1 - - 4 - - - 8").
#pragma once

#include "scheduler/switching.h"

#include <QString>
#include <array>

namespace vx {

using StateTexts = std::array<QString, HighestBoardIndex + 1>;

const QString& StateText(std::uint8_t byte);
StateTexts StatesToText(const BoardBytes& bytes);

} // namespace vx
