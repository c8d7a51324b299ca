// SPDX-License-Identifier: MIT
#include "frmConfigColors.h"

namespace vx {

frmConfigColors::frmConfigColors() : frmConfigEditorBase(QStringLiteral("frmConfigColors"), 7875, 2745) {
    // Six columns: the name background, the ON / OFF pairs of Relay, Time, Manual and Input (the
    // group buttons share these four), and the total-time background.
    const auto col = [](int c) { return 150.0 + 1290.0 * c; };
    constexpr double onRow = 1035, offRow = 1395, midRow = 1215;
    const std::array<QPointF, 10> status = {
        QPointF(col(0), midRow), QPointF(col(1), onRow), QPointF(col(1), offRow), QPointF(col(2), onRow),
        QPointF(col(2), offRow), QPointF(col(3), onRow), QPointF(col(3), offRow), QPointF(col(4), onRow),
        QPointF(col(4), offRow), QPointF(col(5), midRow)};
    std::array<QPointF, 8> group;
    for (int i = 0; i < 8; ++i)
        group[i] = QPointF(col(1 + i % 4), i < 4 ? 120 : 495);
    BuildColorButtons(status, group);
    BuildCommandButtons(QStringLiteral("Cancel"), {1850, 2130}, {3320, 2130}, {4790, 2130}, 1230, 465);
    // Without check boxes nothing would enable Cancel while the window loads: it starts enabled.
    cmdCancel->setEnabled(true);

    std::vector<QWidget*> order = {cmdSave, cmdExit, cmdCancel};
    for (int k : {3, 4, 5, 6, 7, 8, 9, 0, 1, 2})
        order.push_back(cmdSetColorIndicator[k]);
    for (auto* g : cmdSetColorGroupBkgrnd)
        order.push_back(g);
    SetTabOrder(order);
}

} // namespace vx
