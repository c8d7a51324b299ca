// SPDX-License-Identifier: MIT
#include "tests/support/configwindowtest.h"

#include "platform/printing.h"
#include "tests/support/doubles/pdfprinter.h"
#include "windows/modShowSubForms.h"

#include <QDir>

namespace vx {
namespace {

using test::ConfigWindowTest;
using test::ModalScript;

// Drives the two half-size configuration windows, boards and colours, and checks what each shows,
// what it writes to ConfigRecord and what it puts in the stored configuration. Some tests open one
// window directly and work its controls; others queue steps in a ModalScript and let runSequence
// show the windows in turn. Both windows work on the same ConfigRecord, so an edit, a Save or a
// reload in the first decides what the second starts from. Answers for message boxes and colour
// dialogs must be queued before the click that brings them up.
class ConfigHalvesTest : public ConfigWindowTest {
protected:
    // Runs the board window and then the colour window, as start-up and File > Configuration do
    // on a small screen.
    void runSequence(ModalScript& script) {
        // The windows are operated while these calls run, so a caller must have put its steps in
        // the script beforehand.
        ShowFrmConfigBoards();
        ShowFrmConfigColors();
        EXPECT_TRUE(script.done());
        // Comparing the whole list of names also catches a window that opened twice or in the
        // wrong order.
        EXPECT_EQ(script.seen, (std::vector<QString>{QStringLiteral("frmConfigBoards"),
                                                     QStringLiteral("frmConfigColors")}));
    }
    // Sending each key to whatever has the focus makes a Tab walk follow the real focus chain,
    // including the skipping of disabled controls.
    static QWidget* focused() { return QApplication::focusWidget(); }
};

TEST_F(ConfigHalvesTest, BoardWindowHasItsHalfCaptionMenusAndTabOrder) {
    storeConfig();
    auto* f = open<frmConfigBoards>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configure Board Address & Logging Options"));
    EXPECT_FALSE(f->mnuSetColors->Visible());
    EXPECT_FALSE(f->mnuResetColors->Visible());
    EXPECT_TRUE(f->mnuResetAddressDefaults->Visible());
    EXPECT_EQ(f->cmdCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(f->cmdCancel->isEnabled());
    // A control of the other half is a null pointer here, not a hidden widget, so code that works
    // through frmConfigEditorBase must test such members before using them.
    EXPECT_EQ(f->cmdSetColorIndicator[0], nullptr);
    EXPECT_EQ(f->lblBackground, nullptr);
    EXPECT_DOUBLE_EQ(f->chkWarnOverlapTime->Top(), 5220);
    EXPECT_NEAR(f->ScaleHeight(), 6525, 15);
    EXPECT_EQ(f->cmdSave->Left(), 6825);
    EXPECT_EQ(focused(), f->txtRelayName[0]);
    // One Tab per name box: starting at index 0, seven presses end at index 7, the last name of
    // board 1.
    for (int r = 0; r < 7; ++r)
        QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->txtRelayName[7]);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdExit) << "Save is disabled and passed over";
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmbBaseAddress[0]) << "Cancel is disabled too";
    // The four presses pass three other stops, so the chip-set type is reached after the address
    // fields' start and not before it.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmbChipSetType[0]);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->chkResetOnExit[0]) << "boards 2 to 4 are disabled";
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->chkLogBoard[0]);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdLogFilePathBrowse);
}

// Tab order is checked at its turning points rather than at each stop, so the number of presses in
// the loops depends on how many colour buttons there are.
TEST_F(ConfigHalvesTest, ColourWindowHasOnlyColourButtonsAndOpensOnExit) {
    storeConfig();
    auto* f = open<frmConfigColors>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Configure Color Preferences"));
    EXPECT_TRUE(f->mnuSetColors->Visible());
    EXPECT_TRUE(f->mnuResetColors->Visible());
    EXPECT_FALSE(f->mnuResetAddressDefaults->Visible());
    EXPECT_FALSE(f->mnuResetNamesDefaults->Visible());
    EXPECT_FALSE(f->mnuResetBoardLogging->Visible());
    EXPECT_FALSE(f->mnuResetResetonExitOption->Visible());
    EXPECT_EQ(f->cmbChipSetType[0], nullptr);
    EXPECT_EQ(f->txtLogFilePath, nullptr);
    EXPECT_TRUE(f->cmdCancel->isEnabled());
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->mnuFileCancel->Enabled());
    EXPECT_EQ(f->cmdSetColorIndicator[9]->text(), QStringLiteral("T Time Bkgnd"));
    // The stored test colours carry the button's number in the low byte (3 gives 0x000103, group
    // index 7 gives 0x020007), so two swapped buttons would show up as a wrong value.
    EXPECT_EQ(f->cmdSetColorIndicator[3]->BackColor(), 0x000103);
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[7]->BackColor(), 0x020007);
    EXPECT_EQ(focused(), f->cmdExit);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdCancel);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdSetColorIndicator[3]) << "Time On follows Cancel";
    // Index 3 and seven presses make eight stops ending at index 0; two more stops come before the
    // first group button, which accounts for all ten status buttons.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdSetColorIndicator[0]);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), f->cmdSetColorGroupBkgrnd[0]);
    // The group rows share the columns of the ON buttons.
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[0]->Left(), f->cmdSetColorIndicator[1]->Left());
    // The last group button lines up with status button 7, while status buttons 1 and 2 share one
    // column.
    EXPECT_EQ(f->cmdSetColorGroupBkgrnd[7]->Left(), f->cmdSetColorIndicator[7]->Left());
    EXPECT_EQ(f->cmdSetColorIndicator[2]->Left(), f->cmdSetColorIndicator[1]->Left());
}

// A reset repaints buttons without marking a change. The first real pick marks the window, and
// Save then takes the colours of all the buttons, reset ones included.
TEST_F(ConfigHalvesTest, ColourResetsMarkNothingUntilAPickWhichThenStoresAllEighteen) {
    storeConfig();
    auto* f = open<frmConfigColors>();
    QPointer<Form> window(f);
    // Both resets run before Save is checked, since neither may enable it in this window: it has
    // no check boxes whose change would mark it.
    f->mnuResetColors->action()->trigger();
    f->mnuResetAllItem->action()->trigger();
    EXPECT_EQ(f->cmdSetColorIndicator[1]->BackColor(), 65280);
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_EQ(ConfigRecord.Boards[0].ChipSetType, QStringLiteral("PCL-725")) << "no board half here";
    dialogs.answerColor(0x0A0B0C);
    f->mnuSetColorStatus[0]->action()->trigger(); // Set Relay ON Color
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->mnuFileCancel->Enabled());
    click(f->cmdSave);
    EXPECT_FALSE(f->cmdCancel->isEnabled()) << "Save disables Cancel too";
    // The picked colour is stored along with the defaults the reset put on the other buttons:
    // 12632256 is 0xC0C0C0 and 12648447 is 0xC0FFFF. The relay name keeps its stored text.
    EXPECT_EQ(stored(QStringLiteral("ColorRelayON")), QString::number(0x0A0B0C));
    EXPECT_EQ(stored(QStringLiteral("ColorRelayOFF")), QStringLiteral("12632256"));
    EXPECT_EQ(stored(QStringLiteral("ColorRelayGroup1")), QStringLiteral("12648447"));
    EXPECT_EQ(stored(QStringLiteral("Brd1RNam1")), QStringLiteral("Pump 1"));
    dialogs.answerColor(0x0D0E0F);
    click(f->cmdSetColorGroupBkgrnd[0]);
    EXPECT_TRUE(f->cmdCancel->isEnabled()) << "the next pick enables both again";
    boxes.clear();
    // The group colour picked just above is already in the record, so answering No has to bring
    // back the stored 12648447 and not merely skip the save.
    boxes.answer(vbNo);
    click(f->cmdExit);
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_FALSE(isOpen(window));
    EXPECT_EQ(ConfigRecord.ColorRelayGroup[0], 12648447) << "No reloads the stored colours";
}

TEST_F(ConfigHalvesTest, SaveInBoardsThenCancelInColoursKeepsBoardsAndDropsColourPicks) {
    storeConfig();
    ModalScript script;
    // Save comes before Exit, so the edits are already stored and Exit has nothing to ask. The
    // typed 2C0 is read as hex, 704 in decimal.
    script.then(QStringLiteral("frmConfigBoards"), [&](frmConfigEditorBase& w) {
        typeInto(w.txtRelayName[0], QStringLiteral("Lights"));
        typeInto(w.cmbBaseAddress[0], QStringLiteral("2C0"));
        click(w.cmdSave);
        click(w.cmdExit);
    });
    script.then(QStringLiteral("frmConfigColors"), [&](frmConfigEditorBase& w) {
        EXPECT_EQ(w.cmdSetColorIndicator[1]->BackColor(), 0x000101);
        dialogs.answerColor(0x333333);
        click(w.cmdSetColorGroupBkgrnd[5]);
        dialogs.answerColor(0x444444);
        click(w.cmdSetColorIndicator[1]);
        // A group colour goes into the record at the pick itself, which is why the Cancel that
        // follows must reload the record and cannot just close the window.
        EXPECT_EQ(ConfigRecord.ColorRelayGroup[5], 0x333333);
        click(w.cmdCancel);
    });
    runSequence(script);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(ConfigRecord.Boards[0].RelayName[0], QStringLiteral("Lights"));
    EXPECT_EQ(ConfigRecord.Boards[0].BaseAddress, 0x2C0);
    EXPECT_EQ(stored(QStringLiteral("BaseAddress1")), QString::number(0x2C0));
    // The reload reads the store, which already holds the board window's Save: the new name and
    // address stay while both colour picks go.
    EXPECT_EQ(ConfigRecord.ColorRelayGroup[5], 0x020005);
    EXPECT_EQ(ConfigRecord.ColorRelayON, 0x000101);
}

// Save in the colour window writes the board half too. If Cancel in the first window left "Heater"
// in the record, that Save would store it.
TEST_F(ConfigHalvesTest, CancelInBoardsThenSaveInColoursStoresTheStoredBoardHalf) {
    storeConfig();
    ModalScript script;
    script.then(QStringLiteral("frmConfigBoards"), [&](frmConfigEditorBase& w) {
        typeInto(w.txtRelayName[3], QStringLiteral("Heater"));
        EXPECT_EQ(ConfigRecord.Boards[0].RelayName[3], QStringLiteral("Heater"));
        click(w.cmdCancel);
    });
    script.then(QStringLiteral("frmConfigColors"), [&](frmConfigEditorBase& w) {
        dialogs.answerColor(0x555555);
        click(w.cmdSetColorIndicator[4]);
        click(w.cmdSave);
        click(w.cmdExit);
    });
    runSequence(script);
    EXPECT_EQ(stored(QStringLiteral("Brd1RNam4")), QStringLiteral("Pump 4"));
    EXPECT_EQ(stored(QStringLiteral("ColorTimeOFF")), QString::number(0x555555));
}

TEST_F(ConfigHalvesTest, ExitFromBoardsAsksBeforeTheColourWindowOpens) {
    for (const int answer : {vbYes, vbNo}) {
        SCOPED_TRACE(answer == vbYes ? "Yes" : "No");
        // The Yes round leaves its card type and colour in the store, so each round begins with a
        // blank record and stores the test configuration again.
        ConfigRecord = ConfigRecordType{};
        storeConfig();
        // Shows which way the prompt went: Yes stores the whole record with this colour, while No
        // reloads and brings back 0x000102.
        ConfigRecord.ColorRelayOFF = 0x777777; // the record's colour, not yet stored
        ModalScript script;
        script.then(QStringLiteral("frmConfigBoards"), [&](frmConfigEditorBase& w) {
            typeInto(w.cmbChipSetType[0], QStringLiteral("CBRelay08"));
            // Clearing first lets the count of one, checked in the next window and again at the
            // end, stand for this single prompt.
            boxes.clear();
            boxes.answer(answer);
            click(w.cmdExit);
        });
        script.then(QStringLiteral("frmConfigColors"), [&](frmConfigEditorBase& w) {
            EXPECT_EQ(boxes.count(), 1u) << "the prompt was answered first";
            // The flag belongs to the window, not to the record, so a change made in the board
            // window does not make the colour window ask.
            EXPECT_EQ(w.FlagConfigChanged, false);
            click(w.cmdExit);
        });
        runSequence(script);
        EXPECT_EQ(boxes.count(), 1u) << "the colour window asked nothing";
        if (answer == vbYes) {
            EXPECT_EQ(stored(QStringLiteral("ChipSetType1")), QStringLiteral("CBRelay08"));
            EXPECT_EQ(stored(QStringLiteral("ColorRelayOFF")), QString::number(0x777777));
        } else {
            EXPECT_EQ(ConfigRecord.Boards[0].ChipSetType, QStringLiteral("PCL-725"));
            EXPECT_EQ(ConfigRecord.ColorRelayOFF, 0x000102);
        }
    }
}

TEST_F(ConfigHalvesTest, ColourWindowCancelledAtOnceReloadsWithoutAQuestion) {
    storeConfig();
    // Written straight into the record, past any control, so nothing marks the window as changed.
    // Cancel must reload even then.
    ConfigRecord.ColorRelayGroup[0] = 1;
    auto* f = open<frmConfigColors>();
    QPointer<Form> window(f);
    click(f->cmdCancel);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_FALSE(isOpen(window));
    EXPECT_EQ(ConfigRecord.ColorRelayGroup[0], 0x020000);
}

// A first configuration gives the colour window the default colours whether or not the board
// window stored its half: a stored configuration without chosen colours (all 0) is not taken
// for eighteen black colours. After a board Save the defaults count as a change, so leaving
// asks and Yes stores the colours the user saw.
TEST_F(ConfigHalvesTest, FirstConfigurationColoursStartFromTheDefaults) {
    // The two rounds differ in a single click on Save in the board window; the expected prompt,
    // the state of Save and the stored version all follow from it.
    for (const bool boardsSaved : {true, false}) {
        SCOPED_TRACE(boardsSaved ? "board window saved" : "board window stored nothing");
        // A store of its own for each round, so that the configuration saved in the first round
        // cannot make the second look already configured.
        test::ScratchPrefix fresh;
        ConfigRecord = ConfigRecordType{};
        boxes.clear();
        ModalScript script;
        script.then(QStringLiteral("frmConfigBoards"), [&](frmConfigEditorBase& w) {
            EXPECT_TRUE(w.cmdSave->isEnabled()) << "the default check boxes enable Save";
            if (boardsSaved) click(w.cmdSave);
            click(w.cmdExit);
        });
        script.then(QStringLiteral("frmConfigColors"), [&](frmConfigEditorBase& w) {
            EXPECT_EQ(w.cmdSetColorIndicator[0]->BackColor(), 65535);
            EXPECT_EQ(w.cmdSetColorGroupBkgrnd[0]->BackColor(), 12648447);
            // After a board Save the stored colours are all 0 and differ from the defaults on the
            // buttons, so Save is enabled. With nothing stored it stays disabled.
            EXPECT_EQ(w.cmdSave->isEnabled(), boardsSaved);
            if (boardsSaved) boxes.answer(vbYes);
            click(w.cmdExit);
        });
        runSequence(script);
        // An assertion that stops the test here, because the last box is read below and there must
        // be one.
        ASSERT_EQ(boxes.count(), boardsSaved ? 1u : 0u);
        if (boardsSaved) {
            EXPECT_EQ(boxes.last().prompt, QStringLiteral("Save File?"));
        }
        // With no Save in either window even the version entry is absent, so the next start still
        // counts as a first configuration.
        EXPECT_EQ(stored(QStringLiteral("ConfigVersion")),
                  boardsSaved ? ConfigVersionText() : REGKEYNOTFOUND);
        if (boardsSaved) {
            EXPECT_EQ(stored(QStringLiteral("ColorNameBkgrnd")), QStringLiteral("65535"));
            EXPECT_EQ(ConfigRecord.ColorRelayGroup[0], 12648447);
        }
    }
}

TEST_F(ConfigHalvesTest, ABoardWindowAloneStoresTheWholeRecordOnSave) {
    storeConfig();
    // The board window has no control for this colour. Finding it in the store after Save proves
    // that the whole record is written, not just the fields on show.
    ConfigRecord.ColorInputON = 0x888888;
    auto* f = open<frmConfigBoards>();
    f->chkResetOnExit[0]->setValue(1);
    click(f->cmdSave);
    EXPECT_EQ(stored(QStringLiteral("ResetOnExit1")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("ColorInputON")), QString::number(0x888888));
    // Reset All runs the board part alone here and must cope with the null colour buttons.
    f->mnuResetAllItem->action()->trigger(); // board defaults only: no colour buttons here
    EXPECT_EQ(f->txtRelayName[0]->Text(), QStringLiteral("Relay: 1"));
    EXPECT_EQ(ConfigRecord.ColorInputON, 0x888888);
}

TEST_F(ConfigHalvesTest, PrintWindowAndPrintScreenNameTheBitmapAfterTheWindow) {
    PdfPrinterHost printer(prefix.path() + QStringLiteral("/print.pdf"), 12000);
    auto* f = open<frmConfigColors>();
    f->mnuFilePrintForm->action()->trigger();
    f->mnuFilePrintScreen->action()->trigger();
    EXPECT_EQ(printer.jobs().size(), 2u);
    // The bitmaps land in the scratch drive's root. Only the end of each file name is compared, so
    // whatever comes before the window's name is free to vary.
    const QStringList files = QDir(prefix.driveC()).entryList(QDir::Files);
    EXPECT_TRUE(files.filter(QStringLiteral("_frmConfigColors_Window.BMP")).size() == 1)
        << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(files.filter(QStringLiteral("_frmConfigColors_Screen.BMP")).size() == 1)
        << files.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ConfigHalvesTest, ShowProceduresOpenAFreshModalWindowEachTime) {
    storeConfig();
    ModalScript script;
    // A QPointer turns null when its widget is destroyed, which is how the end of the test sees
    // that both windows were released. A plain pointer would dangle.
    std::vector<QPointer<QWidget>> opened;
    // The same name twice queues two steps, one for each of the two calls below.
    for (const char* name : {"frmConfiguration", "frmConfiguration"}) {
        script.then(QString::fromLatin1(name), [&](frmConfigEditorBase& w) {
            EXPECT_TRUE(w.isModal());
            EXPECT_EQ(w.parentWidget(), nullptr);
            opened.push_back(&w);
            click(w.cmdExit);
        });
    }
    ShowFrmConfiguration();
    ShowFrmConfiguration();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_TRUE(opened[0].isNull()) << "released when it closed";
    EXPECT_TRUE(opened[1].isNull());
    EXPECT_TRUE(script.done());
}

} // namespace
} // namespace vx
