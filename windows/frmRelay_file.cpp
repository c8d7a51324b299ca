// SPDX-License-Identifier: MIT
// The main window's File > Configuration and File > Configuration (Remove).
#include "frmRelay.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "scheduler/switching.h"
#include "windows/modStartup.h"

namespace vx {

void frmRelay::mnuFileConfiguration_Click() {
    const TickStopped stopped(data);
    if (sys::HasPendingInput()) sys::DoEvents();

    // A port word of 0 is copied as 9999, so a board with any port word 0 always counts as
    // changed and is initialised again.
    struct Ports {
        std::int16_t base, input, cntl, config;
    };
    std::array<Ports, HighestBoardIndex + 1> before{};
    const auto orNever = [](std::int16_t v) { return v == 0 ? std::int16_t(9999) : v; };
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& r = ConfigRecord.Boards[b];
        before[b] = {orNever(r.BaseAddress), orNever(r.InputAddress), orNever(r.CntlAddress),
                     orNever(r.PortConfigValue)};
    }

    if (sys::ScreenHeightTwips() < 9000 && sys::ScreenWidthTwips() < 12000) {
        OpenConfigWindow(ConfigWindow::ConfigBoards);
        OpenConfigWindow(ConfigWindow::ConfigColors);
    } else {
        OpenConfigWindow(ConfigWindow::Configuration);
    }

    update();
    if (sys::HasPendingInput()) sys::DoEvents();

    for (int b = 0; b <= HighestBoardIndex; ++b) {
        const BoardRecord& r = ConfigRecord.Boards[b];
        const Ports& p = before[b];
        if (p.base != r.BaseAddress || p.input != r.InputAddress || p.cntl != r.CntlAddress ||
            p.config != r.PortConfigValue) {
            std::uint8_t byte = 0;
            BoardPortsInit(data, r.BaseAddress, r.InputAddress, r.CntlAddress, r.PortConfigValue, b, 0, byte);
        }
    }
    for (int slot = 0; slot < RelaySlotCount; ++slot) {
        txtDisplayName[slot]->setBackColor(ConfigRecord.ColorNameBkgrnd);
        lblTotalTime[slot]->setBackColor(ConfigRecord.ColorTTimeBkgrnd);
    }
    ApplyGroupColors();
    RefreshCaptionAndMenus();
}

int frmRelay::MsgConfirmConfigRemoval() {
    return MsgBox(QStringLiteral("You are about to completely remove all") + vbCrLf +
                      QStringLiteral("Configuration information for Vorlix") + vbCrLf + vbCrLf +
                      QStringLiteral("Do you really want to continue?"),
                  vbOKCancel + vbDefaultButton2, QStringLiteral("Confirm Removal"), this);
}

void frmRelay::mnuFileConfigurationRemove_Click() {
    const TickStopped stopped(data);
    if (MsgConfirmConfigRemoval() == vbOK) {
        // Answered: what the removal could not do is told once the tick runs again.
        const KeepMessagesScope kept;
        RegistryBatch batch; // both keys go in one write
        clsConfiguration().ConfigurationDeleteFromReg();
        clsConfiguration().ConfigurationDeleteLastPos();
    }
}

} // namespace vx
