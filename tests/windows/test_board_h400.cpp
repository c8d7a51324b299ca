// SPDX-License-Identifier: MIT
// A board at the top of the range the editor accepts, H400, from the editor through the hive
// and the port library to a switched relay.
#include "tests/support/configwindowtest.h"

#include "scheduler/switching.h"
#include "tests/support/doubles/simbus.h"
#include "windows/modStartup.h"

namespace vx::test {
namespace {

TEST_F(ConfigWindowTest, BoardAtH400IsStoredLoadedAndSwitched) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    typeInto(f->cmbBaseAddress[0], QStringLiteral("400"));
    typeInto(f->cmbInputAddress[0], QStringLiteral("400"));
    typeInto(f->cmbCntlAddress[0], QStringLiteral("400"));
    typeInto(f->cmbPortConfigValue[0], QStringLiteral("80"));
    click(f->cmdSave);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(stored(QStringLiteral("BaseAddress1")), QStringLiteral("1024"));
    EXPECT_EQ(stored(QStringLiteral("CntlAddress1")), QStringLiteral("1024"));

    ConfigRecord = ConfigRecordType{};
    ASSERT_EQ(StartupConfigCheck(), std::optional<bool>(true));
    ASSERT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x400);
    ConfigRecord.RunNoBoards = false;

    vorlixio::SimulatedBus bus;
    bus.install();
    RelayData d;
    BoardsConfigureAll(d);
    RelayOn(d, 0, 3);
    std::uint8_t byte = 0;
    BoardReadOutputs(d, 0x400, 0x400, 0x400, 0x80, 0, 0, byte);
    EXPECT_EQ(vorlixio::toString(bus.log()),
              "out 400=80, out 400=00, out 400=00, in 400=00, out 400=08, in 400=08");
    EXPECT_EQ(byte, 0x08);
    EXPECT_TRUE(d.BoardRangeReported.isEmpty());
    EXPECT_EQ(boxes.count(), 0u);
}

} // namespace
} // namespace vx::test
