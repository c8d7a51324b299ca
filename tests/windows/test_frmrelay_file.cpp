// SPDX-License-Identifier: MIT
#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "tests/support/frmrelay_fixture.h"
#include "windows/modStartup.h"

#include <QDir>
#include <QFileInfo>

namespace vx::test {
namespace {

// Drives the window's configuration menu handlers with a callback standing in for the editor
// windows. A click runs the callback, which changes ConfigRecord or saves it, and the handler then
// carries the result to the window's colours, the registry or the board's ports. The screen size
// override and the opener are global to the process, so the fixture sets the size after the base
// set-up and clears both before the base tear-down. Opener callbacks hold references to the test's
// locals and fixture members, so none may outlive its test.
class ConfigurationMenuTest : public RelayWindowTest {
protected:
    void SetUp() override {
        RelayWindowTest::SetUp();
        sys::setScreenSizeTwipsOverride(15360, 11520);
    }
    void TearDown() override {
        setConfigWindowOpener({});
        sys::setScreenSizeTwipsOverride(0, 0);
        RelayWindowTest::TearDown();
    }
    // Windows in the order they were opened. It is emptied before each case, because the vector
    // comparison also checks order and count.
    std::vector<ConfigWindow> opened;
};

TEST_F(ConfigurationMenuTest, OpensTheEditorByScreenSizeAndAppliesWhatItChanged) {
    struct Case {
        int width, height;
        std::vector<ConfigWindow> windows;
    };
    // Sizes are in twips, 15 to a pixel at 96 dpi. 9600x7200 is 640x480 and gets the two smaller
    // windows. 12000x7200 is only wider and 9600x9000 only taller, yet both get the single editor,
    // so exceeding 640x480 in one direction is enough.
    const Case cases[] = {
        {15360, 11520, {ConfigWindow::Configuration}},
        {12000, 7200, {ConfigWindow::Configuration}},
        {9600, 9000, {ConfigWindow::Configuration}},
        {9600, 7200, {ConfigWindow::ConfigBoards, ConfigWindow::ConfigColors}},
    };
    ConfigRecord.Boards[0].CntlAddress = 0x303;
    ConfigRecord.Boards[0].PortConfigValue = 0x80;
    open();
    for (const auto& c : cases) {
        opened.clear();
        sys::setScreenSizeTwipsOverride(c.width, c.height);
        // The callback runs inside the click, which is the one moment when the stopped timer can
        // be observed. It is set anew in each pass.
        setConfigWindowOpener([&](ConfigWindow which) {
            opened.push_back(which);
            EXPECT_FALSE(w->tmrCheckTime->Enabled()) << "the tick is stopped while the editor is open";
            ConfigRecord.ColorNameBkgrnd = 0x0000FF;
            ConfigRecord.ColorTTimeBkgrnd = 0x00FF00;
            ConfigRecord.ColorRelayGroup[2] = 0x123456;
        });
        w->mnuFileConfiguration_Click();
        EXPECT_EQ(opened, c.windows) << c.width << "x" << c.height;
        EXPECT_EQ(w->txtDisplayName[4]->BackColor(), 0x0000FF);
        EXPECT_EQ(w->lblTotalTime[7]->BackColor(), 0x00FF00);
        EXPECT_EQ(w->fraRelayGroup[2]->BackColor(), 0x123456);
        EXPECT_TRUE(w->tmrCheckTime->Enabled());
    }
}

// A first save of the configuration puts the program's folder in as the schedule folder; the
// schedule then goes inside that folder, not beside it.
TEST_F(ConfigurationMenuTest, AfterTheEditorSavedTheScheduleGoesIntoTheProgramFolder) {
    // The save further down does not get to choose its folder, so the folder has to exist on the
    // host beforehand.
    ASSERT_TRUE(QDir().mkpath(prefix.driveC(QStringLiteral("prog dir"))));
    ProgramFileAt program(QStringLiteral("c:\\prog dir\\vorlix"));
    open();
    // No field is edited here. The save alone fills in the empty folder, and the title then shows
    // it joined to New.run.
    setConfigWindowOpener([](ConfigWindow) { clsConfiguration().ConfigurationSaveToReg(); });
    w->mnuFileConfiguration_Click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("c:\\prog dir\\New.run"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, QStringLiteral("DataFilePath")),
              QStringLiteral("c:\\prog dir\\"));
    w->frmRelay_mnuFileSave_Click();
    // The stored folder ends in a backslash. Joined without one, the file would be called "prog
    // dirNew.run" in the root of drive C, which is the second path looked for.
    EXPECT_TRUE(QFileInfo(prefix.driveC(QStringLiteral("prog dir/New.run"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(prefix.driveC(QStringLiteral("prog dirNew.run"))));
}

TEST_F(ConfigurationMenuTest, ReinitialisesTheBoardWhenAPortWordChangedOrIsZero) {
    ConfigRecord.Boards[0].CntlAddress = 0x303;
    ConfigRecord.Boards[0].PortConfigValue = 0x80;
    open();
    struct Case {
        const char* what;
        std::function<void()> edit;
        std::vector<vorlixio::PortAccess> writes;
    };
    using A = vorlixio::PortAccess;
    // The cases build on each other, because ConfigRecord is not reset: output port 0x200 from the
    // second case still holds in the last two. A set-up writes the control word 0x80 to 0x303
    // first and then zeroes the ports. The write to 0x301 disappears once the input address is 0,
    // so a zero port is not written to.
    const Case cases[] = {
        {"unchanged", [] {}, {}},
        {"new output port",
         [] { ConfigRecord.Boards[0].BaseAddress = 0x200; },
         {{A::Out, 0x303, 0x80}, {A::Out, 0x200, 0}, {A::Out, 0x301, 0}}},
        // An input port of 0 always counts as changed: the board is set up again every time.
        {"input port 0",
         [] { ConfigRecord.Boards[0].InputAddress = 0; },
         {{A::Out, 0x303, 0x80}, {A::Out, 0x200, 0}}},
        {"input port still 0", [] {}, {{A::Out, 0x303, 0x80}, {A::Out, 0x200, 0}}},
    };
    for (const auto& c : cases) {
        setConfigWindowOpener([&](ConfigWindow) { c.edit(); });
        // Clearing the log here keeps the writes of the start and of earlier cases out of the
        // comparison.
        bus.clearLog();
        w->mnuFileConfiguration_Click();
        EXPECT_EQ(bus.writes(), c.writes) << c.what << ": " << vorlixio::toString(bus.writes());
    }
}

TEST_F(ConfigurationMenuTest, RemoveAsksAndDeletesSettingsAndPositionsOnlyOnOk) {
    open();
    clsConfiguration().ConfigurationSaveToReg();
    // Adds a stored window position to the saved configuration, so that the removal has both kinds
    // of entry to delete.
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("\\SOFTWARE\\Vorlix\\Startup\\"),
                     QStringLiteral("String"), QStringLiteral("frmTime"), QStringLiteral("1,2,3,4"));
    boxes.clear();
    w->mnuFileConfigurationRemove_Click(); // no answer queued: the default button, Cancel
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt,
              QStringLiteral("You are about to completely remove all\r\nConfiguration information "
                             "for Vorlix\r\n\r\nDo you really want to continue?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Confirm Removal"));
    EXPECT_EQ(boxes.last().flags, vbOKCancel + vbDefaultButton2);
    EXPECT_EQ(boxes.last().owner, w.data());
    EXPECT_NE(clsConfiguration().ConfigurationLoadVersionFromReg(), QStringLiteral("REGKEYNOTFOUND"));
    EXPECT_TRUE(w->tmrCheckTime->Enabled());

    // Taken before the removal, to show afterwards that only the registry was emptied and the
    // running program keeps its settings.
    const QString version = ConfigRecord.ConfigVersion;
    boxes.answer(vbOK);
    w->mnuFileConfigurationRemove_Click();
    EXPECT_EQ(clsConfiguration().ConfigurationLoadVersionFromReg(), QStringLiteral("REGKEYNOTFOUND"));
    EXPECT_EQ(RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\Startup"),
                               QStringLiteral("frmTime")),
              QStringLiteral("REGKEYNOTFOUND"));
    EXPECT_EQ(ConfigRecord.ConfigVersion, version) << "the settings in memory stay";
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, static_cast<std::int16_t>(TestBase));
    EXPECT_TRUE(w->tmrCheckTime->Enabled());
}

} // namespace
} // namespace vx::test
