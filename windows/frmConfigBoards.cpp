// SPDX-License-Identifier: MIT
#include "frmConfigBoards.h"

namespace vx {

// Builds the board controls and command buttons through the base class, then hands it a tab order
// in which a board's eight relay names come before its port boxes and card type.
frmConfigBoards::frmConfigBoards() : frmConfigEditorBase(QStringLiteral("frmConfigBoards"), 8115, 6525) {
    BuildBoardControls(5220);
    BuildCommandButtons(QStringLiteral("Cancel"), {6825, 360}, {6825, 870}, {6825, 1380}, 1230, 465);

    std::vector<QWidget*> order;
    const auto board = [&](int b) {
        for (int r = 0; r < 8; ++r)
            order.push_back(txtRelayName[b * 8 + r]);
        // The command buttons follow board 1's names, so Tab reaches them before the other three
        // boards.
        if (b == 0) order.insert(order.end(), {cmdSave, cmdExit, cmdCancel});
        order.insert(order.end(), {cmbBaseAddress[b], cmbInputAddress[b], cmbCntlAddress[b],
                                   cmbPortConfigValue[b], cmbChipSetType[b]});
    };
    for (int b = 0; b < 4; ++b)
        board(b);
    for (auto* c : chkResetOnExit)
        order.push_back(c);
    for (auto* c : chkLogBoard)
        order.push_back(c);
    order.insert(order.end(), {cmdLogFilePathBrowse, txtLogFilePath, chkWarnOverlapTime});
    SetTabOrder(order);
}

} // namespace vx
