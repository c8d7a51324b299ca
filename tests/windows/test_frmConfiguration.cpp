// SPDX-License-Identifier: MIT
#include "tests/support/configwindowtest.h"

#include "windows/modShowSubForms.h"

#include <QDir>
#include <QMenuBar>
#include <QTest>

namespace vx {
namespace {

using test::ConfigWindowTest;

// Works the full configuration editor, and in one test the board window beside it, with key
// presses, clicks and menu triggers, then compares the controls, ConfigRecord and the stored
// configuration. Typed text enters the record when its box is left, check boxes and group colours
// enter it at once, and status colours wait for Save. Exit asks when something was changed, while
// Cancel reloads what is stored. A test fills the store and the record first, then opens the
// window, and queues answers for message boxes and colour dialogs before the click that needs
// them.
const QString kRangeTitle = QStringLiteral("Address Entry is Out of Range!");
const QString kHexTitle = QStringLiteral("Address Entry is not a Hex Number!");

// ---- port fields -------------------------------------------------------------------------------

struct PortCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Picks the combo box and serves as index into the two small tables in the test body.
    PortField field;
    const char* typed;
    // An accepted text lets the focus move on; a refused one holds it in the box.
    bool accepted;
    std::int16_t recordAfter; // the record starts at 300 / 301 / 303 / 90 hex
    // A refused text stays as typed so that it can be corrected. An accepted new value is written
    // back in upper case without leading zeros: 2a0 becomes 2A0.
    const char* shownAfter;
    const char* message; // prompt of the refusal box, or nullptr
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PortCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PortCase& c, std::ostream* os) {
    *os << c.name;
}

class PortFieldTest : public ConfigWindowTest, public ::testing::WithParamInterface<PortCase> {};

// Types one text into a port box of board 1 and leaves the box, then checks the record, the shown
// text, the focus, the message and the changed state together.
TEST_P(PortFieldTest, AcceptsOrRefusesAndKeepsTheFocusOnRefusal) {
    const PortCase& c = GetParam();
    storeConfig();
    auto* f = open<frmConfiguration>();
    ComboBox* box = f->PortCombo(c.field, 0);
    boxes.clear();
    // Without a third argument typeInto also leaves the box, and leaving is what sets off the
    // validation. Passing false keeps the focus in it.
    typeInto(box, QString::fromLatin1(c.typed));

    // The order must match the values of PortField (base, input, control, configuration word),
    // because the field is used as the index.
    const std::int16_t* rec[] = {&ConfigRecord.Boards[0].BaseAddress, &ConfigRecord.Boards[0].InputAddress,
                                 &ConfigRecord.Boards[0].CntlAddress,
                                 &ConfigRecord.Boards[0].PortConfigValue};
    EXPECT_EQ(*rec[c.field], c.recordAfter);
    EXPECT_EQ(box->Text(), QString::fromLatin1(c.shownAfter));
    EXPECT_EQ(box->hasFocus(), !c.accepted);
    if (c.message) {
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().flags, vbOKOnly);
        // The word "hex" in the table is a marker, not a message: it selects the not-a-hex-number
        // title and skips the comparison of the prompt.
        if (QString::fromLatin1(c.message) == QLatin1String("hex")) {
            EXPECT_EQ(boxes.last().title, kHexTitle);
        } else {
            EXPECT_EQ(boxes.last().prompt, QString::fromLatin1(c.message));
            EXPECT_EQ(boxes.last().title, kRangeTitle);
        }
    } else {
        EXPECT_EQ(boxes.count(), 0u);
    }
    // Accepted does not mean changed. Typing 0300 gives 0x300, the starting value, so Save stays
    // disabled; typing 200 gives 512 instead of 768 and enables it.
    const bool changed =
        c.accepted && c.recordAfter != std::int16_t(std::array<int, 4>{0x300, 0x301, 0x303, 0x90}[c.field]);
    EXPECT_EQ(f->FlagConfigChanged, changed);
    EXPECT_EQ(f->cmdSave->isEnabled(), changed);
    EXPECT_EQ(f->mnuFileCancel->Enabled(), changed);
}

// The table keeps bare pointers into these two strings, so they have to live as long as the tests
// do and must not become temporaries.
const std::string kPort = "Enter Address between Hex 280-3FF (Dec 640-1024)\r\n";
const std::string kWord = "Enter Address between Hex 0-FF (Dec 0-255)\r\n";

// The cases sit on both sides of each limit: 1FF is refused and 200 accepted, 400 accepted and 401
// refused, with 0 allowed as well. The configuration word ends at FF. FFFF would be -1 in the
// record's signed 16 bits and is refused as out of range, while the five digits of 10303 are
// refused as no hex number. 0300 equals the stored value and so keeps its text, whereas 0200 is
// rewritten as 200.
INSTANTIATE_TEST_SUITE_P(
    Ports, PortFieldTest,
    ::testing::Values(PortCase{"Base200", PortBase, "200", true, 512, "200", nullptr},
                      PortCase{"Base400", PortBase, "400", true, 1024, "400", nullptr},
                      PortCase{"Base1FF", PortBase, "1FF", false, 0x300, "1FF", kPort.c_str()},
                      PortCase{"Base401", PortBase, "401", false, 0x300, "401", kPort.c_str()},
                      PortCase{"BaseZero", PortBase, "0", true, 0, "0", nullptr},
                      PortCase{"BaseLowerCase", PortBase, "2a0", true, 672, "2A0", nullptr},
                      PortCase{"BaseFFFF", PortBase, "FFFF", false, 0x300, "FFFF", kPort.c_str()},
                      PortCase{"InputRange", PortInput, "1FF", false, 0x301, "1FF", kPort.c_str()},
                      PortCase{"CntlRange", PortCntl, "401", false, 0x303, "401", kPort.c_str()},
                      PortCase{"WordFF", PortConfig, "FF", true, 255, "FF", nullptr},
                      PortCase{"Word100", PortConfig, "100", false, 0x90, "100", kWord.c_str()},
                      PortCase{"SameValueKeepsText", PortBase, "0300", true, 0x300, "0300", nullptr},
                      PortCase{"LeadingZerosNewValue", PortBase, "0200", true, 512, "200", nullptr},
                      PortCase{"NotHexLetter", PortBase, "3G0", false, 0x300, "3G0", "hex"},
                      PortCase{"NotHexSign", PortBase, "-200", false, 0x300, "-200", "hex"},
                      PortCase{"NotHexBlankInside", PortInput, "3 01", false, 0x301, "3 01", "hex"},
                      PortCase{"NotHexTooLong", PortCntl, "10303", false, 0x303, "10303", "hex"}),
    [](const ::testing::TestParamInfo<PortCase>& i) { return std::string(i.param.name); });

// Separates what is shown from what is stored: the emptied box turns to 0 while it still has the
// focus, but the record keeps 0x300 until the box is left.
TEST_F(ConfigWindowTest, ClearingAPortFieldShowsZeroAtOnceAndLeavingStoresIt) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    typeInto(f->cmbBaseAddress[0], QString(), false);
    EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("0"));
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x300);
    QTest::keyClick(f->cmbBaseAddress[0], Qt::Key_Return); // Enter moves on as Tab does
    QApplication::processEvents();
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0);
    EXPECT_TRUE(f->cmbInputAddress[0]->hasFocus());
    EXPECT_EQ(boxes.count(), 0u);
}

// Save copies the texts of the boxes into the record, including boxes that were not validated. A
// text that is no hex number must then give way to the record's value.
TEST_F(ConfigWindowTest, SaveNeverStoresATextThatIsNoHexNumber) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    typeInto(f->cmbChipSetType[0], QStringLiteral("CBRelay08")); // something to save
    // File > Save reaches the copy without validating the box being typed in.
    typeInto(f->cmbBaseAddress[0], QStringLiteral("XYZ"), false);
    // Setting the text from code runs no validation, so this wrong text too is first met by the
    // copy that Save makes.
    f->cmbPortConfigValue[0]->setText(QStringLiteral("-1"));
    boxes.clear();
    f->mnuFileSave->action()->trigger();
    QApplication::processEvents();
    // The store holds decimal numbers: 768 is 0x300 and 144 is 0x90, the values from before the
    // typing. The valid card type is saved in the same pass.
    EXPECT_EQ(stored(QStringLiteral("BaseAddress1")), QStringLiteral("768"));
    EXPECT_EQ(stored(QStringLiteral("PortConfigValue1")), QStringLiteral("144"));
    EXPECT_EQ(stored(QStringLiteral("ChipSetType1")), QStringLiteral("CBRelay08"));
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x300);
    // Two wrong fields give one box that lists both, not a box for each.
    ASSERT_EQ(boxes.count(), 1u);
    const MsgBoxRequest& hex = boxes.last();
    EXPECT_EQ(hex.title, kHexTitle);
    EXPECT_TRUE(hex.prompt.contains(QStringLiteral("\"XYZ\" kept as 300"))) << hex.prompt.toStdString();
    EXPECT_TRUE(hex.prompt.contains(QStringLiteral("\"-1\" kept as 90"))) << hex.prompt.toStdString();
    EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("300")) << "the field shows what is stored";

    // The close box validates the box being typed in: refused, nothing asked, nothing stored.
    QPointer<Form> window(f);
    // Here the box still has the focus when the window is closed, unlike the menu Save above, so
    // the ordinary validation runs and can veto the closing.
    typeInto(f->cmbBaseAddress[0], QStringLiteral("3 0"), false);
    boxes.clear();
    f->close();
    QApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, kHexTitle);
    EXPECT_TRUE(isOpen(window));
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x300);
}

// ---- names, check boxes, log folder ------------------------------------------------------------

TEST_F(ConfigWindowTest, NamesAndTypeAreStoredAsTypedEvenEmpty) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    // An empty name is a valid name. It must reach the record as empty and not be replaced by the
    // default or the old text.
    typeInto(f->txtRelayName[2], QString());
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[2], QString());
    EXPECT_TRUE(f->FlagConfigChanged);
    typeInto(f->cmbChipSetType[0], QStringLiteral("my card"));
    EXPECT_EQ(ConfigRecord.Boards[0].ChipSetType, QStringLiteral("my card"));
    typeInto(f->txtRelayName[7], QStringLiteral("Fan"));
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[7], QStringLiteral("Fan"));
    EXPECT_TRUE(f->chkLogBoard[0]->hasFocus()) << "the relay names lead to the check boxes";
}

// Alt with a letter belongs to the menus, never to the field that has the focus.
TEST_F(ConfigWindowTest, AltWithALetterTypesNothingIntoAField) {
    storeConfig();
    auto* full = open<frmConfiguration>();
    auto* boards = open<frmConfigBoards>();
    // Covers plain text boxes and an editable combo box, in the full editor and in the board
    // window, as each kind handles its keys in its own class.
    const std::pair<const char*, QWidget*> fields[] = {
        {"relay name", full->txtRelayName[1]},
        {"card type", full->cmbChipSetType[0]},
        {"relay name of the boards window", boards->txtRelayName[3]},
    };
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        // Both windows are open at once, so the field's own window has to be made active before it
        // can take keys.
        activate(field->window());
        typeInto(field, QStringLiteral("ab"), false);
        for (Qt::Key k : {Qt::Key_F, Qt::Key_S, Qt::Key_X})
            QTest::keyClick(field, k, Qt::AltModifier);
        // A plain letter after the Alt chords shows that the field still takes typing, so the
        // result must be exactly "abc", with no f, s or x in between.
        QTest::keyClick(field, Qt::Key_C);
        QApplication::processEvents();
        // The cast gives null for the combo box, and the text is then read through the other
        // class.
        auto* box = qobject_cast<TextBox*>(field);
        EXPECT_EQ(box ? box->Text() : qobject_cast<ComboBox*>(field)->Text(), QStringLiteral("abc"));
    }
}

TEST_F(ConfigWindowTest, CheckBoxesWriteTheRecordAtOnce) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    EXPECT_FALSE(f->cmdSave->isEnabled()) << "stored overlap warning off: nothing enabled at load";
    focusTo(f->chkLogBoard[0]);
    // Space toggles the focused box as a user would. The stored value was 1, so the record must
    // hold 0 straight away, without the box being left.
    QTest::keyClick(f->chkLogBoard[0], Qt::Key_Space);
    EXPECT_EQ(ConfigRecord.Boards[0].LogBoard, 0);
    EXPECT_TRUE(f->cmdSave->isEnabled());
    // A value set from code goes through the same handler as a click, so it writes the record too.
    // The reset menu relies on this.
    f->chkResetOnExit[0]->setValue(1);
    EXPECT_EQ(ConfigRecord.Boards[0].ResetOnExit, 1);
    f->chkWarnOverlapTime->setValue(1);
    EXPECT_TRUE(ConfigRecord.WarnOverLapTime);
}

TEST_F(ConfigWindowTest, OpeningWithOverlapWarningOnEnablesSaveYetExitAsksNothing) {
    for (const bool nothingStored : {false, true}) {
        SCOPED_TRACE(nothingStored ? "first configuration" : "stored, warning on");
        // Each round needs a blank record as well as an empty scratch store; otherwise the second
        // would find the configuration of the first.
        ConfigRecord = ConfigRecordType{};
        test::ScratchPrefix fresh;
        if (!nothingStored) storeConfig([](ConfigRecordType& c) { c.WarnOverLapTime = true; });
        auto* f = open<frmConfiguration>();
        QPointer<Form> window(f);
        EXPECT_TRUE(f->cmdSave->isEnabled());
        EXPECT_TRUE(f->cmdCancel->isEnabled());
        EXPECT_TRUE(f->mnuFileSave->Enabled());
        // Save being enabled and the changed flag are two separate states. Loading a ticked
        // overlap box enables the buttons, but the flag alone decides whether Exit asks.
        EXPECT_FALSE(f->FlagConfigChanged);
        boxes.clear();
        click(f->cmdExit);
        EXPECT_EQ(boxes.count(), 0u);
        EXPECT_FALSE(isOpen(window));
        if (nothingStored) {
            EXPECT_EQ(stored(QStringLiteral("ConfigVersion")), REGKEYNOTFOUND) << "nothing was stored";
            // Filling the window ticks the default check boxes, and their handlers write the
            // record even though no one saved. Text boxes have no such effect.
            EXPECT_EQ(ConfigRecord.Boards[0].LogBoard, 1) << "the default boxes wrote the record";
        }
    }
}

// No storeConfig call here: the empty store is the condition under test, and it makes the window
// fill itself with defaults.
TEST_F(ConfigWindowTest, FirstOpeningShowsTheDefaults) {
    auto* f = open<frmConfiguration>();
    EXPECT_EQ(ConfigRecord.ConfigVersion, REGKEYNOTFOUND);
    EXPECT_EQ(f->cmbChipSetType[0]->Text(), QStringLiteral("CBRelay16A"));
    EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("300"));
    EXPECT_EQ(f->cmbInputAddress[0]->Text(), QStringLiteral("301"));
    EXPECT_EQ(f->cmbCntlAddress[0]->Text(), QStringLiteral("0"));
    EXPECT_EQ(f->txtRelayName[4]->Text(), QStringLiteral("Relay: 5"));
    EXPECT_EQ(f->txtLogFilePath->Text(), QStringLiteral("c:\\"));
    EXPECT_EQ(f->chkResetOnExit[0]->Value(), 1);
    EXPECT_EQ(f->chkWarnOverlapTime->Value(), 1);
    EXPECT_EQ(f->cmdSetColorIndicator[0]->BackColor(), 65535);
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[1]->BackColor(), 8421631);
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0) << "texts reach the record only when validated or saved";
    EXPECT_TRUE(f->cmbChipSetType[0]->hasFocus());
    // Save unchanged stores the defaults.
    click(f->cmdSave);
    // Save has to collect the texts itself, as none of the boxes was left: the shown 300 is hex
    // and is stored as 768.
    EXPECT_EQ(stored(QStringLiteral("BaseAddress1")), QStringLiteral("768"));
    EXPECT_EQ(stored(QStringLiteral("ColorNameBkgrnd")), QStringLiteral("65535"));
    EXPECT_EQ(stored(QStringLiteral("Brd1RNam1")), QStringLiteral("Relay: 1"));
    EXPECT_EQ(stored(QStringLiteral("WarnOverLapTime")), QStringLiteral("1"));
    // After Save nothing is left to keep or throw away, so Save, Cancel and the menu item go grey
    // together.
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->cmdCancel->isEnabled());
    EXPECT_FALSE(f->mnuFileCancel->Enabled());
}

TEST_F(ConfigWindowTest, LogFolderGetsItsBackslashAndAnEmptyBoxShowsTheStoredFolder) {
    // One round has a folder to fall back on; in the other the folder is empty, which leads to a
    // different text in the box.
    for (const char* stored : {"c:\\logs\\", ""}) {
        SCOPED_TRACE(stored);
        storeConfig();
        ConfigRecord.LogFilePath = QString::fromLatin1(stored);
        auto* f = open<frmConfiguration>();
        typeInto(f->txtLogFilePath, QStringLiteral("d:\\farm"));
        EXPECT_EQ(f->txtLogFilePath->Text(), QStringLiteral("d:\\farm\\"));
        EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("d:\\farm\\"));
        // A path that already ends in a backslash must not get a second one.
        typeInto(f->txtLogFilePath, QStringLiteral("e:\\"));
        EXPECT_EQ(ConfigRecord.LogFilePath, QStringLiteral("e:\\"));
        // The typing above has overwritten the folder, so the round's starting value is put back
        // before the box is emptied.
        ConfigRecord.LogFilePath = QString::fromLatin1(stored);
        typeInto(f->txtLogFilePath, QString());
        EXPECT_EQ(f->txtLogFilePath->Text(), *stored ? QStringLiteral("c:\\logs\\") : QStringLiteral("c:\\"));
        EXPECT_EQ(ConfigRecord.LogFilePath, QString::fromLatin1(stored));
        // Destroys the window without going through Exit, so the next round starts with a new one
        // and no prompt appears.
        delete f;
    }
}

TEST_F(ConfigWindowTest, BrowseMarksChangedEvenWithoutAChoiceAndShowsAChosenFolder) {
    storeConfig();
    QDir().mkpath(prefix.driveC(QStringLiteral("logs"))); // a log folder that exists stays
    auto* f = open<frmConfiguration>();
    // With the real log-folder window linked in, close it as the user would.
    QTimer closer;
    // The click below may not return until the folder window is closed, so a repeating timer does
    // the closing from inside that window's own event loop.
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (Form* w = Form::FindForm(QStringLiteral("frmLogFilePath"))) {
            // The callback plays the user's choice and must run before the window is unloaded. On
            // the first pass none is set, which stands for closing without choosing.
            if (test::openedWindows().onLogFilePath) test::openedWindows().onLogFilePath();
            w->Unload();
        }
    });
    closer.start();
    click(f->cmdLogFilePathBrowse);
    // Opening the browse window counts as a change by itself, even though the folder in the box is
    // the same as before.
    EXPECT_TRUE(f->FlagConfigChanged);
    EXPECT_EQ(f->txtLogFilePath->Text(), QStringLiteral("c:\\logs\\"));
    // The choice is made by writing the record, as the folder window does. The editor then has to
    // read its text box anew from there.
    test::openedWindows().onLogFilePath = [] { ConfigRecord.LogFilePath = QStringLiteral("c:\\new\\"); };
    // A double click in the box is a second way to the same browse window.
    QTest::mouseDClick(f->txtLogFilePath, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(f->txtLogFilePath->Text(), QStringLiteral("c:\\new\\"));
}

// ---- leaving the window ------------------------------------------------------------------------

struct ExitCase {
    // Used for the test name and for failure messages, like the name in PortCase.
    const char* name;
    int answer;
    // True for an answer that keeps the window open. The test then ends early, so storesEdits has
    // no effect in that row.
    bool staysOpen;
    // Tells whether the store ends with the edits or the record goes back to what was stored.
    bool storesEdits;
};

void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitPromptTest : public ConfigWindowTest, public ::testing::WithParamInterface<ExitCase> {};

// Makes one edit of each kind (validated text, unvalidated text, status colour, group colour),
// then leaves by Exit with the given answer and checks where each edit ended up.
TEST_P(ExitPromptTest, SaveFilePromptDecides) {
    const ExitCase& c = GetParam();
    storeConfig();
    auto* f = open<frmConfiguration>();
    QPointer<Form> window(f);
    typeInto(f->txtRelayName[0], QStringLiteral("Sprinkler"));
    typeInto(f->cmbBaseAddress[0], QStringLiteral("2A0"));
    // Set from code and not left, so the record does not have this name yet. Yes must store it
    // nevertheless.
    f->txtRelayName[1]->setText(QStringLiteral("never validated"));
    dialogs.answerColor(0x123456);
    click(f->cmdSetColorIndicator[1]);
    dialogs.answerColor(0x654321);
    click(f->cmdSetColorGroupBkgrnd[3]);
    boxes.clear();
    boxes.answer(c.answer);
    click(f->cmdExit);

    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Save File?"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Save?"));
    // The second button of Yes, No and Cancel is No, so a bare Enter does not overwrite the stored
    // configuration.
    EXPECT_EQ(boxes.last().flags, vbYesNoCancel + vbDefaultButton2);
    EXPECT_EQ(isOpen(window), c.staysOpen);
    if (c.staysOpen) {
        EXPECT_TRUE(f->FlagConfigChanged);
        EXPECT_EQ(ConfigRecord.Boards[0].RelayName[0], QStringLiteral("Sprinkler")) << "edits kept";
        // After Cancel the window lives on with its edits. The checks below apply to a window that
        // has closed.
        return;
    }
    const auto& b = ConfigRecord.Boards[0];
    if (c.storesEdits) {
        EXPECT_EQ(stored(QStringLiteral("Brd1RNam1")), QStringLiteral("Sprinkler"));
        EXPECT_EQ(stored(QStringLiteral("Brd1RNam2")), QStringLiteral("never validated"));
        // 2A0 hex is 2 * 256 + 160 = 672, the decimal form kept in the store.
        EXPECT_EQ(stored(QStringLiteral("BaseAddress1")), QStringLiteral("672"));
        EXPECT_EQ(stored(QStringLiteral("ColorRelayON")), QString::number(0x123456));
        // Stored names count from 1 and the arrays from 0, so button index 3 is stored as group 4,
        // and RelayName[1] as Brd1RNam2.
        EXPECT_EQ(stored(QStringLiteral("ColorRelayGroup4")), QString::number(0x654321));
        EXPECT_EQ(b.RelayName[1], QStringLiteral("never validated"));
    } else {
        EXPECT_EQ(stored(QStringLiteral("Brd1RNam1")), QStringLiteral("Pump 1"));
        EXPECT_EQ(b.RelayName[0], QStringLiteral("Pump 1"));
        // This address had reached the record when its box was left, so No has to reload the
        // record; skipping the write would not be enough.
        EXPECT_EQ(b.BaseAddress, 0x300);
        EXPECT_EQ(ConfigRecord.ColorRelayGroup[3], 0x020003) << "the at-once group colour is undone";
        EXPECT_EQ(ConfigRecord.ColorRelayON, 0x000101);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitPromptTest,
                         ::testing::Values(ExitCase{"Yes", vbYes, false, true},
                                           ExitCase{"No", vbNo, false, false},
                                           ExitCase{"Cancel", vbCancel, true, false}),
                         [](const ::testing::TestParamInfo<ExitCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ConfigWindowTest, LeavingWhileTypingValidatesTheTypedBoxFirst) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    QPointer<Form> window(f);
    // A port typed but not left: the close box refuses it and the window stays.
    typeInto(f->cmbBaseAddress[0], QStringLiteral("1FF"), false);
    // Closing directly stands for the window's close box. A refusal must stop it before any
    // question about saving is asked.
    f->close();
    QApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, kRangeTitle);
    EXPECT_TRUE(isOpen(window));
    EXPECT_TRUE(f->cmbBaseAddress[0]->hasFocus());
    // A name typed but not left: Exit stores it and so asks to save.
    typeInto(f->cmbBaseAddress[0], QStringLiteral("300"), true);
    // The address was just set back to 300, its stored value, and that is no change. The prompt
    // below can therefore come only from this name, typed in a box that still has the focus.
    typeInto(f->txtRelayName[5], QStringLiteral("Mist"), false);
    boxes.clear();
    boxes.answer(vbYes);
    click(f->cmdExit);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Save File?"));
    EXPECT_FALSE(isOpen(window));
    EXPECT_EQ(stored(QStringLiteral("Brd1RNam6")), QStringLiteral("Mist"));
}

TEST_F(ConfigWindowTest, CancelChangesReloadsTheStoredConfigurationWithoutAPrompt) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    QPointer<Form> window(f);
    typeInto(f->txtRelayName[0], QStringLiteral("Sprinkler"));
    dialogs.answerColor(0x654321);
    click(f->cmdSetColorGroupBkgrnd[0]);
    // An unfinished field does not stand in the way of throwing the edits away.
    typeInto(f->cmbBaseAddress[0], QStringLiteral("1FF"), false);
    boxes.clear();
    // Cancel must get through although the focused box holds a value that validation would refuse.
    // If the click validated first, a box would appear and the window would stay.
    click(f->cmdCancel);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(isOpen(window));
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[0], QStringLiteral("Pump 1"));
    // This colour was already in the record, so it shows that Cancel reloads and does more than
    // close.
    EXPECT_EQ(ConfigRecord.ColorRelayGroup[0], 0x020000);
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x300);
}

TEST_F(ConfigWindowTest, CancelChangesWithNothingStoredAsksToConfigureAgain) {
    // Opened on an empty store, so Cancel has no configuration to go back to.
    auto* f = open<frmConfiguration>();
    QPointer<Form> window(f);
    // Declines the request to configure, so the window can close.
    boxes.answer(vbCancel);
    f->mnuFileCancel->action()->trigger(); // File > Cancel does what the button does
    QApplication::processEvents();
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix is not Configured!"));
    EXPECT_TRUE(boxes.last().prompt.startsWith(QStringLiteral("You MUST Configure Now")));
    EXPECT_FALSE(isOpen(window));
}

// ---- colours and menus -------------------------------------------------------------------------

TEST_F(ConfigWindowTest, ColourPicksStatusOnlyOnSaveGroupAtOnceCancelChangesNothing) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    // Dialog cancelled: nothing changes.
    click(f->cmdSetColorIndicator[0]);
    // No answer was queued for this dialog, which makes it behave as cancelled. The request is
    // still recorded, and the test stops here if there is none to read.
    ASSERT_EQ(dialogs.colorRequests.size(), 1u);
    EXPECT_EQ(dialogs.colorRequests[0].color, 0x00010A) << "starts on the button's colour";
    EXPECT_EQ(dialogs.colorRequests[0].title, QStringLiteral("Select Status Color"));
    EXPECT_EQ(f->cmdSetColorIndicator[0]->BackColor(), 0x00010A);
    EXPECT_FALSE(f->FlagConfigChanged);

    dialogs.answerColor(0x0000FF);
    click(f->cmdSetColorIndicator[9]);
    EXPECT_EQ(f->cmdSetColorIndicator[9]->BackColor(), 0x0000FF);
    // Colour values keep red in the lowest byte, the reverse of the usual RGB order: 0x0000FF has
    // to come out as QColor(255, 0, 0).
    EXPECT_EQ(f->cmdSetColorIndicator[9]->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_EQ(ConfigRecord.ColorTTimeBkgrnd, 0x000109) << "a status colour waits for Save";
    EXPECT_TRUE(f->cmdSave->isEnabled());

    // Set Colors > "Set Background color Relay Group 2" picks the colour of "Group 3 Color".
    dialogs.answerColor(0x00FF00);
    EXPECT_EQ(f->mnuSetColorGroupBkgrnd[2]->Caption(), QStringLiteral("Set Background color Relay Group 2"));
    // The menu item's index matches the array index, so item 2 writes ColorRelayGroup[2], which is
    // stored as ColorRelayGroup3.
    f->mnuSetColorGroupBkgrnd[2]->action()->trigger();
    EXPECT_EQ(dialogs.colorRequests.back().title, QStringLiteral("Select Group Background Color"));
    EXPECT_EQ(ConfigRecord.ColorRelayGroup[2], 0x00FF00) << "a group colour is written at once";

    // The status items run in the record's order; the last one is the name background.
    dialogs.answerColor(0x111111);
    // Menu indexes and button indexes do not match for status colours: item 9 changes button 0.
    f->mnuSetColorStatus[9]->action()->trigger();
    EXPECT_EQ(f->mnuSetColorStatus[9]->Caption(), QStringLiteral("Set Relay Name Background Color"));
    EXPECT_EQ(f->cmdSetColorIndicator[0]->BackColor(), 0x111111);

    click(f->cmdSave);
    // Save copies the button's colour into the record and then stores it, so both places must
    // agree from here on.
    EXPECT_EQ(ConfigRecord.ColorTTimeBkgrnd, 0x0000FF);
    EXPECT_EQ(stored(QStringLiteral("ColorTTimeBkgrnd")), QString::number(0x0000FF));
    EXPECT_EQ(stored(QStringLiteral("ColorNameBkgrnd")), QString::number(0x111111));
    EXPECT_EQ(stored(QStringLiteral("ColorRelayGroup3")), QString::number(0x00FF00));
}

// Resets put defaults on the controls and leave the record alone until Save. Check boxes are the
// exception, because their change handler writes the record and marks the window.
TEST_F(ConfigWindowTest, ResetItemsChangeOnlyControlsExceptThroughCheckBoxes) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    f->mnuResetColors->action()->trigger();
    EXPECT_EQ(f->cmdSetColorIndicator[2]->BackColor(), 12632256);
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[7]->BackColor(), 16777215);
    // The button already shows 0xC0C0C0 (12632256), but the record still has the stored colour.
    EXPECT_EQ(ConfigRecord.ColorRelayOFF, 0x000102);
    EXPECT_FALSE(f->cmdSave->isEnabled()) << "Reset Colors alone does not mark the window";

    f->mnuResetNamesDefaults->action()->trigger();
    EXPECT_EQ(f->txtRelayName[0]->Text(), QStringLiteral("Relay: 1"));
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[0], QStringLiteral("Pump 1"));
    EXPECT_FALSE(f->FlagConfigChanged);

    // The stored reset-on-exit box is off and its default is on, so this reset really changes a
    // check box and thereby sets the changed flag.
    f->mnuResetAllItem->action()->trigger();
    EXPECT_EQ(f->cmbChipSetType[0]->Text(), QStringLiteral("CBRelay16A"));
    EXPECT_EQ(f->cmbPortConfigValue[0]->Text(), QStringLiteral("0"));
    EXPECT_EQ(f->txtLogFilePath->Text(), QStringLiteral("c:\\logs\\")) << "the log folder is not reset";
    EXPECT_EQ(ConfigRecord.Boards[0].ResetOnExit, 1) << "a check box it sets writes the record";
    EXPECT_TRUE(f->FlagConfigChanged);
}

TEST_F(ConfigWindowTest, BoardsTwoToFourAreGreyCannotBeFocusedAndStayUntouched) {
    storeConfig();
    // A recognisable value in a board the window does not handle. It has to survive both the reset
    // and the Save further down.
    ConfigRecord.Boards[2].BaseAddress = 0x123;
    auto* f = open<frmConfiguration>();
    for (int b = 1; b < 4; ++b) {
        for (ComboBox* c : {f->cmbChipSetType[b], f->cmbBaseAddress[b], f->cmbInputAddress[b],
                            f->cmbCntlAddress[b], f->cmbPortConfigValue[b]}) {
            EXPECT_FALSE(c->isEnabled());
            EXPECT_EQ(c->BackColor(), 0xC0C0C0);
        }
        // The name boxes form one flat array with eight per board: for b = 1 the index is 13, the
        // sixth name of the second board.
        EXPECT_FALSE(f->txtRelayName[b * 8 + 5]->isEnabled());
        EXPECT_FALSE(f->chkLogBoard[b]->isEnabled());
        EXPECT_FALSE(f->chkResetOnExit[b]->isEnabled());
        EXPECT_TRUE(f->lblBoard[b]->isEnabled());
    }
    // Tab runs from board 1's log folder box straight to Save.
    focusTo(f->txtLogFilePath);
    QTest::keyClick(f->txtLogFilePath, Qt::Key_Tab);
    // A disabled Save is skipped and the focus lands on Exit, so either button proves that the
    // grey boards were passed over.
    EXPECT_TRUE(f->cmdSave->hasFocus() || f->cmdExit->hasFocus());
    // The reset also marks the window through a check box, which enables the Save clicked next.
    f->mnuResetAllItem->action()->trigger();
    click(f->cmdSave);
    EXPECT_EQ(ConfigRecord.Boards[2].BaseAddress, 0x123);
    EXPECT_EQ(ConfigRecord.Boards[1].ChipSetType, QString());
}

TEST_F(ConfigWindowTest, SuggestionListsHoldTheirRowsOnceAndKeepTheText) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    // The three rounds give each list several chances to fill. If rows were added at every visit,
    // the address list would hold 48 entries instead of 16.
    for (int round = 0; round < 3; ++round) {
        focusTo(f->cmbBaseAddress[0]);
        focusTo(f->cmbPortConfigValue[0]);
        focusTo(f->cmbChipSetType[0]);
    }
    ASSERT_EQ(f->cmbBaseAddress[0]->ListCount(), 16);
    EXPECT_EQ(f->cmbInputAddress[0]->ListCount(), 16);
    EXPECT_EQ(f->cmbCntlAddress[0]->List(10), QStringLiteral("31B"));
    EXPECT_EQ(f->cmbPortConfigValue[0]->List(15), QStringLiteral("9B"));
    EXPECT_EQ(f->cmbBaseAddress[0]->List(5), QStringLiteral("2A0"));
    ASSERT_EQ(f->cmbChipSetType[0]->ListCount(), 7);
    EXPECT_EQ(f->cmbChipSetType[0]->List(6), QStringLiteral("ACL-7125"));
    EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("300"));
    EXPECT_EQ(f->cmbChipSetType[0]->Text(), QStringLiteral("PCL-725"));
    // Entering the box selects its whole text, so that typing replaces it and does not add to it.
    EXPECT_EQ(f->cmbChipSetType[0]->lineEdit()->selectedText(), QStringLiteral("PCL-725"));
    EXPECT_FALSE(f->FlagConfigChanged);
    // Choosing a row only puts its text in; leaving validates it.
    f->cmbBaseAddress[0]->setCurrentIndex(0);
    EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("200"));
    // The chosen 200 is in the box but the record keeps 0x300, because a choice from the list
    // passes through the same validation on leaving as typed text.
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x300);
}

TEST_F(ConfigWindowTest, AVersionTextWithoutItsBoardPartStillOpensOnTheRecord) {
    storeConfig();
    RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                     QStringLiteral("ConfigVersion"), QStringLiteral("FV.2001.04.15"));
    // The first text has no separator at all and the second has an incomplete part after it.
    // Neither may stop the window from loading the names and addresses.
    for (const char* version : {"FV.2001.04.15", "FV.2001.05.01|.bx"}) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyWrite, QStringLiteral("String"),
                         QStringLiteral("ConfigVersion"), QString::fromLatin1(version));
        auto* f = open<frmConfiguration>();
        // Opening the window reads the version again from the store, so the text written above
        // shows up in the record unaltered.
        EXPECT_EQ(ConfigRecord.ConfigVersion, QString::fromLatin1(version));
        EXPECT_EQ(f->txtRelayName[0]->Text(), QStringLiteral("Pump 1"));
        EXPECT_EQ(f->cmbBaseAddress[0]->Text(), QStringLiteral("300"));
        // Removes the window so that the next version is read by a newly opened one.
        delete f;
    }
}

TEST_F(ConfigWindowTest, BoxesHaveTheirTipsLabelsLoadThemOnceColourButtonsOnEveryMove) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    EXPECT_EQ(f->cmbInputAddress[0]->ToolTipText(),
              QStringLiteral("Input Register Address, usually (Base + 1) or ( Base + 2), see Documentation"));
    EXPECT_EQ(f->cmbBaseAddress[1]->ToolTipText(), QString()) << "only the boards this build handles";
    EXPECT_EQ(f->lblBaseAddress->ToolTipText(), QString()) << "labels load theirs on the first move";
    // The first move over the label brings the tip. The positions differ from move to move so that
    // the pointer really moves.
    QTest::mouseMove(f->lblBaseAddress);
    QTest::mouseMove(f->lblBaseAddress, QPoint(3, 3));
    EXPECT_EQ(f->lblBaseAddress->ToolTipText(),
              QStringLiteral("Usually the same as \"Base Address\", see Documentation"));
    // A marker text: if the label loaded its tip again on the next move, this would be
    // overwritten.
    f->lblBaseAddress->setToolTipText(QStringLiteral("kept"));
    QTest::mouseMove(f->lblBaseAddress, QPoint(5, 5));
    EXPECT_EQ(f->lblBaseAddress->ToolTipText(), QStringLiteral("kept"));
    // Colour buttons reload theirs at every move.
    f->cmdSetColorGroupBkgrnd[4]->setToolTipText(QStringLiteral("stale"));
    QTest::mouseMove(f->cmdSetColorGroupBkgrnd[4]);
    QTest::mouseMove(f->cmdSetColorGroupBkgrnd[4], QPoint(4, 4));
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[4]->ToolTipText(),
              QStringLiteral("Choose Backgroung Color For Group 5"));
    QTest::mouseMove(f->cmdSetColorIndicator[6]);
    QTest::mouseMove(f->cmdSetColorIndicator[6], QPoint(4, 4));
    EXPECT_EQ(f->cmdSetColorIndicator[6]->ToolTipText(),
              QStringLiteral("Select Color to Indicate MAanual is NOT ON"));
}

TEST_F(ConfigWindowTest, MenusOfTheFullEditorAndTheHelpItems) {
    storeConfig();
    auto* f = open<frmConfiguration>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configure"));
    EXPECT_TRUE(f->mnuSetColors->Visible());
    EXPECT_FALSE(f->mnuFileSave->Enabled());
    EXPECT_FALSE(f->mnuFileCancel->Enabled());
    EXPECT_EQ(f->mnuFileCancel->Caption(), QStringLiteral("Cancel (Does not Change Configuration)"));
    EXPECT_EQ(f->mnuReset->Caption(), QStringLiteral("&Reset"));
    QStringList titles;
    // Read from the menu bar itself, so the order of the menus is checked along with their
    // captions.
    for (QAction* a : f->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Set Colors"),
                                   QStringLiteral("&Reset"), QStringLiteral("&Help")}));
    // Each item opens its window modally; close each as it appears.
    QStringList openedNames;
    QTimer closer;
    closer.setInterval(5);
    // Each trigger below blocks while its window is open, so the closing has to come from a timer
    // that keeps running inside the modal loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (const char* name : {"frmHelpGeneral", "frmHelpConfiguration", "frmAbout"})
            if (Form* w = Form::FindForm(QString::fromLatin1(name)); w && w->isVisible()) {
                // The name is taken before Unload, since the window may no longer exist
                // afterwards.
                openedNames << w->Name();
                w->Unload();
            }
    });
    // Must run before the first trigger; otherwise that call would wait for a window no one
    // closes.
    closer.start();
    f->mnuHelpGeneral->action()->trigger();
    f->mnuHelpConfiguration->action()->trigger();
    f->mnuHelpAbout->action()->trigger();
    // Checks the order as well as the names, so two menu items with swapped windows would fail
    // here.
    EXPECT_EQ(openedNames, (QStringList{QStringLiteral("frmHelpGeneral"),
                                        QStringLiteral("frmHelpConfiguration"), QStringLiteral("frmAbout")}));
    EXPECT_EQ(f->windowIcon().isNull(), false);
}

} // namespace
} // namespace vx
