// SPDX-License-Identifier: MIT
// What the program learns in a run and keeps for the rest of it: the parsed hives and the damage
// already told, an open registry batch, the boxes kept for later, the daily log's short date and
// last failure, granted ports, window frames, and the stand-ins installed for the machine's
// answers. Each file keeps its own pieces together and registers them here once, beside them,
// with how they are forgotten; Forget then forgets the whole run in one call, so that what
// follows meets the machine as a new start of the program does. The program never calls it:
// tests do, between scenarios (the test guard does it around every test).
#pragma once

#include <QStringList>
#include <functional>

namespace vx::run {

// Registers one file's run memory for as long as the program runs (a file-level constant).
class Piece {
public:
    Piece(const char* name, std::function<void()> forget);
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;
};

// Forgets everything every piece remembers, the latest registered first.
void Forget();
// The names of the registered pieces, in the order they registered.
QStringList Pieces();

} // namespace vx::run
