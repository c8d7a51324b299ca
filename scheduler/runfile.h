// SPDX-License-Identifier: MIT
// Run files (schedules the user saves and opens) and the restart file, a run file rewritten
// after every committed change and read at start-up to resume after a crash.
#pragma once

#include "scheduler/relaydata.h"

#include <QString>
#include <cstdint>

namespace vx {

inline const QString RestartFileFolder = QStringLiteral("c:\\");
inline const QString RestartFileName = QStringLiteral("VXRestart.run");

// A run file of this build has 170 short lines (a few kilobytes); nothing larger is read.
constexpr qint64 RunFileMaxBytes = 1 << 20;

// Result codes of RunFileRead.
enum RunFileResult : std::int16_t {
    RunFileOk = 0,
    RunFileOpenError = 1,
    RunFileReadError = 2,
    RunFileTimeArrayError = 3,
    RunFileVersionError = 4,
    RunFileVersionNotExist = 5,
};

bool RunFileWrite(RelayData& d, const QString& folder, const QString& name);
std::int16_t RunFileRead(RelayData& d, const QString& folder, const QString& name, bool showOpenError);
// The restart file's writer, reader and deletion; each does nothing in a copy that does not own
// the file (RestartFileOwned).
void RestartFileWrite(RelayData& d);
bool RestartFileLoad(RelayData& d);
void RestartFileDelete(RelayData& d);
void FileDeleteIfExists(const QString& folder, const QString& name);

// The boxes of the run-file reader and of the restart file; errorText is the description of the
// error that stopped the read. Each returns the code of the pressed button.
int MsgOpenRunFileError(RelayData& d, const QString& errorText);
int MsgReadRunFileError(RelayData& d, const QString& errorText);
int MsgLoadTimeArrayError(RelayData& d, const QString& errorText);
int MsgFileLoadVersionError(RelayData& d);
int MsgFileVersionNotExist(RelayData& d);
int MsgRestartFileFailed(RelayData& d);

} // namespace vx
