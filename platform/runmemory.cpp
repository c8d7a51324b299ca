// SPDX-License-Identifier: MIT
#include "runmemory.h"

#include <vector>

namespace vx::run {

namespace {

struct Registered {
    const char* name;
    std::function<void()> forget;
};

// Made on first use: pieces register while the program's file-level objects are made, in an
// order nobody controls.
std::vector<Registered>& pieces() {
    static std::vector<Registered> all;
    return all;
}

} // namespace

Piece::Piece(const char* name, std::function<void()> forget) {
    pieces().push_back(Registered{name, std::move(forget)});
}

void Forget() {
    const std::vector<Registered>& all = pieces();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        it->forget();
}

QStringList Pieces() {
    QStringList names;
    for (const Registered& r : pieces())
        names << QString::fromLatin1(r.name);
    return names;
}

} // namespace vx::run
