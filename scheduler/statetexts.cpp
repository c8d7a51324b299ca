#include "scheduler/statetexts.h"

#include <QStringList>

namespace vx {

QString StateText(std::uint8_t byte) {
    QStringList items;
    for (int r = 0; r < RelaysPerBoard; ++r)
        items << ((byte & (1u << r)) ? QString::number(r + 1) : QStringLiteral("-"));
    return items.join(QLatin1Char(' '));
}

StateTexts StatesToText(const BoardBytes& bytes) {
    StateTexts texts;
    for (std::size_t b = 0; b < bytes.size(); ++b)
        texts[b] = StateText(bytes[b]);
    return texts;
}

} // namespace vx
