// SPDX-License-Identifier: MIT
#include "scheduler/statetexts.h"

#include <QStringList>

namespace vx {

namespace {

QString BuildStateText(std::uint8_t byte) {
    QStringList items;
    for (int r = 0; r < RelaysPerBoard; ++r)
        items << ((byte & (1u << r)) ? QString::number(r + 1) : QStringLiteral("-"));
    return items.join(QLatin1Char(' '));
}

} // namespace

// Every tick turns its register bytes into texts: the 256 texts are made once and then shared.
const QString& StateText(std::uint8_t byte) {
    static const std::array<QString, 256> texts = [] {
        std::array<QString, 256> t;
        for (int b = 0; b < 256; ++b)
            t[static_cast<std::size_t>(b)] = BuildStateText(static_cast<std::uint8_t>(b));
        return t;
    }();
    return texts[byte];
}

StateTexts StatesToText(const BoardBytes& bytes) {
    StateTexts texts;
    for (std::size_t b = 0; b < bytes.size(); ++b)
        texts[b] = StateText(bytes[b]);
    return texts;
}

} // namespace vx
