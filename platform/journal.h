// SPDX-License-Identifier: MIT
// The journal: one line on stderr for each thing an unattended run must leave a trace of (start,
// crash restart, write failures with the system's reason, refused port access, signals, exit).
// Under a desktop session or systemd, stderr ends up in the user's journal. Message boxes keep
// their own texts; the reasons behind them go here.
#pragma once

#include <QString>

namespace vx {

// Writes "vorlix: <line>" to stderr in one write, so lines of two copies never interleave.
void Journal(const QString& line);

} // namespace vx
