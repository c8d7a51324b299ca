// SPDX-License-Identifier: MIT
// The shell's file operation, as far as the program uses it: deleting files, to the desktop's
// trash when undo is allowed. The shell asks before it deletes and reports its own errors, both
// through message boxes, unless the flags say otherwise.
//
// Every name in the list stands for exactly one file: wildcards are refused, not expanded, and
// folders are not deleted, so nothing but the named files can ever go.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace vx {

constexpr int FO_DELETE = 3;
constexpr int FOF_SILENT = 0x4;
constexpr int FOF_NOCONFIRMATION = 0x10;
constexpr int FOF_ALLOWUNDO = 0x40;
constexpr int FOF_NOERRORUI = 0x400;

// Results other than 0.
constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::int32_t ERROR_CANCELLED = 1223;

struct SHFILEOPSTRUCT {
    QWidget* hwnd = nullptr;
    int wFunc = 0;
    // Windows paths, each ended by a NUL, the list ended by a second NUL.
    QString pFrom;
    QString pTo;
    int fFlags = 0;
    bool fAnyOperationsAborted = false;
};

// 0 when every file went; otherwise the first failure's code (ERROR_CANCELLED when the user said
// No, which also sets fAnyOperationsAborted). The files before a failure stay deleted.
std::int32_t SHFileOperationA(SHFILEOPSTRUCT& op);

// Moves one host file into the desktop's trash (the freedesktop.org trash of the data home).
// False, the file where it was and a reason when it could not be moved there; trashedPath gets
// where it went.
bool MoveFileToTrash(const QString& hostPath, QString* trashedPath, QString* error);

} // namespace vx
