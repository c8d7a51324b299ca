// SPDX-License-Identifier: MIT
// A short list of recently used file paths, newest first, kept in the per-user program settings
// (section "colMRUFiles", values "1", "2", ...) and shown in a window's mnuMRUFiles menu items
// (item 0 a separator, items 1 and up one path each). Paths that differ only in case are one
// entry.
#pragma once

#include "platform/controls.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

namespace vx {

class clsMRUmostRecentlyUsedFiles {
public:
    void Add(const QString& file);
    void Clear();
    std::int32_t count() const;
    // Position i from 1; the empty text when there is none.
    QString ITem(std::int16_t i) const;
    // AppName empty: the program's title ("Vorlix").
    void Load(const QString& AppName = QString());
    std::int16_t Number() const { return Number_; }
    void setNumber(std::int16_t n) { Number_ = n; }
    void Remove(const QString& file);
    void Save(const QString& AppName = QString());
    // Brings the menu items in line with the list; a null or missing item ends the walk.
    void Update(std::span<MenuItem* const> mnuMRUFiles) const;

private:
    std::vector<QString> entries_; // newest first
    std::int16_t Number_ = 5;
};

} // namespace vx
