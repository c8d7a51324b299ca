// SPDX-License-Identifier: MIT
#include "frmConfiguration.h"

namespace vx {

// Puts both halves of the editor into one window and then fixes its tab chain. The inherited
// builders fill the control arrays, so all of them must run before the order list is gathered,
// because the list copies the pointers as they stand at that moment.
frmConfiguration::frmConfiguration() : frmConfigEditorBase(QStringLiteral("frmConfiguration"), 8115, 7590) {
    BuildBackgroundLabel();
    BuildBoardControls(5265);
    BuildCommandButtons(QStringLiteral("Cancel Changes"), {6825, 360}, {6825, 870}, {6825, 1380}, 1230, 465);

    // Two rows of status buttons along the bottom, each OFF button under its ON button.
    const auto col = [](int c) { return 120.0 + 1320.0 * c; };
    constexpr double row1 = 6600, row2 = 6975;
    // Indices 1 to 8 form pairs that share a column: index 3 lies at (2760, 6600) and index 4 at
    // (2760, 6975). Indices 0 and 9 stand alone.
    const std::array<QPointF, 10> status = {
        QPointF(col(0), row1), QPointF(col(1), row1), QPointF(col(1), row2), QPointF(col(2), row1),
        QPointF(col(2), row2), QPointF(col(3), row1), QPointF(col(3), row2), QPointF(col(4), row1),
        QPointF(col(4), row2), QPointF(col(5), row1)};
    std::array<QPointF, 8> group;
    for (int i = 0; i < 8; ++i)
        group[i] = QPointF(6870, 1935 + 375.0 * i);
    BuildColorButtons(status, group);

    std::vector<QWidget*> order;
    const auto board = [&](int b) {
        order.insert(order.end(), {cmbChipSetType[b], cmbBaseAddress[b], cmbInputAddress[b],
                                   cmbCntlAddress[b], cmbPortConfigValue[b]});
        // Relay names lie in one flat array, eight to a board, so board 2 owns 16 to 23.
        for (int r = 0; r < 8; ++r)
            order.push_back(txtRelayName[b * 8 + r]);
        order.insert(order.end(), {chkLogBoard[b], chkResetOnExit[b]});
    };
    // The log folder box comes between the first board and the other three in the tab chain.
    board(0);
    order.push_back(txtLogFilePath);
    for (int b = 1; b < 4; ++b)
        board(b);
    order.insert(order.end(), {cmdSave, cmdCancel, cmdExit});
    for (auto* g : cmdSetColorGroupBkgrnd)
        order.push_back(g);
    for (auto* s : cmdSetColorIndicator)
        order.push_back(s);
    order.insert(order.end(), {cmdLogFilePathBrowse, chkWarnOverlapTime});
    SetTabOrder(order);
}

} // namespace vx
