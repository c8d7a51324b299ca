// SPDX-License-Identifier: MIT
// The scripting runtime's file-system object, as far as the program uses it: a text file opened
// for reading (never created when missing), read whole in the system's code page and closed.
#pragma once

#include <QString>

namespace vx::scripting {

// The whole text of the file (a Windows path). Raises error 53 "File not found" when it is
// missing or a folder, 70 "Permission denied" when it cannot be opened and 57 "Device I/O error"
// when reading fails. An empty file reads as the empty text.
QString OpenTextFileReadAll(const QString& windowsPath);

} // namespace vx::scripting
