// SPDX-License-Identifier: MIT
// The configuration editor's procedures, shared by the full editor frmConfiguration and its two
// halves frmConfigBoards and frmConfigColors. Each window builds only the controls of its half;
// a procedure that serves a half the window lacks finds no controls and does nothing.
//
// The editor works on the live ConfigRecord: most fields are written as soon as the user leaves
// or clicks them; Save stores the record, Cancel Changes and "No" at the save prompt reload it.
#pragma once

#include "platform/controls.h"
#include "platform/forms.h"

#include <QPointF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace vx {

// The four port fields of a board.
enum PortField : int { PortBase = 0, PortInput = 1, PortCntl = 2, PortConfig = 3 };

class frmConfigEditorBase : public Form {
    Q_OBJECT
public:
    ~frmConfigEditorBase() override;

    // ---- window state ----
    bool FlagConfigChanged = false;

    // ---- procedures of the editor ----
    void ConfigMarkChanged();
    // "Save File?": vbCancel when the user chose Cancel, 0 otherwise (after saving on Yes or
    // reloading the stored configuration on No).
    std::int16_t frmConfiguration_FormAskFileSaveCancel(const QString& FileName);
    void FormLoadCmbBoxToolTips();
    void FormLoadCmdButToolTips() {}
    void ConfigLoadAddressLists(int Index);
    void ConfigLoadChipSetTypes(int Index);
    void ConfigSetFormRole();
    void ConfigDisableUnusedBoards();
    void ConfigRecordToForm();
    void ConfigFormToRecord();
    void ConfigDefaultAddresses(int first);
    void ConfigDefaultRelayNames(int first);
    void ConfigDefaultBoardLogging(int first);
    void ConfigDefaultResetOnExit(int first);
    void ConfigDefaultLogFilePath();
    void ConfigDefaultWarnOverlapTime();
    void ConfigDefaultColors();
    // True when the record's eighteen colours are all 0: a configuration stored by the board
    // window before any colour was chosen (nobody picks black for every colour).
    static bool NoColorsChosen();

    // ---- handlers that the menus share with the buttons ----
    void cmdSave_Click();
    void frmConfiguration_cmdCancel_Click();
    void frmConfiguration_cmdExit_Click();
    void cmdSetColorIndicator_Click(int k);
    void cmdSetColorGroupBkgrnd_Click(int i);
    void cmdLogFilePathBrowse_Click();
    void mnuResetAll_Click();

    // ---- controls (null where the window lacks them) ----
    std::array<Label*, 4> lblBoard{};
    std::array<ComboBox*, 4> cmbChipSetType{};
    std::array<ComboBox*, 4> cmbBaseAddress{};
    std::array<ComboBox*, 4> cmbInputAddress{};
    std::array<ComboBox*, 4> cmbCntlAddress{};
    std::array<ComboBox*, 4> cmbPortConfigValue{};
    std::array<TextBox*, 32> txtRelayName{};
    std::array<CheckBox*, 4> chkLogBoard{};
    std::array<CheckBox*, 4> chkResetOnExit{};
    CheckBox* chkWarnOverlapTime = nullptr;
    TextBox* txtLogFilePath = nullptr;
    CommandButton* cmdLogFilePathBrowse = nullptr;
    Label* lblChipSetType = nullptr;
    Label* lblBaseAddress = nullptr;
    Label* lblInputAddress = nullptr;
    Label* lblCntlAddress = nullptr;
    Label* lblPortConfig = nullptr;
    Label* lblRelayName = nullptr;
    Label* lblLoggingYN = nullptr;
    Label* lblResetOnExit = nullptr;
    Label* lblLogFilePath = nullptr;
    Label* lblBackground = nullptr;
    std::array<CommandButton*, 10> cmdSetColorIndicator{};
    std::array<CommandButton*, 8> cmdSetColorGroupBkgrnd{};
    CommandButton* cmdSave = nullptr;
    CommandButton* cmdCancel = nullptr;
    CommandButton* cmdExit = nullptr;

    // ---- menus ----
    std::unique_ptr<MenuItem> mnuFile, mnuFilePrintForm, mnuFilePrintScreen, mnuFileSave, mnuFileCancel,
        mnuFileExit;
    std::unique_ptr<MenuItem> mnuSetColors;
    std::array<std::unique_ptr<MenuItem>, 10>
        mnuSetColorStatus; // in menu order: Relay ON ... Relay Name Background
    std::array<std::unique_ptr<MenuItem>, 8> mnuSetColorGroupBkgrnd;
    std::unique_ptr<MenuItem> mnuReset, mnuResetAddressDefaults, mnuResetNamesDefaults, mnuResetColors,
        mnuResetBoardLogging, mnuResetResetonExitOption, mnuResetAllItem;
    std::unique_ptr<MenuItem> mnuHelp, mnuHelpConfiguration, mnuHelpGeneral, mnuHelpAbout;

    // The combo box of a port field of board b.
    ComboBox* PortCombo(PortField f, int b) const;

protected:
    frmConfigEditorBase(const QString& name, double clientWidth, double clientHeight);

    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, int unloadMode) override;
    void Form_Unload(bool& cancel) override;

    // Builders for the windows: the board half (labels, combo boxes, names, check boxes, log
    // folder, overlap box) at the full editor's positions, the overlap box at overlapTop; the
    // colour buttons at the given top-left corners; Save, Cancel and Exit.
    void BuildBoardControls(double overlapTop);
    void BuildColorButtons(const std::array<QPointF, 10>& status, const std::array<QPointF, 8>& group);
    void BuildBackgroundLabel();
    void BuildCommandButtons(const QString& cancelCaption, QPointF save, QPointF cancel, QPointF exit,
                             double width, double height);
    // Qt's tab chain in this order; the first enabled control gets the focus when the window opens.
    void SetTabOrder(const std::vector<QWidget*>& order);

    bool HasBoards() const { return cmbChipSetType[0] != nullptr; }
    bool HasColors() const { return cmdSetColorIndicator[0] != nullptr; }

private:
    void BuildMenus();
    void WireBoardHandlers();
    void PortValidate(PortField f, int b, bool& cancel);
    void PortChange(PortField f, int b);
    void EnterMovesOn(int& keyAscii, QWidget* from);
    void LoadTipOnce(Control* c, int id);
    void SetChangeControlsEnabled(bool on);
    bool ValidateEditedBox();
    void FilePrint(bool screen);

    std::vector<QWidget*> tabOrder_;
};

// The status colour button k shows this field of ConfigRecord.
std::int32_t& StatusColorField(int k);

} // namespace vx
