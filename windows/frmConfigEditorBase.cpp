// SPDX-License-Identifier: MIT
#include "frmConfigEditorBase.h"

#include "app/clsConfiguration.h"
#include "app/clsPrintScreenOrForm.h"
#include "app/formpositions.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "modShowSubForms.h"
#include "modStartup.h"
#include "platform/commondialog.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "platform/vbconv.h"
#include "resources/icons.h"
#include "resources/stringtable.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>

namespace vx {

namespace {

// Where the board half stands, in twips; the full editor and the board window share it.
constexpr double kColumnLeft = 1560, kColumnStep = 1290;
constexpr double kComboWidth = 1200, kComboHeight = 315;
// Element 0 is the card type row; 1 to 4 are the port rows in the order PortBase to PortConfig.
// The step of 360 leaves 45 twips between boxes 315 high.
constexpr double kComboTop[5] = {375, 735, 1095, 1455, 1815};
// The eighth name box starts at 2220 + 7 * 375 = 4845 and ends at 5160, which keeps it clear of
// the log row at 5265.
constexpr double kNameTop = 2220, kNameStep = 375, kNameWidth = 1050, kNameHeight = 315;
constexpr double kLogTop = 5265, kResetTop = 5625, kCheckWidth = 750, kCheckHeight = 285;
constexpr double kLabelLeft = 60, kLabelWidth = 1440, kLabelHeight = 255;
constexpr double kLogRowTop = 6030;
// Right of board 4, whose boxes end at 5430 + 1200 = 6630.
constexpr double kRightLeft = 6825;

// The grey of controls that cannot be used: the system colour for inactive borders.
constexpr std::int32_t kInactiveBorder = 0xC0C0C0;

const QString kSaveTitle = QStringLiteral("Save?");
const QString kRangeTitle = QStringLiteral("Address Entry is Out of Range!");
const QString kHexTitle = QStringLiteral("Address Entry is not a Hex Number!");

// Takes the board index counted from 0: index 3 starts at 1560 + 3 * 1290 = 5430.
double ColumnLeft(int b) {
    return kColumnLeft + kColumnStep * b;
}

// Some strings of the table hold numbers, such as the string number at which another run of texts
// begins. A text that does not convert counts as 0.
int StringNumber(int id) {
    return ToInt32(LoadResString(id)).value_or(0);
}

// Hands out a reference into ConfigRecord, so the same call serves to read a port value and to
// store it. The board index is not checked here; callers keep it between 0 and HighestBoardIndex.
std::int16_t& PortRef(PortField f, int b) {
    BoardRecord& br = ConfigRecord.Boards[b];
    switch (f) {
    case PortBase:
        return br.BaseAddress;
    case PortInput:
        return br.InputAddress;
    case PortCntl:
        return br.CntlAddress;
    case PortConfig:
        break;
    }
    return br.PortConfigValue;
}

// An address is accepted when it is 0 or lies from 200 to 400 hex, both ends included; the port
// configuration is a plain byte value. 3F8 passes as an address and 1FF fails. Hex digits from
// 8000 up turn negative in a signed 16-bit field and fail both tests.
bool InRange(PortField f, std::int16_t v) {
    if (f == PortConfig) return v >= 0 && v <= 0xFF;
    return v == 0 || (v >= 0x200 && v <= 0x400);
}

// Shared by the row labels and the message of ConfigFormToRecord, so a message names a field as
// the window does.
QString PortRowLabel(PortField f) {
    switch (f) {
    case PortBase:
        return QStringLiteral("On/Off Address");
    case PortInput:
        return QStringLiteral("Inputs Address");
    case PortCntl:
        return QStringLiteral("Control Address");
    case PortConfig:
        break;
    }
    return QStringLiteral("Port Config");
}

// One comma list of the default table, element b.
QString DefaultElement(int id, int b) {
    const QStringList parts = LoadResString(id).split(QLatin1Char(','));
    // A list with fewer elements than boards yields an empty text for the missing ones; index 2 of
    // a,b,c,d is c.
    return b < parts.size() ? parts[b] : QString();
}

// Fills a suggestion list once: adding to an empty editable combo box would otherwise replace
// its text with the first item.
void FillList(ComboBox* c, const QStringList& items) {
    if (!c) return;
    // A list that already holds the same items in the same order is left alone, so the focus
    // handlers can ask for a fill each time without disturbing the box.
    bool same = c->ListCount() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = c->List(i) == items[i];
    if (same) return;
    const QString text = c->Text();
    // Signals stay blocked while the list is emptied and refilled, so nothing connected to the box
    // reacts to the passing texts. The previous blocking state is kept and put back, in case a
    // caller had already blocked them.
    const bool blocked = c->blockSignals(true);
    c->Clear();
    for (const QString& item : items)
        c->AddItem(item);
    // With no item selected, the saved text goes back last, so a typed value that is not in the
    // list survives the refill.
    c->setCurrentIndex(-1);
    c->setText(text);
    c->blockSignals(blocked);
}

// Sets a combo box's text from code with its start in view: a type name is wider than its box.
void SetComboText(ComboBox* c, const QString& t) {
    c->setText(t);
    if (c->lineEdit()) c->lineEdit()->setCursorPosition(0);
}

} // namespace

// Finds the colour of button k through the StoredSettings row with the same colorButton number and
// returns a reference into ConfigRecord, so assigning to the call stores the colour. Such a row
// must point to a 32-bit integer field: std::get throws for another type.
std::int32_t& StatusColorField(int k) {
    for (const StoredSetting& s : StoredSettings())
        if (s.colorButton == k) return *std::get<std::int32_t*>(s.field(ConfigRecord, 0, 0));
    // Every button 0 to 9 has its row; nothing else asks.
    static std::int32_t none = 0;
    // Cleared at each use, so a value written through an earlier reference does not come back as a
    // colour.
    none = 0;
    return none;
}

// ---- construction ------------------------------------------------------------------------------

frmConfigEditorBase::frmConfigEditorBase(const QString& name, double clientWidth, double clientHeight)
    : Form(name) {
    // The common start of the title; ConfigSetFormRole appends the part for a colour or board
    // window at load.
    setWindowTitle(QStringLiteral("Configure"));
    // The editor is laid out for MS Sans Serif 8 pt.
    client()->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 8));
    // The menu items exist from here on for each derived window, which lets
    // SetChangeControlsEnabled and ConfigSetFormRole use them without a null test.
    BuildMenus();
    // The menu bar must have its height before the client size can be set below it.
    if (layout()) layout()->activate();
    setClientSizeTwips(clientWidth, clientHeight);
    setBorderStyle(vbFixedSingle);
}

frmConfigEditorBase::~frmConfigEditorBase() = default;

// Counterpart of PortRef: the same field and board give the control here and the record's member
// there. Loops from PortBase to PortConfig use the pair to carry values between window and record.
ComboBox* frmConfigEditorBase::PortCombo(PortField f, int b) const {
    switch (f) {
    case PortBase:
        return cmbBaseAddress[b];
    case PortInput:
        return cmbInputAddress[b];
    case PortCntl:
        return cmbCntlAddress[b];
    case PortConfig:
        break;
    }
    return cmbPortConfigValue[b];
}

// The menu offers the same actions as the buttons by calling the same procedures, so a change to a
// click procedure reaches both. The items are owned by the form, and their handlers capture it by
// pointer.
void frmConfigEditorBase::BuildMenus() {
    QMenuBar* bar = menuBar();
    const auto item = [](QMenu* m, const QString& caption, const QString& name, int index = -1) {
        return std::make_unique<MenuItem>(m->addAction(caption), name, index);
    };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    mnuFile = std::make_unique<MenuItem>(file->menuAction(), QStringLiteral("mnuFile"));
    mnuFilePrintForm = item(file, QStringLiteral("Print Window"), QStringLiteral("mnuFilePrintForm"));
    mnuFilePrintScreen = item(file, QStringLiteral("Print Screen"), QStringLiteral("mnuFilePrintScreen"));
    file->addSeparator();
    mnuFileSave = item(file, QStringLiteral("Save Configuration"), QStringLiteral("mnuFileSave"));
    mnuFileCancel =
        item(file, QStringLiteral("Cancel (Does not Change Configuration)"), QStringLiteral("mnuFileCancel"));
    file->addSeparator();
    mnuFileExit = item(file, QStringLiteral("Exit"), QStringLiteral("mnuFileExit"));
    // Save and Cancel start disabled here as their buttons do in BuildCommandButtons;
    // SetChangeControlsEnabled later switches the menu items and buttons together.
    mnuFileSave->setEnabled(false);
    mnuFileCancel->setEnabled(false);
    mnuFilePrintForm->Click = [this] { FilePrint(false); };
    mnuFilePrintScreen->Click = [this] { FilePrint(true); };
    mnuFileSave->Click = [this] { cmdSave_Click(); };
    mnuFileCancel->Click = [this] { frmConfiguration_cmdCancel_Click(); };
    mnuFileExit->Click = [this] { frmConfiguration_cmdExit_Click(); };

    QMenu* colors = bar->addMenu(QStringLiteral("Set Colors"));
    mnuSetColors = std::make_unique<MenuItem>(colors->menuAction(), QStringLiteral("mnuSetColors"));
    struct StatusItem {
        const char* caption;
        const char* name;
        int k;
    };
    // The last member is the colour button's number, not the menu position: the tenth item carries
    // 0 and so opens the colour of cmdSetColorIndicator[0]. Reordering the rows is harmless to the
    // colours as long as each keeps its number.
    static const StatusItem statusItems[10] = {
        {"Set Relay ON Color", "mnuSetColorRelayON", 1},
        {"Set Relay OFF Color", "mnuSetColorRelayOff", 2},
        {"Set Time ON Color", "mnuSetColorTimeON", 3},
        {"Set Time Off Color", "mnuSetColorTimeOFF", 4},
        {"Set Manual ON Color", "mnuSetColorManualON", 5},
        {"Set Manual OFF Color", "mnuSetColorManualOFF", 6},
        {"Set Input ON Color", "mnuSetColorInputON", 7},
        {"Set Input OFF Color", "mnuSetColorInputOFF", 8},
        {"Set ToTal Time BackGround Color", "mnuSetColorTTimeBkgnd", 9},
        {"Set Relay Name Background Color", "mnuSetColorNameBkgrnd", 0},
    };
    for (int m = 0; m < 10; ++m) {
        const StatusItem& s = statusItems[m];
        mnuSetColorStatus[m] = item(colors, QString::fromLatin1(s.caption), QString::fromLatin1(s.name));
        const int k = s.k;
        mnuSetColorStatus[m]->Click = [this, k] { cmdSetColorIndicator_Click(k); };
    }
    for (int i = 0; i < 8; ++i) {
        mnuSetColorGroupBkgrnd[i] = item(colors, QStringLiteral("Set Background color Relay Group %1").arg(i),
                                         QStringLiteral("mnuSetColorGroupBkgrnd"), i);
        mnuSetColorGroupBkgrnd[i]->Click = [this, i] { cmdSetColorGroupBkgrnd_Click(i); };
    }

    QMenu* reset = bar->addMenu(QStringLiteral("&Reset"));
    mnuReset = std::make_unique<MenuItem>(reset->menuAction(), QStringLiteral("mnuReset"));
    mnuResetAddressDefaults =
        item(reset, QStringLiteral("Reset Address Defaults"), QStringLiteral("mnuResetAddressDefaults"));
    mnuResetNamesDefaults =
        item(reset, QStringLiteral("Reset Names Defaults"), QStringLiteral("mnuResetNamesDefaults"));
    mnuResetColors = item(reset, QStringLiteral("Reset Colors"), QStringLiteral("mnuResetColors"));
    mnuResetBoardLogging =
        item(reset, QStringLiteral("Reset Board Logging"), QStringLiteral("mnuResetBoardLogging"));
    mnuResetResetonExitOption = item(reset, QStringLiteral("Reset Reset on Exit Option"),
                                     QStringLiteral("mnuResetResetonExitOption"));
    reset->addSeparator();
    mnuResetAllItem = item(reset, QStringLiteral("Reset ALL DEFAULTS"), QStringLiteral("mnuResetAll"));
    // The argument is the first board to reset, so 0 covers the boards from the first up to
    // HighestBoardIndex. Form_Load passes a higher number to fill in just the boards added since
    // the last save.
    mnuResetAddressDefaults->Click = [this] { ConfigDefaultAddresses(0); };
    mnuResetNamesDefaults->Click = [this] { ConfigDefaultRelayNames(0); };
    mnuResetColors->Click = [this] { ConfigDefaultColors(); };
    mnuResetBoardLogging->Click = [this] { ConfigDefaultBoardLogging(0); };
    mnuResetResetonExitOption->Click = [this] { ConfigDefaultResetOnExit(0); };
    mnuResetAllItem->Click = [this] { mnuResetAll_Click(); };

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp = std::make_unique<MenuItem>(help->menuAction(), QStringLiteral("mnuHelp"));
    mnuHelpConfiguration =
        item(help, QStringLiteral("&Help Configuration"), QStringLiteral("mnuHelpConfiguration"));
    mnuHelpGeneral = item(help, QStringLiteral("Help General"), QStringLiteral("mnuHelpGeneral"));
    mnuHelpAbout = item(help, QStringLiteral("&About"), QStringLiteral("mnuHelpAbout"));
    mnuHelpConfiguration->Click = [] { ShowFrmHelpConfiguration(); };
    mnuHelpGeneral->Click = [] { ShowFrmHelpGeneral(); };
    mnuHelpAbout->Click = [] { ShowFrmAbout(); };
}

// Creates four columns whatever HighestBoardIndex says; ConfigDisableUnusedBoards greys the
// surplus at load. Names are numbered board * 8 + relay: board index 2, relay index 3 is element
// 19, at left 1560 + 2 * 1290 = 4140 and top 2220 + 3 * 375 = 3345. The caller chooses the height
// of the overlap box.
void frmConfigEditorBase::BuildBoardControls(double overlapTop) {
    QWidget* c = client();
    // The pointer comes in by reference, so the lambda sets the member itself. Labels stand 30
    // twips below the given top; the check box rows pass a top 15 higher, which puts their labels
    // at 5265 - 15 + 30 = 5280, for instance.
    const auto rowLabel = [&](Label*& l, const QString& name, const QString& caption, double top) {
        l = new Label(c, caption);
        l->setName(name);
        l->Move(kLabelLeft, top + 30, kLabelWidth, kLabelHeight);
    };
    rowLabel(lblChipSetType, QStringLiteral("lblChipSetType"), QStringLiteral("Card Name/Type"),
             kComboTop[0]);
    rowLabel(lblBaseAddress, QStringLiteral("lblBaseAddress"), PortRowLabel(PortBase), kComboTop[1]);
    rowLabel(lblInputAddress, QStringLiteral("lblInputAddress"), PortRowLabel(PortInput), kComboTop[2]);
    rowLabel(lblCntlAddress, QStringLiteral("lblCntlAddress"), PortRowLabel(PortCntl), kComboTop[3]);
    rowLabel(lblPortConfig, QStringLiteral("lblPortConfig"), PortRowLabel(PortConfig), kComboTop[4]);
    rowLabel(lblRelayName, QStringLiteral("lblRelayName"), QStringLiteral("Relay Names"), kNameTop);
    rowLabel(lblLoggingYN, QStringLiteral("lblLoggingYN"), QStringLiteral("Log This Board?"), kLogTop - 15);
    rowLabel(lblResetOnExit, QStringLiteral("lblResetOnExit"), QStringLiteral("Reset On Exit?"),
             kResetTop - 15);
    rowLabel(lblLogFilePath, QStringLiteral("lblLogFilePath"), QStringLiteral("Log File Location:"),
             kLogRowTop);

    const auto combo = [&](std::array<ComboBox*, 4>& arr, const QString& name, int b, double top) {
        auto* cb = new ComboBox(c);
        cb->setName(name, b);
        cb->setCompleter(nullptr); // the list only suggests: typing must not complete to an item
        // The blank goes in before WireBoardHandlers attaches Change, so PortChange does not turn
        // it into 0. Boards above HighestBoardIndex are not filled later and go on showing it.
        cb->setText(QStringLiteral(" "));
        cb->Move(ColumnLeft(b), top, kComboWidth, kComboHeight);
        arr[b] = cb;
    };
    for (int b = 0; b < 4; ++b) {
        lblBoard[b] = new Label(c, QStringLiteral("Board %1").arg(b + 1));
        lblBoard[b]->setName(QStringLiteral("lblBoard"), b);
        lblBoard[b]->setAlignment(Qt::AlignCenter);
        lblBoard[b]->Move(ColumnLeft(b), 60, kComboWidth, kLabelHeight);
        combo(cmbChipSetType, QStringLiteral("cmbChipSetType"), b, kComboTop[0]);
        combo(cmbBaseAddress, QStringLiteral("cmbBaseAddress"), b, kComboTop[1]);
        combo(cmbInputAddress, QStringLiteral("cmbInputAddress"), b, kComboTop[2]);
        combo(cmbCntlAddress, QStringLiteral("cmbCntlAddress"), b, kComboTop[3]);
        combo(cmbPortConfigValue, QStringLiteral("cmbPortConfigValue"), b, kComboTop[4]);
        for (int r = 0; r < 8; ++r) {
            auto* t = new TextBox(c);
            t->setName(QStringLiteral("txtRelayName"), b * 8 + r);
            t->setText(QStringLiteral(" "));
            t->Move(ColumnLeft(b), kNameTop + kNameStep * r, kNameWidth, kNameHeight);
            txtRelayName[b * 8 + r] = t;
        }
        chkLogBoard[b] = new CheckBox(c, QStringLiteral("Log"));
        chkLogBoard[b]->setName(QStringLiteral("chkLogBoard"), b);
        chkLogBoard[b]->Move(ColumnLeft(b), kLogTop, kCheckWidth, kCheckHeight);
        chkResetOnExit[b] = new CheckBox(c, QStringLiteral("Reset "));
        chkResetOnExit[b]->setName(QStringLiteral("chkResetOnExit"), b);
        chkResetOnExit[b]->Move(ColumnLeft(b), kResetTop, kCheckWidth, kCheckHeight);
    }
    chkWarnOverlapTime = new CheckBox(c, QStringLiteral("Warn Overlapping Time"));
    chkWarnOverlapTime->setName(QStringLiteral("chkWarnOverlapTime"));
    // Its caption is wider than the room beside board 4: a narrow face of the same height fits.
    QFont narrow = c->font();
    narrow.setFamily(QStringLiteral("Arial Narrow"));
    // Qualified to reach Qt's own setFont, which takes a QFont.
    chkWarnOverlapTime->QWidget::setFont(narrow);
    // The box starts at 5430 + 750 + 30 = 6210 and takes the rest of the 8115 client width less a
    // margin of 15, which is 1890 twips.
    const double overlapLeft = ColumnLeft(3) + kCheckWidth + 30;
    chkWarnOverlapTime->Move(overlapLeft, overlapTop, 8115 - 15 - overlapLeft, kCheckHeight);

    txtLogFilePath = new TextBox(c);
    txtLogFilePath->setName(QStringLiteral("txtLogFilePath"));
    txtLogFilePath->Move(kColumnLeft, kLogRowTop, 5010, kNameHeight);
    cmdLogFilePathBrowse = new CommandButton(c, QStringLiteral("Browse"));
    cmdLogFilePathBrowse->setName(QStringLiteral("cmdLogFilePathBrowse"));
    cmdLogFilePathBrowse->Move(kColumnLeft + 5010 + 90, kLogRowTop - 30, 1035, 375);

    // Comes last because the handlers capture the control pointers set above.
    WireBoardHandlers();
}

void frmConfigEditorBase::BuildBackgroundLabel() {
    lblBackground = new Label(client(), QStringLiteral("BackGround"));
    lblBackground->setName(QStringLiteral("lblBackground"));
    lblBackground->setAlignment(Qt::AlignCenter);
    lblBackground->Move(kRightLeft, 60, 1230, kLabelHeight);
    lblBackground->MouseMove = [this](int, int, double, double) {
        LoadTipOnce(lblBackground, resid::TipChipSetType);
    };
}

// The caller supplies the positions, while index k ties together the caption, the tip, the menu
// item and StatusColorField. A button is also the store of its unsaved colour: its background is
// what ConfigFormToRecord reads back, so it must not be recoloured for mere decoration.
void frmConfigEditorBase::BuildColorButtons(const std::array<QPointF, 10>& status,
                                            const std::array<QPointF, 8>& group) {
    static const char* const statusCaptions[10] = {"Name Bkgnd", "Relay ON",    "Relay Off",  "Time On",
                                                   "Time Off",   "Manual On",   "Manual Off", "Input On",
                                                   "Input Off",  "T Time Bkgnd"};
    for (int k = 0; k < 10; ++k) {
        auto* b = new CommandButton(client(), QString::fromLatin1(statusCaptions[k]));
        b->setName(QStringLiteral("cmdSetColorIndicator"), k);
        b->Move(status[k].x(), status[k].y(), 1140, 315);
        b->Click = [this, k] { cmdSetColorIndicator_Click(k); };
        // The tip follows the hovered button at every move.
        b->MouseMove = [this, k](int, int, double, double) {
            // StatusColorTipsFirst names a string that holds the number of the first tip, so the
            // tip takes two lookups: button 3 shows the string at that number plus 3.
            cmdSetColorIndicator[k]->setToolTipText(
                LoadResString(StringNumber(resid::StatusColorTipsFirst) + k));
        };
        cmdSetColorIndicator[k] = b;
    }
    for (int i = 0; i < 8; ++i) {
        auto* b = new CommandButton(client(), QStringLiteral("Group %1 Color").arg(i + 1));
        b->setName(QStringLiteral("cmdSetColorGroupBkgrnd"), i);
        b->Move(group[i].x(), group[i].y(), 1140, 315);
        b->Click = [this, i] { cmdSetColorGroupBkgrnd_Click(i); };
        b->MouseMove = [this, i](int, int, double, double) {
            cmdSetColorGroupBkgrnd[i]->setToolTipText(
                LoadResString(StringNumber(resid::GroupColorTipsFirst) + i));
        };
        cmdSetColorGroupBkgrnd[i] = b;
    }
}

// Positions and sizes are in twips. Save and Cancel stay disabled until ConfigMarkChanged reports
// an edit, unless a derived constructor enables one itself; Exit is usable from the start.
void frmConfigEditorBase::BuildCommandButtons(const QString& cancelCaption, QPointF save, QPointF cancel,
                                              QPointF exit, double width, double height) {
    cmdSave = new CommandButton(client(), QStringLiteral("Save"));
    cmdSave->setName(QStringLiteral("cmdSave"));
    cmdSave->Move(save.x(), save.y(), width, height);
    cmdSave->setEnabled(false);
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdCancel = new CommandButton(client(), cancelCaption);
    cmdCancel->setName(QStringLiteral("cmdCancel"));
    cmdCancel->Move(cancel.x(), cancel.y(), width, height);
    cmdCancel->setEnabled(false);
    // Cancel and Exit do not take the focus, so the box that has it is not validated by the
    // click: throwing the edits away needs no valid field, and leaving a window whose boxes hold
    // what it opened with asks nothing. Exit validates a box the user has typed in (see
    // ValidateEditedBox); Save takes the focus, so a port out of range is refused first.
    cmdCancel->setFocusPolicy(Qt::TabFocus);
    cmdCancel->Click = [this] { frmConfiguration_cmdCancel_Click(); };
    cmdExit = new CommandButton(client(), QStringLiteral("Exit"));
    cmdExit->setName(QStringLiteral("cmdExit"));
    cmdExit->Move(exit.x(), exit.y(), width, height);
    cmdExit->setFocusPolicy(Qt::TabFocus);
    cmdExit->Click = [this] { frmConfiguration_cmdExit_Click(); };
}

// Null entries are dropped, so a window may list controls it has not built. The list is kept
// because Form_Load walks it to choose the first focus.
void frmConfigEditorBase::SetTabOrder(const std::vector<QWidget*>& order) {
    tabOrder_.clear();
    for (QWidget* w : order)
        if (w) tabOrder_.push_back(w);
    // Qt links two widgets per call, so the chain is made from neighbours: a, b, c needs the calls
    // a-b and b-c. Lists of none or one need no call.
    for (std::size_t i = 1; i < tabOrder_.size(); ++i)
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
}

// Connects the board controls to ConfigRecord. Text boxes and combo boxes write to the record when
// they are validated, check boxes when they are clicked, and a real difference calls
// ConfigMarkChanged. Handlers that write return early for boards above HighestBoardIndex.
// BuildBoardControls must have created the controls first.
void frmConfigEditorBase::WireBoardHandlers() {
    for (int b = 0; b < 4; ++b) {
        for (int f = PortBase; f <= PortConfig; ++f) {
            // The handlers outlive this loop, so they capture the field, board and control by
            // value; a reference to a loop variable would dangle.
            const auto field = static_cast<PortField>(f);
            ComboBox* cb = PortCombo(field, b);
            cb->Change = [this, field, b] { PortChange(field, b); };
            cb->GotFocus = [this, b, cb] {
                // The list is filled before the text is selected, because a refill sets the text
                // again and would lose the selection.
                ConfigLoadAddressLists(b);
                cb->selectAllText();
            };
            cb->KeyPress = [this, cb](int& k) { EnterMovesOn(k, cb); };
            cb->Validate = [this, field, b](bool& cancel) { PortValidate(field, b, cancel); };
        }
        ComboBox* type = cmbChipSetType[b];
        type->GotFocus = [this, b, type] {
            ConfigLoadChipSetTypes(b);
            type->selectAllText();
        };
        type->KeyPress = [this, type](int& k) { EnterMovesOn(k, type); };
        // A card type may be free text, so nothing is refused here. The comparison keeps a mere
        // pass through the box from counting as a change.
        type->Validate = [this, b, type](bool&) {
            if (b > HighestBoardIndex) return;
            BoardRecord& br = ConfigRecord.Boards[b];
            if (type->Text() != br.ChipSetType) {
                br.ChipSetType = type->Text();
                ConfigMarkChanged();
            }
        };
        for (int r = 0; r < 8; ++r) {
            const int k = b * 8 + r;
            TextBox* t = txtRelayName[k];
            t->GotFocus = [t] { t->selectAll(); };
            t->KeyPress = [this, t](int& key) { EnterMovesOn(key, t); };
            t->Validate = [this, k, t](bool&) {
                // Undoes the numbering of the name boxes: 19 / 8 = 2 is the board index and 19 % 8
                // = 3 the relay index.
                const int bb = k / 8, rr = k % 8;
                if (bb > HighestBoardIndex) return;
                QString& name = ConfigRecord.Boards[bb].RelayName[rr];
                if (t->Text() != name) {
                    name = t->Text();
                    ConfigMarkChanged();
                }
            };
            t->MouseMove = [this, t](int, int, double, double) { LoadTipOnce(t, resid::TipRelayName); };
        }
        CheckBox* log = chkLogBoard[b];
        log->Click = [this, b, log] {
            if (b > HighestBoardIndex) return;
            std::int16_t& v = ConfigRecord.Boards[b].LogBoard;
            // A box value equal to the record is ignored, so showing the record in the box does
            // not count as an edit.
            if (log->Value() != v) {
                v = static_cast<std::int16_t>(log->Value());
                ConfigMarkChanged();
            }
        };
        log->MouseMove = [this, log](int, int, double, double) { LoadTipOnce(log, resid::TipLogBoard); };
        CheckBox* reset = chkResetOnExit[b];
        reset->Click = [this, b, reset] {
            if (b > HighestBoardIndex) return;
            std::int16_t& v = ConfigRecord.Boards[b].ResetOnExit;
            if (reset->Value() != v) {
                v = static_cast<std::int16_t>(reset->Value());
                ConfigMarkChanged();
            }
        };
        reset->MouseMove = [this, reset](int, int, double, double) {
            LoadTipOnce(reset, resid::TipResetOnExit);
        };
        lblBoard[b]->MouseMove = [this, b](int, int, double, double) {
            LoadTipOnce(lblBoard[b], resid::TipBoard);
        };
    }

    // The flag is compared as a number with the box value: a set box (1) always differs from
    // True (-1), so every click of a set box stores True again and marks the window changed.
    chkWarnOverlapTime->Click = [this] {
        const int flag = ConfigRecord.WarnOverLapTime ? -1 : 0;
        if (chkWarnOverlapTime->Value() != flag) {
            ConfigRecord.WarnOverLapTime = chkWarnOverlapTime->Value() == 1;
            ConfigMarkChanged();
        }
    };
    chkWarnOverlapTime->MouseMove = [this](int, int, double, double) {
        LoadTipOnce(chkWarnOverlapTime, resid::TipWarnOverlapTime);
    };

    txtLogFilePath->GotFocus = [this] { txtLogFilePath->selectAll(); };
    txtLogFilePath->KeyPress = [this](int& k) { EnterMovesOn(k, txtLogFilePath); };
    // Brings the path to one form, ending in a backslash, before comparing and storing it: D:\Logs
    // becomes D:\Logs\. Comparing first would report a change when just the final backslash had
    // been left off.
    txtLogFilePath->Validate = [this](bool&) {
        QString t = txtLogFilePath->Text();
        if (t.isEmpty()) {
            // An emptied box is refilled from the record, or with the root of drive C when the
            // record has no path. The return leaves the record and the change flag as they were.
            txtLogFilePath->setText(ConfigRecord.LogFilePath.isEmpty() ? QStringLiteral("c:\\")
                                                                       : ConfigRecord.LogFilePath);
            return;
        }
        if (!t.endsWith(QLatin1Char('\\'))) {
            t += QLatin1Char('\\');
            txtLogFilePath->setText(t);
        }
        if (t != ConfigRecord.LogFilePath) {
            ConfigRecord.LogFilePath = t;
            ConfigMarkChanged();
        }
    };
    txtLogFilePath->DblClick = [this] { cmdLogFilePathBrowse_Click(); };
    txtLogFilePath->MouseMove = [this](int, int, double, double) {
        LoadTipOnce(txtLogFilePath, resid::TipLogFilePath);
    };
    cmdLogFilePathBrowse->Click = [this] { cmdLogFilePathBrowse_Click(); };
    cmdLogFilePathBrowse->MouseMove = [this](int, int, double, double) {
        LoadTipOnce(cmdLogFilePathBrowse, resid::TipLogFilePath);
    };

    const std::pair<Label*, int> labelTips[] = {
        {lblChipSetType, resid::TipChipSetType},   {lblBaseAddress, resid::TipBaseAddress},
        {lblInputAddress, resid::TipInputAddress}, {lblCntlAddress, resid::TipCntlAddress},
        {lblPortConfig, resid::TipPortConfig},     {lblRelayName, resid::TipRelayName},
        {lblLoggingYN, resid::TipLogBoard},        {lblResetOnExit, resid::TipResetOnExit},
        {lblLogFilePath, resid::TipLogFilePath}};
    for (const auto& [label, id] : labelTips) {
        // Plain copies, because a lambda cannot capture a structured binding before C++20.
        Label* l = label;
        const int tip = id;
        l->MouseMove = [this, l, tip](int, int, double, double) { LoadTipOnce(l, tip); };
    }
}

// ---- small helpers -----------------------------------------------------------------------------

void frmConfigEditorBase::EnterMovesOn(int& keyAscii, QWidget* from) {
    if (keyAscii != 13) return;
    // A code of 0 swallows the key, so Enter acts as Tab and does not reach the box as well.
    keyAscii = 0;
    SendTab(from);
}

// Mouse moves come in great numbers, so the string is loaded at the first one and the tip then
// stays. A tip set by other code is kept too.
void frmConfigEditorBase::LoadTipOnce(Control* c, int id) {
    if (c && c->ToolTipText().isEmpty()) c->setToolTipText(LoadResString(id));
}

void frmConfigEditorBase::SetChangeControlsEnabled(bool on) {
    // The buttons are tested because a window can be without them; the menu items come from the
    // constructor.
    if (cmdSave) cmdSave->setEnabled(on);
    if (cmdCancel) cmdCancel->setEnabled(on);
    mnuFileSave->setEnabled(on);
    mnuFileCancel->setEnabled(on);
}

void frmConfigEditorBase::FilePrint(bool screen) {
    if (screen)
        clsPrintScreenOrForm().mPrintScreen(*this);
    else
        clsPrintScreenOrForm().mPrintForm(*this);
}

// ---- procedures --------------------------------------------------------------------------------

void frmConfigEditorBase::ConfigMarkChanged() {
    // The flag makes Form_QueryUnload ask about saving, and the enabled buttons show the same
    // state to the user. Repeated calls do no harm, so handlers need not check whether the window
    // is already marked.
    FlagConfigChanged = true;
    SetChangeControlsEnabled(true);
}

// Returns 0 when the window may close and vbCancel when it must stay. The second button, No, is
// the default, so a plain Enter does not save.
std::int16_t frmConfigEditorBase::frmConfiguration_FormAskFileSaveCancel(const QString&) {
    switch (MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbDefaultButton2, kSaveTitle, this)) {
    case vbYes:
        ConfigFormToRecord();
        clsConfiguration().ConfigurationSaveToReg();
        return 0;
    // Handlers may already have written edits into ConfigRecord, so No has to read the stored
    // configuration back; closing alone would leave those edits in force.
    case vbNo:
        clsConfiguration().ConfigurationLoadFromReg();
        return 0;
    default:
        return vbCancel;
    }
}

// The combo boxes get no mouse handler in WireBoardHandlers, so their tips are loaded here at once
// and not at the first hover.
void frmConfigEditorBase::FormLoadCmbBoxToolTips() {
    if (!HasBoards()) return;
    for (int b = 0; b <= HighestBoardIndex; ++b) {
        cmbChipSetType[b]->setToolTipText(LoadResString(resid::TipChipSetType));
        cmbBaseAddress[b]->setToolTipText(LoadResString(resid::TipBaseAddress));
        cmbInputAddress[b]->setToolTipText(LoadResString(resid::TipInputAddress));
        cmbCntlAddress[b]->setToolTipText(LoadResString(resid::TipCntlAddress));
        cmbPortConfigValue[b]->setToolTipText(LoadResString(resid::TipPortConfig));
    }
}

// The board argument is unused: the lists of the boards in use are filled together, and FillList
// skips those already filled.
void frmConfigEditorBase::ConfigLoadAddressLists(int) {
    if (!HasBoards()) return;
    const int first = StringNumber(resid::PortRowsFirst), last = StringNumber(resid::PortRowsLast);
    QStringList lists[4];
    // Both ends count, so numbers 10 to 12 would give three rows. A row is split across the lists:
    // from a,b,c,d the base list gets a, the input list b, the control list c and the
    // configuration list d.
    for (int k = 0; k <= last - first; ++k) {
        const QStringList fields = LoadResString(first + k).split(QLatin1Char(','));
        // A row with missing fields adds empty items, which keeps the four lists equally long and
        // an item at the same place in each from the same row.
        for (int f = 0; f < 4; ++f)
            lists[f] << (f < fields.size() ? fields[f] : QString());
    }
    for (int b = 0; b <= HighestBoardIndex; ++b)
        for (int f = PortBase; f <= PortConfig; ++f)
            FillList(PortCombo(static_cast<PortField>(f), b), lists[f]);
}

// Unlike the address lists, this fills the one board asked for. The index is checked against the
// four columns, since it selects the array element directly.
void frmConfigEditorBase::ConfigLoadChipSetTypes(int Index) {
    if (!HasBoards() || Index < 0 || Index > 3) return;
    const int first = StringNumber(resid::ChipSetTypesFirst), last = StringNumber(resid::ChipSetTypesLast);
    QStringList names;
    for (int k = 0; k <= last - first; ++k)
        names << LoadResString(first + k);
    FillList(cmbChipSetType[Index], names);
}

// The form's name decides which menu items make sense; a window with another name keeps them as
// they are. The title is appended to, so a second run on the same window would add the text twice.
void frmConfigEditorBase::ConfigSetFormRole() {
    if (Name() == QLatin1String("frmConfigColors")) {
        setWindowTitle(windowTitle() + QStringLiteral(" Color Preferences"));
        mnuResetAddressDefaults->setVisible(false);
        mnuResetNamesDefaults->setVisible(false);
        mnuResetBoardLogging->setVisible(false);
        mnuResetResetonExitOption->setVisible(false);
        mnuResetColors->setVisible(true);
    } else if (Name() == QLatin1String("frmConfigBoards")) {
        setWindowTitle(windowTitle() + QStringLiteral(" Board Address & Logging Options"));
        mnuSetColors->setVisible(false);
        mnuResetColors->setVisible(false);
    }
}

// With HighestBoardIndex at 1, the columns at index 2 and 3 are disabled and greyed; at 3 the loop
// does not run.
void frmConfigEditorBase::ConfigDisableUnusedBoards() {
    if (!HasBoards()) return;
    for (int b = HighestBoardIndex + 1; b <= 3; ++b) {
        for (ComboBox* cb : {cmbChipSetType[b], cmbBaseAddress[b], cmbInputAddress[b], cmbCntlAddress[b],
                             cmbPortConfigValue[b]}) {
            cb->setEnabled(false);
            cb->setBackColor(kInactiveBorder);
        }
        for (int r = 0; r < 8; ++r) {
            txtRelayName[b * 8 + r]->setEnabled(false);
            txtRelayName[b * 8 + r]->setBackColor(kInactiveBorder);
        }
        for (CheckBox* c : {chkLogBoard[b], chkResetOnExit[b]}) {
            c->setEnabled(false);
            c->setBackColor(kInactiveBorder);
        }
    }
}

// Shows the record in whichever halves the window has and is the mirror of ConfigFormToRecord, so
// a field added to one belongs in the other as well. Boards above HighestBoardIndex are left out.
void frmConfigEditorBase::ConfigRecordToForm() {
    ConfigRecordType& c = ConfigRecord;
    if (HasBoards()) {
        for (int b = 0; b <= HighestBoardIndex; ++b) {
            const BoardRecord& br = c.Boards[b];
            SetComboText(cmbChipSetType[b], br.ChipSetType);
            for (int f = PortBase; f <= PortConfig; ++f)
                PortCombo(static_cast<PortField>(f), b)
                    ->setText(HexPortText(PortRef(static_cast<PortField>(f), b)));
            chkLogBoard[b]->setValue(br.LogBoard);
            chkResetOnExit[b]->setValue(br.ResetOnExit);
            for (int r = 0; r < 8; ++r)
                txtRelayName[b * 8 + r]->setText(br.RelayName[r]);
        }
        txtLogFilePath->setText(c.LogFilePath);
        chkWarnOverlapTime->setValue(c.WarnOverLapTime ? 1 : 0);
    }
    if (HasColors()) {
        for (int k = 0; k < 10; ++k)
            cmdSetColorIndicator[k]->setBackColor(StatusColorField(k));
        for (int i = 0; i < 8; ++i)
            cmdSetColorGroupBkgrnd[i]->setBackColor(c.ColorRelayGroup[i]);
    }
}

// Gathers the window back into the record before it is stored. Ports merely have to parse here, as
// the range is PortValidate's concern. Values of a half the window lacks stay as they are in the
// record, so the board and colour windows do not overwrite each other's part.
void frmConfigEditorBase::ConfigFormToRecord() {
    ConfigRecordType& c = ConfigRecord;
    if (HasBoards()) {
        // Refused port texts are collected, so that one message after the loop names them together
        // instead of interrupting at each field.
        QStringList kept;
        for (int b = 0; b <= HighestBoardIndex; ++b) {
            BoardRecord& br = c.Boards[b];
            br.ChipSetType = cmbChipSetType[b]->Text();
            for (int f = PortBase; f <= PortConfig; ++f) {
                const auto field = static_cast<PortField>(f);
                ComboBox* cb = PortCombo(field, b);
                std::int16_t& v = PortRef(field, b);
                // A field left with a text that is no hex number keeps the record's value, and
                // the field shows that value again so the window tells what is stored.
                const bool blank = cb->Text().isEmpty() || cb->Text() == QLatin1String(" ");
                // Empty and blank texts count as 0. For example, 3F8 is stored as 1016, while XYZ
                // does not parse, leaves the record alone and adds a line to the message.
                if (const auto parsed = ParseHexPort(blank ? QStringLiteral("0") : cb->Text())) {
                    v = *parsed;
                } else {
                    kept << QStringLiteral("Board %1 %2: \"%3\" kept as %4")
                                .arg(b + 1)
                                .arg(PortRowLabel(field), cb->Text(), HexPortText(v));
                    cb->setText(HexPortText(v));
                }
            }
            for (int r = 0; r < 8; ++r)
                br.RelayName[r] = txtRelayName[b * 8 + r]->Text();
            br.LogBoard = static_cast<std::int16_t>(chkLogBoard[b]->Value());
            br.ResetOnExit = static_cast<std::int16_t>(chkResetOnExit[b]->Value());
        }
        c.LogFilePath = txtLogFilePath->Text();
        // The record holds a flag and the control a number; 1 alone counts as set.
        c.WarnOverLapTime = chkWarnOverlapTime->Value() == 1;
        // Shown once the board values are in the record, so the values named as kept are those the
        // caller goes on to store.
        if (!kept.isEmpty())
            MsgBox(QStringLiteral("Enter Addresses as Hex numbers (digits 0-9 and A-F, up to 4 digits)") +
                       vbCrLf + vbCrLf + kept.join(vbCrLf) + vbCrLf,
                   vbOKOnly + vbExclamation, kHexTitle, this);
    }
    if (HasColors()) {
        for (int k = 0; k < 10; ++k)
            StatusColorField(k) = cmdSetColorIndicator[k]->BackColor();
        for (int i = 0; i < 8; ++i)
            c.ColorRelayGroup[i] = cmdSetColorGroupBkgrnd[i]->BackColor();
    }
}

// Resets from the given board up to HighestBoardIndex; a negative start counts as 0, and a start
// beyond the last board does nothing. The early return for a window without boards lets
// mnuResetAll_Click and Form_Load call this in either half.
void frmConfigEditorBase::ConfigDefaultAddresses(int first) {
    if (!HasBoards()) return;
    for (int b = std::max(0, first); b <= HighestBoardIndex; ++b) {
        SetComboText(cmbChipSetType[b], DefaultElement(resid::DefaultChipSetTypes, b));
        // The four default lists lie one after another in the order of PortField, so the field
        // number is added to the first; the board number picks the element inside the list.
        for (int f = PortBase; f <= PortConfig; ++f)
            PortCombo(static_cast<PortField>(f), b)->setText(DefaultElement(resid::DefaultPortsFirst + f, b));
    }
}

// The numbering starts again on each board, so the first name is Relay: 1 throughout.
void frmConfigEditorBase::ConfigDefaultRelayNames(int first) {
    if (!HasBoards()) return;
    for (int b = std::max(0, first); b <= HighestBoardIndex; ++b)
        for (int r = 0; r < 8; ++r)
            txtRelayName[b * 8 + r]->setText(QStringLiteral("Relay: %1").arg(r + 1));
}

void frmConfigEditorBase::ConfigDefaultBoardLogging(int first) {
    if (!HasBoards()) return;
    for (int b = std::max(0, first); b <= HighestBoardIndex; ++b)
        chkLogBoard[b]->setValue(1);
}

void frmConfigEditorBase::ConfigDefaultResetOnExit(int first) {
    if (!HasBoards()) return;
    for (int b = std::max(0, first); b <= HighestBoardIndex; ++b)
        chkResetOnExit[b]->setValue(1);
}

// Used when nothing is stored yet. mnuResetAll_Click leaves it out, so a reset of the defaults
// does not move the user's log folder.
void frmConfigEditorBase::ConfigDefaultLogFilePath() {
    if (HasBoards()) txtLogFilePath->setText(QStringLiteral("c:\\"));
}

void frmConfigEditorBase::ConfigDefaultWarnOverlapTime() {
    if (HasBoards()) chkWarnOverlapTime->setValue(1);
}

// Recolours the buttons and not the record, which takes the colours over in ConfigFormToRecord. A
// default text that is not a hex literal leaves its button as it was.
void frmConfigEditorBase::ConfigDefaultColors() {
    if (!HasColors()) return;
    for (int k = 0; k < 10; ++k)
        if (const auto v = ParseHexLiteral(LoadResString(resid::DefaultStatusColorFirst + k)))
            cmdSetColorIndicator[k]->setBackColor(*v);
    for (int i = 0; i < 8; ++i)
        if (const auto v = ParseHexLiteral(LoadResString(resid::DefaultGroupColorFirst + i)))
            cmdSetColorGroupBkgrnd[i]->setBackColor(*v);
}

// ---- handlers ----------------------------------------------------------------------------------

void frmConfigEditorBase::PortChange(PortField f, int b) {
    ComboBox* cb = PortCombo(f, b);
    const QString t = cb->Text();
    // Emptying the box turns its text into 0 straight away. If setText raises Change again, the
    // text is no longer blank and the second call ends at this test.
    if (t.isEmpty() || t == QLatin1String(" ")) cb->setText(QStringLiteral("0"));
}

// Decides whether the focus may leave a port box. A text that is no hex number or an address out
// of range sets cancel and shows a message, with the record untouched; an accepted new value is
// stored and marks the window changed. Entering 1FF as an address is refused, whereas 3F8 is
// stored as 1016.
void frmConfigEditorBase::PortValidate(PortField f, int b, bool& cancel) {
    if (b > HighestBoardIndex) return;
    ComboBox* cb = PortCombo(f, b);
    if (cb->Text().isEmpty() || cb->Text() == QLatin1String(" ")) cb->setText(QStringLiteral("0"));
    const auto parsed = ParseHexPort(cb->Text());
    if (!parsed) {
        cancel = true;
        MsgBox(
            QStringLiteral(
                "Enter the Address as a Hex number: digits 0-9 and A-F, up to 4 digits, no signs or blanks") +
                vbCrLf,
            vbOKOnly, kHexTitle, this);
        return;
    }
    std::int16_t& v = PortRef(f, b);
    // Comes before the range test, so a value that was stored earlier can be passed over without a
    // message even if it lies outside the range.
    if (*parsed == v) return;
    if (!InRange(f, *parsed)) {
        cancel = true;
        MsgBox((f == PortConfig ? QStringLiteral("Enter Address between Hex 0-FF (Dec 0-255)")
                                : QStringLiteral("Enter Address between Hex 280-3FF (Dec 640-1024)")) +
                   vbCrLf,
               vbOKOnly, kRangeTitle, this);
        return;
    }
    v = *parsed;
    // Shows the number as HexPortText writes it, the same form ConfigRecordToForm uses.
    cb->setText(HexPortText(v));
    ConfigMarkChanged();
}

void frmConfigEditorBase::cmdLogFilePathBrowse_Click() {
    if (!HasBoards()) return;
    // The sub-window hands its choice over through ConfigRecord.LogFilePath, not as a result, so
    // the box is brought in line with the record afterwards.
    ShowFrmLogFilePath();
    if (ConfigRecord.LogFilePath != txtLogFilePath->Text()) txtLogFilePath->setText(ConfigRecord.LogFilePath);
    ConfigMarkChanged();
}

// The record must take over the window before it is written to the registry, or the previous
// values would be stored. Clearing the flag afterwards lets the window close without a question
// until the next edit.
void frmConfigEditorBase::cmdSave_Click() {
    ConfigFormToRecord();
    clsConfiguration().ConfigurationSaveToReg();
    FlagConfigChanged = false;
    SetChangeControlsEnabled(false);
}

void frmConfigEditorBase::frmConfiguration_cmdCancel_Click() {
    StartupConfigCheck();
    // Cleared before Unload, since Form_QueryUnload would otherwise ask whether to save the edits
    // being thrown away.
    FlagConfigChanged = false;
    Unload();
}

// Form_QueryUnload validates the box for the window's close box alone, so Exit has to do it here.
// Whether to save is still asked there.
void frmConfigEditorBase::frmConfiguration_cmdExit_Click() {
    if (ValidateEditedBox()) Unload();
}

// Leaving by Exit or the close box while the user is still typing in a box: the box is validated
// as if it were left, so its text is not lost unasked and a refused text keeps the window open.
bool frmConfigEditorBase::ValidateEditedBox() {
    Control* c = ActiveControl(this);
    // A TextBox is itself a line edit, while a ComboBox contains one. For another control, or when
    // none is active, edit stays null and there is nothing to validate.
    QLineEdit* edit = dynamic_cast<TextBox*>(c);
    if (auto* combo = dynamic_cast<ComboBox*>(c)) edit = combo->lineEdit();
    // Qt sets this mark when the user types and clears it when code sets the text, so a box
    // showing its loaded value is let through unchecked.
    if (!edit || !edit->isModified()) return true;
    if (!RunValidate(c->widget(), nullptr)) return false;
    // Keeps an accepted text from being validated again at the next attempt to leave, for example
    // after Cancel in the save question.
    edit->setModified(false);
    return true;
}

// The chosen colour stays on the button until ConfigFormToRecord collects it. Closing the colour
// dialog without a choice changes nothing and does not mark the window.
void frmConfigEditorBase::cmdSetColorIndicator_Click(int k) {
    if (!HasColors() || k < 0 || k > 9) return;
    CommandButton* b = cmdSetColorIndicator[k];
    const auto chosen = ShowColor(b->BackColor(), this, QStringLiteral("Select Status Color"));
    if (!chosen) return;
    b->setBackColor(*chosen);
    ConfigMarkChanged();
}

void frmConfigEditorBase::cmdSetColorGroupBkgrnd_Click(int i) {
    if (!HasColors() || i < 0 || i > 7) return;
    CommandButton* b = cmdSetColorGroupBkgrnd[i];
    const auto chosen = ShowColor(b->BackColor(), this, QStringLiteral("Select Group Background Color"));
    if (!chosen) return;
    b->setBackColor(*chosen);
    // Group colours also go into the record at once; answering No to the save question reads the
    // stored ones back.
    ConfigRecord.ColorRelayGroup[i] = *chosen;
    ConfigMarkChanged();
}

// Serves the full editor and both halves, because the procedures for controls a window lacks
// return at once.
void frmConfigEditorBase::mnuResetAll_Click() {
    ConfigDefaultAddresses(0);
    ConfigDefaultRelayNames(0);
    ConfigDefaultColors();
    ConfigDefaultBoardLogging(0);
    ConfigDefaultResetOnExit(0);
    ConfigDefaultWarnOverlapTime();
}

// ---- life cycle --------------------------------------------------------------------------------

bool frmConfigEditorBase::NoColorsChosen() {
    // Ten status and eight group colours that are 0 throughout are taken as never set. A single
    // other value is enough to keep the stored colours, so one chosen black does not bring the
    // defaults back.
    for (int k = 0; k < 10; ++k)
        if (StatusColorField(k) != 0) return false;
    for (const std::int32_t c : ConfigRecord.ColorRelayGroup)
        if (c != 0) return false;
    return true;
}

// Fills the window in one of two ways: from the record when a version is stored, with defaults
// added for boards the version does not cover, or from defaults alone. Tips, role and greying
// follow, and the change flag is settled after the controls are filled, because filling them can
// set it.
void frmConfigEditorBase::Form_Load() {
    // Remembers the case until the end, as FlagConfigChanged is cleared further down.
    bool defaultColorsShown = false;
    const QIcon icon = LoadResIcon(resid::IconConfiguration);
    if (!icon.isNull()) setWindowIcon(icon);

    ConfigRecord.ConfigVersion = clsConfiguration().ConfigurationLoadVersionFromReg();
    const QString& version = ConfigRecord.ConfigVersion;
    // Either marker means that no version is stored, and so the defaults are shown.
    if (version != REGKEYNOTFOUND && version != VALUENAMENOTFOUND) {
        // A version text of another program version may lack the "|" part or its board digit;
        // the window then shows the record as the store loaded it, which reads board 1 only.
        int n = 0;
        const int bar = version.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            const QString rest = version.mid(bar + 1);
            // The third character after the bar is the index of the last stored board: v|ab2 gives
            // 2. Without a bar or a digit there, n stays 0.
            if (rest.size() >= 3 && rest[2].isDigit()) n = rest[2].digitValue();
        }
        ConfigRecordToForm();
        if (HasColors() && NoColorsChosen()) {
            // The board half of a first configuration was stored before any colour was chosen:
            // the window starts from the default colours, as a first configuration does, and
            // counts them as a change, so Save or the question on leaving stores what is shown.
            ConfigDefaultColors();
            defaultColorsShown = true;
        }
        // Boards fitted since the last save have no stored values. With n at 1 and
        // HighestBoardIndex at 3, the boards at index 2 and 3 get defaults. This follows
        // ConfigRecordToForm, which would otherwise overwrite them with the record's contents.
        if (n < HighestBoardIndex) {
            ConfigDefaultAddresses(n + 1);
            ConfigDefaultRelayNames(n + 1);
            ConfigDefaultBoardLogging(n + 1);
            ConfigDefaultResetOnExit(n + 1);
        }
    } else {
        ConfigDefaultAddresses(0);
        ConfigDefaultRelayNames(0);
        ConfigDefaultColors();
        ConfigDefaultBoardLogging(0);
        ConfigDefaultResetOnExit(0);
        ConfigDefaultLogFilePath();
        ConfigDefaultWarnOverlapTime();
    }

    FormLoadCmbBoxToolTips();
    FormLoadCmdButToolTips();
    ConfigSetFormRole();
    ConfigDisableUnusedBoards();
    // Filling the controls can run their handlers and mark the window changed. Clearing the flag
    // here means a window the user has not touched closes without a question.
    FlagConfigChanged = false;
    if (defaultColorsShown) ConfigMarkChanged();
    FormPositionRestore(*this);

    // The focus goes to the first control in tab order that can take it. In the colour window a
    // disabled Save is passed over and Exit gets it.
    for (QWidget* w : tabOrder_) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// Two checks can keep the window open: a refused box and Cancel in the save question. Without
// changes the second is skipped and the window closes silently.
void frmConfigEditorBase::Form_QueryUnload(bool& cancel, int unloadMode) {
    // Validation comes before the flag test because accepting the box may itself mark the window
    // changed, and the question must then be asked.
    if (unloadMode == vbFormControlMenu && !ValidateEditedBox()) {
        cancel = true;
        return;
    }
    if (!FlagConfigChanged) return;
    if (frmConfiguration_FormAskFileSaveCancel(QStringLiteral("Configuration")) == vbCancel) cancel = true;
}

// The position is saved here and not in Form_QueryUnload, where the user can still decide to stay.
void frmConfigEditorBase::Form_Unload(bool&) {
    FormPositionSave(*this);
}

} // namespace vx
