// SPDX-License-Identifier: MIT
#include "fonts.h"

#include <QFont>

namespace vx {

const std::vector<std::pair<QString, QStringList>>& FontSubstitutes() {
    static const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")};
    static const QStringList serif = {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};
    static const QStringList mono = {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")};
    static const std::vector<std::pair<QString, QStringList>> table = {
        {QStringLiteral("Arial"), sans},
        // The dialog font of the Windows platform: at the sizes the windows use it is as wide
        // as Arial.
        {QStringLiteral("MS Sans Serif"), sans},
        {QStringLiteral("Microsoft Sans Serif"), sans},
        {QStringLiteral("Arial Narrow"), {QStringLiteral("Liberation Sans Narrow")}},
        {QStringLiteral("Times New Roman"), serif},
        {QStringLiteral("MS Serif"), serif},
        {QStringLiteral("Courier New"), mono},
        {QStringLiteral("Courier"), mono},
    };
    return table;
}

QFont WindowsFont(const QString& family, double points) {
    QFont f(family);
    const bool dialogFont = family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0;
    f.setPointSizeF(dialogFont ? points * 15.0 / 16.0 : points);
    return f;
}

void InstallFontSubstitutes() {
    for (const auto& [name, faces] : FontSubstitutes()) {
        // Replaces what an earlier call installed, so the list never grows.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, faces);
    }
}

} // namespace vx
