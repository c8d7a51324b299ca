// SPDX-License-Identifier: MIT
// Custom data items of the program's resources (the documents), each found by a numeric id and a
// type name, as a resource file holds them. Type names are matched without regard to case.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx {

// The item's bytes, unchanged; false (and data untouched) when there is no such item.
bool LoadResData(int id, const QString& typeName, QByteArray* data);

} // namespace vx
