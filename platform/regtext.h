// SPDX-License-Identifier: MIT
// The hive in memory and its REGEDIT4 text: keys in file order, each with its values in stored
// order, found through indexes (names compared without regard to case).
//
// Reading keeps what it can: a line that does not parse is skipped (and, after a key line that
// does not parse, the values under it), the rest is used, as the registry editor of the Windows
// platform does on import. The damage is reported to the caller: the first bad line and how
// many lines were skipped. Files in UTF-8, in the ANSI code page and in UTF-16LE with a byte
// order mark are read, with either "REGEDIT4" or "Windows Registry Editor Version 5.00" as
// their first line; what is written is always REGEDIT4 text in UTF-8. A line holding half of a
// UTF-16 surrogate pair is damage too: it has no UTF-8 form and would read back as another name.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace vx::reg::text {

struct Value {
    QString name;
    std::uint32_t type = 1; // REG_SZ
    QByteArray data;
};

struct Key {
    QString path; // root name and path, as written between [ and ]
    std::vector<Value> values;

    Value* find(const QString& name);
    const Value* find(const QString& name) const;
    // Replaces the value of that name or adds it at the end. Returns whether anything changed.
    bool set(const QString& name, std::uint32_t type, const QByteArray& data);
    bool remove(const QString& name);

private:
    friend class Hive;
    void reindex();
    QHash<QString, int> index_; // folded name -> position in values
};

class Hive {
public:
    const std::vector<Key>& keys() const { return keys_; }

    Key* find(const QString& full);
    const Key* find(const QString& full) const;
    // A key exists when it has a section, or a section lies below it (a hand-written file may
    // leave out the parents).
    bool exists(const QString& full) const;
    // The same by the folded, normalised path that foldedPath gives, so that a caller that looks
    // the same key up again and again folds its path once.
    Key* findFolded(const QString& folded);
    const Key* findFolded(const QString& folded) const;
    bool existsFolded(const QString& folded) const;
    static QString foldedPath(const QString& full);
    // The key with every missing level below the root (the first level gets no section).
    Key& create(const QString& full);
    // Deletes the key and everything below it.
    void removeTree(const QString& full);
    // A section at the end of the file (or the one already there under that name).
    Key& section(const QString& path);

private:
    void reindex();
    void addAncestors(const QString& folded);
    std::vector<Key> keys_;
    QHash<QString, int> index_; // folded normalised path -> position in keys_
    QSet<QString> ancestors_;   // folded paths of every level above a section
};

// "\SOFTWARE\\Vorlix\" -> "SOFTWARE\Vorlix".
QString Normalise(const QString& path);

struct Damage {
    int firstBadLine = 0; // 1-based; 0 when the whole text was read
    QString reason;       // what is wrong with that line
    int skippedLines = 0; // lines not used, the first bad one included
    bool damaged() const { return firstBadLine > 0; }
};

// Reads the text into an empty hive.
Damage Parse(const QByteArray& bytes, Hive& hive);
QByteArray Serialise(const Hive& hive);

} // namespace vx::reg::text
