// SPDX-License-Identifier: MIT
#include "clsMRUmostRecentlyUsedFiles.h"

#include "platform/msgbox.h"
#include "platform/settings.h"

#include <algorithm>

namespace vx {

namespace {

// Keeps the recent paths in memory, newest first, and copies them whole to and from one settings
// section. Load fills the list, Add and Remove change it, and Save and Update carry it to the
// settings and the menu. A change reaches neither by itself, so the caller has to ask for both.
// KeyOf decides throughout whether two paths are the same entry.
const QString kSection = QStringLiteral("colMRUFiles");

QString KeyOf(const QString& path) {
    return path.toUpper();
}

QString AppNameOr(const QString& AppName) {
    return AppName.isEmpty() ? AppTitle() : AppName;
}

} // namespace

void clsMRUmostRecentlyUsedFiles::Add(const QString& file) {
    if (entries_.empty()) {
        entries_.push_back(file);
        return;
    }
    // Taking out the old entry first moves a known path to the front instead of doubling it. With
    // Number_ 5 and five entries, a known path ends at five again, while a new one makes six and
    // the last drops off.
    Remove(file);
    entries_.insert(entries_.begin(), file);
    if (static_cast<std::int32_t>(entries_.size()) > Number_) entries_.pop_back();
}

void clsMRUmostRecentlyUsedFiles::Clear() {
    entries_.clear();
}

std::int32_t clsMRUmostRecentlyUsedFiles::count() const {
    return static_cast<std::int32_t>(entries_.size());
}

QString clsMRUmostRecentlyUsedFiles::ITem(std::int16_t i) const {
    if (i < 1 || i > count()) return QString();
    return entries_[static_cast<std::size_t>(i - 1)];
}

void clsMRUmostRecentlyUsedFiles::Load(const QString& AppName) {
    const auto stored = GetAllSettings(AppNameOr(AppName), kSection);
    // When nothing is stored, the present list stays as it is.
    if (stored.empty()) return;
    entries_.clear();
    for (const auto& [name, path] : stored) {
        // A hand-edited section may name one file twice; the list keeps each key once.
        const QString key = KeyOf(path);
        if (std::none_of(entries_.begin(), entries_.end(), [&](const QString& e) { return KeyOf(e) == key; }))
            entries_.push_back(path);
    }
}

void clsMRUmostRecentlyUsedFiles::Remove(const QString& file) {
    const QString key = KeyOf(file);
    std::erase_if(entries_, [&](const QString& e) { return KeyOf(e) == key; });
}

void clsMRUmostRecentlyUsedFiles::Save(const QString& AppName) {
    const QString app = AppNameOr(AppName);
    // The old section goes first, because a shorter list would otherwise leave its higher numbers
    // behind for the next Load.
    DeleteSetting(app, kSection);
    for (std::int32_t i = 1; i <= count(); ++i)
        SaveSetting(app, kSection, QString::number(i), entries_[static_cast<std::size_t>(i - 1)]);
}

void clsMRUmostRecentlyUsedFiles::Update(std::span<MenuItem* const> mnuMRUFiles) const {
    const auto item = [&](std::size_t i) -> MenuItem* {
        return i < mnuMRUFiles.size() ? mnuMRUFiles[i] : nullptr;
    };
    for (std::size_t i = 1; Number_ > 0 && i <= static_cast<std::size_t>(Number_); ++i) {
        MenuItem* m = item(i);
        if (!m) break;
        m->setVisible(false);
    }
    // With no paths the separator, item 0, is hidden as well.
    if (entries_.empty()) {
        for (std::size_t i = 0; item(i); ++i)
            item(i)->setVisible(false);
        return;
    }
    if (item(0)) item(0)->setVisible(true);
    std::size_t i = 1;
    for (; i <= entries_.size() && item(i); ++i) {
        item(i)->setCaption(entries_[i - 1]);
        item(i)->setVisible(true);
    }
    // Spare items after the last path may still hold earlier captions, so they are hidden.
    for (; item(i); ++i)
        item(i)->setVisible(false);
}

} // namespace vx
