// The input side of the main window's groups: the schedule grid boxes and the per-relay
// controls (STOP, icon, Manual, Invert, total time, counter).
#include "frmRelay.h"

namespace vx {

void frmRelay::WireEntryHandlers() {
    for (int r = 0; r < RelaySlotCount; ++r) {
        TextBox* name = txtDisplayName[r];
        name->Change = [this, r] { txtDisplayName_Change(r); };
        name->GotFocus = [this, r] { txtDisplayName_GotFocus(r); };
        name->KeyPress = [this, r](int& k) { txtDisplayName_KeyPress(r, k); };
        name->MouseMove = [this, r](int b, int s, double x, double y) {
            txtDisplayName_MouseMove(r, b, s, x, y);
        };
        name->Validate = [this, r](bool& c) { txtDisplayName_Validate(r, c); };

        TextBox* days = txtDaysOfWeek[r];
        days->Change = [this, r] { txtDaysOfWeek_Change(r); };
        days->Click = [this, r] { txtDaysOfWeek_Click(r); };
        days->GotFocus = [this, r] { txtDaysOfWeek_GotFocus(r); };
        days->KeyPress = [this, r](int& k) { txtDaysOfWeek_KeyPress(r, k); };
        days->MouseMove = [this, r](int b, int s, double x, double y) {
            txtDaysOfWeek_MouseMove(r, b, s, x, y);
        };
        days->Validate = [this, r](bool& c) { txtDaysOfWeek_Validate(r, c); };

        TextBox* code = txtDayHrEvenOdd[r];
        code->Change = [this, r] { txtDayHrEvenOdd_Change(r); };
        code->Click = [this, r] { txtDayHrEvenOdd_Click(r); };
        code->GotFocus = [this, r] { txtDayHrEvenOdd_GotFocus(r); };
        code->KeyPress = [this, r](int& k) { txtDayHrEvenOdd_KeyPress(r, k); };
        code->MouseMove = [this, r](int b, int s, double x, double y) {
            txtDayHrEvenOdd_MouseMove(r, b, s, x, y);
        };
        code->Validate = [this, r](bool& c) { txtDayHrEvenOdd_Validate(r, c); };

        imgHardStop[r]->Click = [this, r] { imgHardStop_Click(r); };
        imgHardStop[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            imgHardStop_MouseMove(r, b, s, x, y);
        };
        imgIDIcon[r]->Click = [this, r] { imgIDIcon_Click(r); };
        imgIDIcon[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            imgIDIcon_MouseMove(r, b, s, x, y);
        };
        lblTotalTime[r]->Click = [this, r] { lblTotalTime_Click(r); };
        lblTotalTime[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            lblTotalTime_MouseMove(r, b, s, x, y);
        };
        lblManual[r]->Click = [this, r] { lblManual_Click(r); };
        lblManual[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            lblManual_MouseMove(r, b, s, x, y);
        };
        lblInvert[r]->Click = [this, r] { lblInvert_Click(r); };
        lblInvert[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            lblInvert_MouseMove(r, b, s, x, y);
        };
        lblCounter[r]->MouseDown = [this, r](int b, int s, double x, double y) {
            lblCounter_MouseDown(r, b, s, x, y);
        };
        lblCounter[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            lblCounter_MouseMove(r, b, s, x, y);
        };
    }
    for (int t = 0; t < TimeSlotCount; ++t) {
        TextBox* start = txtStartTime[t];
        start->Change = [this, t] { txtStartTime_Change(t); };
        start->Click = [this, t] { txtStartTime_Click(t); };
        start->GotFocus = [this, t] { txtStartTime_GotFocus(t); };
        start->KeyPress = [this, t](int& k) { txtStartTime_KeyPress(t, k); };
        start->MouseMove = [this, t](int b, int s, double x, double y) {
            txtStartTime_MouseMove(t, b, s, x, y);
        };
        start->Validate = [this, t](bool& c) { txtStartTime_Validate(t, c); };

        TextBox* end = txtEndTime[t];
        end->Change = [this, t] { txtEndTime_Change(t); };
        end->Click = [this, t] { txtEndTime_Click(t); };
        end->GotFocus = [this, t] { txtEndTime_GotFocus(t); };
        end->KeyPress = [this, t](int& k) { txtEndTime_KeyPress(t, k); };
        end->MouseMove = [this, t](int b, int s, double x, double y) { txtEndTime_MouseMove(t, b, s, x, y); };
        end->Validate = [this, t](bool& c) { txtEndTime_Validate(t, c); };
    }
}

// ---- schedule grid entry -------------------------------------------------------------------

void frmRelay::txtDisplayName_Change(int) {}
void frmRelay::txtDisplayName_GotFocus(int) {}
void frmRelay::txtDisplayName_KeyPress(int, int&) {}
void frmRelay::txtDisplayName_MouseMove(int, int, int, double, double) {}
void frmRelay::txtDisplayName_Validate(int, bool&) {}

void frmRelay::txtDaysOfWeek_Change(int) {}
void frmRelay::txtDaysOfWeek_Click(int) {}
void frmRelay::txtDaysOfWeek_GotFocus(int) {}
void frmRelay::txtDaysOfWeek_KeyPress(int, int&) {}
void frmRelay::txtDaysOfWeek_MouseMove(int, int, int, double, double) {}
void frmRelay::txtDaysOfWeek_Validate(int, bool&) {}

void frmRelay::txtDayHrEvenOdd_Change(int) {}
void frmRelay::txtDayHrEvenOdd_Click(int) {}
void frmRelay::txtDayHrEvenOdd_GotFocus(int) {}
void frmRelay::txtDayHrEvenOdd_KeyPress(int, int&) {}
void frmRelay::txtDayHrEvenOdd_MouseMove(int, int, int, double, double) {}
void frmRelay::txtDayHrEvenOdd_Validate(int, bool&) {}

void frmRelay::txtStartTime_Change(int) {}
void frmRelay::txtStartTime_Click(int) {}
void frmRelay::txtStartTime_GotFocus(int) {}
void frmRelay::txtStartTime_KeyPress(int, int&) {}
void frmRelay::txtStartTime_MouseMove(int, int, int, double, double) {}
void frmRelay::txtStartTime_Validate(int, bool&) {}

void frmRelay::txtEndTime_Change(int) {}
void frmRelay::txtEndTime_Click(int) {}
void frmRelay::txtEndTime_GotFocus(int) {}
void frmRelay::txtEndTime_KeyPress(int, int&) {}
void frmRelay::txtEndTime_MouseMove(int, int, int, double, double) {}
void frmRelay::txtEndTime_Validate(int, bool&) {}

void frmRelay::TimePairOverlaps(int, bool&) {}

void frmRelay::MsgInvalidDaysOfWeek(int&) {}
void frmRelay::MsgInvalidEvenOdd(int&) {}
void frmRelay::MsgInvalidTime(int&) {}
void frmRelay::MsgOnTimeNotEarlier(int&) {}
void frmRelay::MsgOnTimeSameAsOff(int&) {}
void frmRelay::MsgTimePairOverlap(int&) {}
void frmRelay::MsgStartTimeRequired(int&) {}

// ---- per-relay controls --------------------------------------------------------------------

void frmRelay::imgHardStop_Click(int) {}
void frmRelay::lblTotalTime_Click(int) {}
void frmRelay::lblManual_Click(int) {}
void frmRelay::lblInvert_Click(int) {}
void frmRelay::imgIDIcon_Click(int) {}
void frmRelay::lblCounter_MouseDown(int, int, int, double, double) {}
void frmRelay::imgHardStop_MouseMove(int, int, int, double, double) {}
void frmRelay::imgIDIcon_MouseMove(int, int, int, double, double) {}
void frmRelay::lblCounter_MouseMove(int, int, int, double, double) {}
void frmRelay::lblInvert_MouseMove(int, int, int, double, double) {}
void frmRelay::lblManual_MouseMove(int, int, int, double, double) {}
void frmRelay::lblTotalTime_MouseMove(int, int, int, double, double) {}

} // namespace vx
