// SPDX-License-Identifier: MIT
// The input side of the main window's groups: the schedule grid boxes and the per-relay
// controls (STOP, icon, Manual, Invert, total time, counter).
#include "frmRelay.h"

#include "app/modRelayStructures.h"
#include "platform/commondialog.h"
#include "platform/msgbox.h"
#include "platform/system.h"
#include "platform/vbconv.h"
#include "resources/stringtable.h"
#include "scheduler/entrychecks.h"
#include "scheduler/runfile.h"
#include "scheduler/timeparse.h"
#include "scheduler/totaltime.h"

namespace vx {

// Every handler pointer in the control arrays is dereferenced here, so the groups must have been
// built first; the arrays start out as null. Each lambda captures the index by value, because the
// loop variable is gone by the time an event arrives, and that index is how one handler serves a
// whole control array. The bool and int references are passed straight through, so a handler can
// refuse an entry or replace a key.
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
        // The counter takes MouseDown where the other labels take Click, because its handler needs
        // to know which button was pressed: left and right do different things.
        lblCounter[r]->MouseDown = [this, r](int b, int s, double x, double y) {
            lblCounter_MouseDown(r, b, s, x, y);
        };
        lblCounter[r]->MouseMove = [this, r](int b, int s, double x, double y) {
            lblCounter_MouseMove(r, b, s, x, y);
        };
    }
    // The time boxes have a loop of their own because they are indexed by time slot, not by relay:
    // relay r owns the slots from r * PairsPerRelay up to, but not including, (r + 1) *
    // PairsPerRelay.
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

namespace {

// Character codes as KeyPress delivers them in KeyAscii. A handler that writes another code back
// replaces the typed character, and 0 drops it.
constexpr int KeyEnter = 13;
constexpr int KeyBlank = 32;
constexpr int KeyDot = 46;
constexpr int KeyZero = 48;
constexpr int KeyColon = 58;

const QString EntryErrorTitle = QStringLiteral("Entry Error");

// The name of the control array that holds the focus; empty when no control of the window has it.
std::optional<QString> ActiveName(const frmRelay& w) {
    // Elements of a control array share one name, so a caller learns which array has the focus but
    // not which element of it.
    if (Control* c = ActiveControl(&w)) return c->Name();
    return std::nullopt;
}

void LoadTipOnce(Control& c, int id) {
    // The tip text is fetched when the mouse first moves over the control; later moves find it set
    // and skip the string table, which matters as MouseMove fires constantly.
    if (c.ToolTipText().isEmpty()) c.setToolTipText(LoadResString(id));
}

void SelectAll(TextBox& box) {
    // The start is set before the length, since the selection runs from the start position; an
    // empty box gives a length of 0.
    box.setSelStart(0);
    box.setSelLength(int(box.Text().size()));
}

int EntryMessage(frmRelay& w, const QString& text, const QString& title) {
    // The window is passed as the owner of the box, and the code of the pressed button is
    // returned; with vbOKOnly there is no choice for the caller to act on.
    return MsgBox(text, vbOKOnly + vbExclamation, title, &w);
}

// A refused entry keeps the focus in its box with the text selected again, then says why.
void Refuse(bool& Cancel, const std::function<void()>& gotFocus, frmRelay& w, void (frmRelay::*msg)(int&)) {
    // Set before the message opens. Cancel is the caller's own variable, so this is what tells the
    // text box to keep the focus.
    Cancel = true;
    gotFocus();
    // The message methods report the pressed button through a reference, so a variable is needed,
    // but its value is dropped: the entry is refused whatever comes back.
    int response = 0;
    (w.*msg)(response);
}

// The start and end boxes share one validation; only the end box warns about a missing start.
void ValidateTimeBox(frmRelay& w, int slot, bool isStart, bool& Cancel) {
    RelayData& d = w.data;
    TextBox& box = isStart ? *w.txtStartTime[slot] : *w.txtEndTime[slot];
    // A reference into the schedule, so assigning to own below changes the relay's stored time
    // directly. The partner is the stored time of the other box of the pair, not whatever that box
    // shows at the moment.
    PairTimeText& own = isStart ? d.StartTime[slot] : d.EndTime[slot];
    const QString& partner = isStart ? d.EndTime[slot] : d.StartTime[slot];
    // Passed to Refuse, which calls it to select the text again and repeat it in the status bar,
    // just as if the box had been entered anew.
    const std::function<void()> gotFocus = [&w, slot, isStart] {
        if (isStart)
            w.txtStartTime_GotFocus(slot);
        else
            w.txtEndTime_GotFocus(slot);
    };

    // Leaving a box without a change must not mark the schedule as edited, repeat a warning or
    // write the restart file.
    if (box.Text() == own) return;

    // The text is brought into its kept form before it is checked, so that the box, the check and
    // the stored schedule all hold the same string. A blank time is left as it is and goes to the
    // check untouched.
    if (!IsBlankTime(box.Text())) {
        const QString kept = TimeEntryText(box.Text());
        if (kept != box.Text()) box.setText(kept);
    }
    // Three groups of verdicts: the refusals return at once and leave the stored time unchanged,
    // while Cleared and Stored go on to the common end. StartMissing also goes on, after its
    // message.
    switch (CheckTimeEntry(box.Text(), isStart, partner)) {
    case TimeEntryVerdict::Cleared:
        own.clear();
        break;
    case TimeEntryVerdict::NotATime:
        Refuse(Cancel, gotFocus, w, &frmRelay::MsgInvalidTime);
        return;
    case TimeEntryVerdict::SameAsOff:
        Refuse(Cancel, gotFocus, w, &frmRelay::MsgOnTimeSameAsOff);
        return;
    case TimeEntryVerdict::NotEarlier:
        Refuse(Cancel, gotFocus, w, &frmRelay::MsgOnTimeNotEarlier);
        return;
    // Unlike the refusals, this is only a warning: Cancel stays as it was and the time is stored,
    // so the user can leave the box and fill in the start afterwards.
    case TimeEntryVerdict::StartMissing: {
        int response = 0;
        w.MsgStartTimeRequired(response);
        own = box.Text();
        break;
    }
    case TimeEntryVerdict::Stored:
        own = box.Text();
        break;
    }

    // The test reads the schedule data, so it has to come after the new time is stored. An overlap
    // does not undo the entry; it is only reported, and only when the configuration asks for it.
    bool overlaps = false;
    w.TimePairOverlaps(slot, overlaps);
    if (overlaps && ConfigRecord.WarnOverLapTime) {
        int response = 0;
        w.MsgTimePairOverlap(response);
    }
    // Replaces the blank that TimeBoxChange put in the total-time label while a first-pair time
    // was being typed.
    TotalTimeShow(d, slot);
    d.FlagScheduleChanged = true;
    // Written last, so that the restart copy contains the time just stored.
    RestartFileWrite(d);
}

// Typing a first-pair time restarts the relay's cyclic timing and blanks its total until the
// entry is committed.
void TimeBoxChange(frmRelay& w, int slot, const QString& arrayName, const TextBox& box) {
    // Change also fires when code sets the text, for example when a schedule is shown. Without the
    // focus test such a change would restart the cyclic timing and blank the total although nobody
    // typed anything.
    const auto active = ActiveName(w);
    if (!active || *active != arrayName) return;
    // Only the first slot of a relay divides evenly. Slot 2 * PairsPerRelay, for instance, gives
    // relay 2, while the slot after it belongs to the same relay but leaves the timing and the
    // total alone.
    if (slot % PairsPerRelay == 0) {
        const int r = slot / PairsPerRelay;
        w.data.ScheduleRecords[r].NextToggleTick = 0;
        w.lblTotalTime[r]->setCaption(QStringLiteral(" "));
    }
    w.ShowStatusHint(box.Text());
}

} // namespace

void frmRelay::txtDisplayName_Change(int Index) {
    // The status bar follows the text only while one of the name boxes has the focus, so names
    // filled in by code do not overwrite the hint.
    const auto active = ActiveName(*this);
    if (active && *active == QLatin1String("txtDisplayName")) ShowStatusHint(txtDisplayName[Index]->Text());
}

void frmRelay::txtDisplayName_GotFocus(int Index) {
    TextBox& box = *txtDisplayName[Index];
    // Limits typing to nine characters; it is set each time the box gets the focus, before the
    // text is selected.
    box.setMaxLength(9);
    SelectAll(box);
    ShowStatusHint(box.Text());
}

void frmRelay::txtDisplayName_KeyPress(int Index, int& KeyAscii) {
    // Enter works like Tab: the focus moves to the next control, and the entry is committed as
    // this box is left.
    if (KeyAscii == KeyEnter) SendTab(txtDisplayName[Index]);
}

void frmRelay::txtDisplayName_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*txtDisplayName[Index], resid::TipDisplayName);
    ShowStatusHint(txtDisplayName[Index]->Text());
}

// The Cancel argument is unnamed because no name is ever refused, not even an empty one. Nothing
// about the timing is touched either, as the name does not affect switching.
void frmRelay::txtDisplayName_Validate(int Index, bool&) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    const QString text = txtDisplayName[Index]->Text();
    if (text == rec.DisplayName) return;
    rec.DisplayName = text;
    data.FlagScheduleChanged = true;
    RestartFileWrite(data);
}

void frmRelay::txtDaysOfWeek_Change(int Index) {
    const auto active = ActiveName(*this);
    if (active && *active == QLatin1String("txtDaysOfWeek")) ShowStatusHint(txtDaysOfWeek[Index]->Text());
}

void frmRelay::txtDaysOfWeek_Click(int) {}

void frmRelay::txtDaysOfWeek_GotFocus(int Index) {
    // Also called through Refuse after an invalid entry, so that the next key typed replaces the
    // rejected text.
    SelectAll(*txtDaysOfWeek[Index]);
    ShowStatusHint(txtDaysOfWeek[Index]->Text());
}

void frmRelay::txtDaysOfWeek_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == KeyEnter) SendTab(txtDaysOfWeek[Index]);
}

void frmRelay::txtDaysOfWeek_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*txtDaysOfWeek[Index], resid::TipDaysOfWeek);
    ShowStatusHint(txtDaysOfWeek[Index]->Text());
}

void frmRelay::txtDaysOfWeek_Validate(int Index, bool& Cancel) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    const QString text = txtDaysOfWeek[Index]->Text();
    // Checked before the comparison with the stored value, so an invalid text keeps the focus even
    // if it equals what the record already holds.
    if (!IsDaysOfWeekEntry(text)) {
        Refuse(
            Cancel, [this, Index] { txtDaysOfWeek_GotFocus(Index); }, *this, &frmRelay::MsgInvalidDaysOfWeek);
        return;
    }
    if (text == rec.DaysOfWeek) return;
    rec.DaysOfWeek = text;
    // Other days change when the relay may run, so its cyclic timing starts over instead of
    // continuing from a tick worked out for the old days.
    rec.NextToggleTick = 0;
    // The engine also writes this label, through SetInvertCaption; the plain caption removes
    // whatever it showed for the previous days.
    lblInvert[Index]->setCaption(QStringLiteral("Invert"));
    data.FlagScheduleChanged = true;
    RestartFileWrite(data);
}

void frmRelay::txtDayHrEvenOdd_Change(int Index) {
    const auto active = ActiveName(*this);
    if (!active) return;
    // The total belongs to the old code and is blanked while a new one is typed;
    // txtDayHrEvenOdd_Validate shows it again once the code is accepted.
    if (*active == QLatin1String("txtDayHrEvenOdd")) lblTotalTime[Index]->setCaption(QStringLiteral(" "));
    ShowStatusHint(txtDayHrEvenOdd[Index]->Text());
}

void frmRelay::txtDayHrEvenOdd_Click(int) {}

void frmRelay::txtDayHrEvenOdd_GotFocus(int Index) {
    TextBox& box = *txtDayHrEvenOdd[Index];
    box.setMaxLength(2);
    SelectAll(box);
    ShowStatusHint(box.Text());
}

void frmRelay::txtDayHrEvenOdd_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == KeyEnter) SendTab(txtDayHrEvenOdd[Index]);
    // A dot has no place in a code and is dropped, whereas a blank is turned into a zero: typing
    // "1" and then a space enters "10".
    if (KeyAscii == KeyDot) KeyAscii = 0;
    if (KeyAscii == KeyBlank) KeyAscii = KeyZero;
    // Editing the code restarts the cyclic timing, even when the entry is then refused.
    data.ScheduleRecords[Index].NextToggleTick = 0;
}

void frmRelay::txtDayHrEvenOdd_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*txtDayHrEvenOdd[Index], resid::TipDayHrEvenOdd);
    ShowStatusHint(txtDayHrEvenOdd[Index]->Text());
}

void frmRelay::txtDayHrEvenOdd_Validate(int Index, bool& Cancel) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    TextBox& box = *txtDayHrEvenOdd[Index];
    // The code is compared and stored in upper case and at most two characters long, so "ab"
    // becomes "AB" in the box before it is checked. The length is cut here as well because text
    // set by code need not have passed the typing limit.
    const QString code = box.Text().left(2).toUpper();
    if (box.Text() != code) box.setText(code);
    if (!DayCodeOf(code).isDayHourCode) {
        Refuse(
            Cancel, [this, Index] { txtDayHrEvenOdd_GotFocus(Index); }, *this, &frmRelay::MsgInvalidEvenOdd);
        return;
    }
    // Collects the reasons for writing the restart file, a new code or a cleared Invert, so that
    // it is written at most once, after the record is complete.
    bool write = false;
    if (code != rec.DayHrEvenOdd) {
        rec.DayHrEvenOdd = code;
        rec.NextToggleTick = 0;
        data.FlagScheduleChanged = true;
        write = true;
    }
    // Done even when the code is unchanged: typing over a code and then restoring it has already
    // blanked the label in the Change handler. TotalTimeShow takes a time slot, so the relay's
    // first slot is passed.
    TotalTimeShow(data, Index * PairsPerRelay);
    if (DayCodeOf(rec.DayHrEvenOdd).cyclic()) {
        // A cyclic relay is never inverted. Cleared before the restart copy is written, so a
        // crash restart cannot bring back an inverted cyclic relay that Invert can no longer clear.
        if (rec.Invert) write = true;
        rec.Invert = false;
    } else {
        lblInvert[Index]->setCaption(QStringLiteral("Invert"));
    }
    if (write) RestartFileWrite(data);
}

void frmRelay::txtStartTime_Change(int Index) {
    TimeBoxChange(*this, Index, QStringLiteral("txtStartTime"), *txtStartTime[Index]);
}

void frmRelay::txtStartTime_Click(int) {}

void frmRelay::txtStartTime_GotFocus(int Index) {
    SelectAll(*txtStartTime[Index]);
    ShowStatusHint(txtStartTime[Index]->Text());
}

void frmRelay::txtStartTime_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == KeyEnter) SendTab(txtStartTime[Index]);
    // Lets a time be typed with the dot of the number pad: "8.30" arrives in the box as "8:30".
    // The code box handles the same key differently and drops it.
    if (KeyAscii == KeyDot) KeyAscii = KeyColon;
}

void frmRelay::txtStartTime_MouseMove(int Index, int, int, double, double) {
    txtStartTime[Index]->setMaxLength(TimeEntryLength);
    LoadTipOnce(*txtStartTime[Index], resid::TipStartTime);
    ShowStatusHint(txtStartTime[Index]->Text());
}

void frmRelay::txtStartTime_Validate(int Index, bool& Cancel) {
    // All the work is in ValidateTimeBox; the flag selects the start box and makes the stored end
    // time its partner.
    ValidateTimeBox(*this, Index, true, Cancel);
}

void frmRelay::txtEndTime_Change(int Index) {
    TimeBoxChange(*this, Index, QStringLiteral("txtEndTime"), *txtEndTime[Index]);
}

void frmRelay::txtEndTime_Click(int) {}

void frmRelay::txtEndTime_GotFocus(int Index) {
    SelectAll(*txtEndTime[Index]);
    ShowStatusHint(txtEndTime[Index]->Text());
}

void frmRelay::txtEndTime_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == KeyEnter) SendTab(txtEndTime[Index]);
    if (KeyAscii == KeyDot) KeyAscii = KeyColon;
}

void frmRelay::txtEndTime_MouseMove(int Index, int, int, double, double) {
    txtEndTime[Index]->setMaxLength(TimeEntryLength);
    LoadTipOnce(*txtEndTime[Index], resid::TipEndTime);
    ShowStatusHint(txtEndTime[Index]->Text());
}

void frmRelay::txtEndTime_Validate(int Index, bool& Cancel) {
    // The same validation with the roles reversed: the stored start time is now the partner the
    // entry is checked against.
    ValidateTimeBox(*this, Index, false, Cancel);
}

void frmRelay::TimePairOverlaps(int Slot, bool& Overlaps) {
    // The vx:: is needed: inside the class the bare name finds this member, which hides the
    // engine's function of the same name.
    Overlaps = vx::TimePairOverlaps(data, Slot);
}

// ---- entry messages ------------------------------------------------------------------------

void frmRelay::MsgInvalidDaysOfWeek(int& Response) {
    Response =
        EntryMessage(*this, QStringLiteral("Invalid Days of Week Entered, please re-enter"), EntryErrorTitle);
}

void frmRelay::MsgInvalidEvenOdd(int& Response) {
    Response =
        EntryMessage(*this, QStringLiteral("Invalid Even/Odd Entered, please re-enter"), EntryErrorTitle);
}

void frmRelay::MsgInvalidTime(int& Response) {
    Response =
        EntryMessage(*this,
                     QStringLiteral("Time Entered is NOT a valid Time, please re-enter") + vbCrLf + vbCrLf +
                         QStringLiteral("Format is HH:MM:SS or HH:MM am/pm (:SS is optional)"),
                     EntryErrorTitle);
}

void frmRelay::MsgOnTimeNotEarlier(int& Response) {
    Response = EntryMessage(*this, QStringLiteral("ON time must be earlier then OFF time"), EntryErrorTitle);
}

void frmRelay::MsgOnTimeSameAsOff(int& Response) {
    Response = EntryMessage(*this, QStringLiteral("ON time same as OFF"), EntryErrorTitle);
}

void frmRelay::MsgTimePairOverlap(int& Response) {
    // Has a warning title of its own instead of the entry-error one, because the overlapping time
    // has been accepted and stays in the schedule.
    Response = EntryMessage(*this, QStringLiteral("Your Last Entry Over-Laps another Time-Pair"),
                            QStringLiteral("Warning !"));
}

void frmRelay::MsgStartTimeRequired(int& Response) {
    // Shown for an end time without a start. The caller stores the end time all the same, so the
    // text explains the order in which a pair is entered and removed.
    Response = EntryMessage(*this,
                            QStringLiteral("Start time Required with End time") + vbCrLf +
                                QStringLiteral("To Remove time-pair...") + vbCrLf +
                                QStringLiteral("   Remove End time first") + vbCrLf +
                                QStringLiteral("To create Time-pair...") + vbCrLf +
                                QStringLiteral("   Enter Start time first"),
                            EntryErrorTitle);
}

// ---- per-relay controls --------------------------------------------------------------------

namespace {

// Leaving an override shows the relay's planned on-time again at once.
void ShowTotalAgain(frmRelay& w, int r) {
    // The override may have left its own text and colour in the label, as STOP does, so both are
    // reset before the planned total is written. The caller must have cleared its flag in the
    // record first.
    w.lblTotalTime[r]->setCaption(QStringLiteral(" "));
    w.lblTotalTime[r]->setBackColor(ConfigRecord.ColorTTimeBkgrnd);
    TotalTimeShow(w.data, r * PairsPerRelay);
}

} // namespace

void frmRelay::imgHardStop_Click(int Index) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    // One handler both sets and releases STOP: the new state is the opposite of the stored one,
    // and the four controls below are enabled exactly when STOP is off.
    const bool stop = !rec.HardStop;
    rec.HardStop = stop;
    rec.NextToggleTick = 0;
    // Under STOP nothing else of the relay may be changed; it is released from the STOP image
    // or from the total-time label that shows it.
    txtDayHrEvenOdd[Index]->setEnabled(!stop);
    lblManual[Index]->setEnabled(!stop);
    lblInvert[Index]->setEnabled(!stop);
    lblCounter[Index]->setEnabled(!stop);
    // Only a release restores the total. On setting STOP the label is left alone here, and from
    // then on a click on it releases the relay.
    if (!stop) ShowTotalAgain(*this, Index);
    // STOP goes into the restart copy, but FlagScheduleChanged is not set: like Manual, Invert and
    // the counter, it does not count here as an edit of the schedule.
    RestartFileWrite(data);
}

void frmRelay::lblTotalTime_Click(int Index) {
    // Without STOP a click does nothing. With it, HardStop is true, so the toggle in
    // imgHardStop_Click can only release, never set.
    if (data.ScheduleRecords[Index].HardStop) imgHardStop_Click(Index);
}

void frmRelay::lblManual_Click(int Index) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    // Cleared both on entering and on leaving Manual, so that a cyclic relay starts its timing
    // afresh in either case.
    rec.NextToggleTick = 0;
    if (rec.Manual) {
        rec.Manual = false;
        ShowTotalAgain(*this, Index);
    } else {
        rec.Manual = true;
    }
    RestartFileWrite(data);
}

void frmRelay::lblInvert_Click(int Index) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    // Keeps the rule that a cyclic relay is never inverted. txtDayHrEvenOdd_Validate covers the
    // other way in, by clearing Invert when the code becomes cyclic.
    if (DayCodeOf(rec.DayHrEvenOdd).cyclic()) return;
    if (rec.Invert) {
        rec.Invert = false;
        ShowTotalAgain(*this, Index);
    } else {
        rec.Invert = true;
    }
    RestartFileWrite(data);
}

void frmRelay::lblCounter_MouseDown(int Index, int Button, int, double, double) {
    ScheduleRecord& rec = data.ScheduleRecords[Index];
    if (Button == vbLeftButton) {
        // Toggles whether the count is shown and leaves InputCount itself alone. With a count of
        // 12, one click changes the label from "12" to "Counter", and the next brings back "12" if
        // no input was counted in between.
        rec.CounterOn = !rec.CounterOn;
        lblCounter[Index]->setCaption(rec.CounterOn ? QString::number(rec.InputCount)
                                                    : QStringLiteral("Counter"));
    } else if (Button == vbRightButton) {
        // The right button resets the count but does not change CounterOn, so a counter that was
        // on stays on.
        rec.InputCount = 0;
        lblCounter[Index]->setCaption(QStringLiteral("0"));
    }
    RestartFileWrite(data);
}

void frmRelay::imgIDIcon_Click(int Index) {
    // The dialog starts where the relay's icon is, or where the first relay that has one keeps it.
    QString start = data.ScheduleRecords[Index].IconPath;
    // The loop ends at the first path found. It does not run at all when the relay has an icon of
    // its own, and leaves start empty when no relay has one.
    for (int r = 0; start.isEmpty() && r < RelaySlotCount; ++r)
        start = data.ScheduleRecords[r].IconPath;

    FileDialogRequest req;
    req.kind = FileDialogRequest::Open;
    if (!start.isEmpty()) {
        // The cut falls just behind the last backslash, so the folder keeps it: "C:\Icons\fan.ico"
        // is cut at 9 into "C:\Icons\" and "fan.ico". A path without a backslash gives -1 + 1 = 0,
        // that is, an empty folder and the whole text as file name.
        const int cut = int(start.lastIndexOf(QLatin1Char('\\'))) + 1;
        req.initDir = start.left(cut);
        req.fileName = start.mid(cut);
    } else {
        req.initDir = ConfigRecord.DataFilePath.isEmpty() ? sys::AppPath() : ConfigRecord.DataFilePath;
    }
    req.title = QStringLiteral("Select Icon");
    // Pairs of description and pattern, all separated by "|"; each joined piece but the last must
    // therefore end in a "|".
    req.filter = QStringLiteral("Icons (*.ico)|*.ico|Pictures (*.jpg)|*.jpg|") +
                 QStringLiteral("Pictures (*.bmp)|*.bmp|Pictures (*.gif)|*.gif|") +
                 QStringLiteral("All File (*.*)|*.*");
    req.flags = cdlOFNExplorer;
    req.owner = this;

    const std::optional<QString> chosen = ShowOpen(req);
    // No file chosen: the icon, the stored path and the change flag all stay as they were.
    if (!chosen) return;
    // A file that is no picture leaves the image as it was; the path is kept all the same.
    imgIDIcon[Index]->LoadPicture(*chosen);
    data.ScheduleRecords[Index].IconPath = *chosen;
    // Unlike the STOP, Manual, Invert and counter clicks, a new icon path counts as an edit of the
    // schedule.
    data.FlagScheduleChanged = true;
    RestartFileWrite(data);
}

void frmRelay::imgHardStop_MouseMove(int Index, int, int, double, double) {
    // The two images have no caption to repeat in the status bar, so they only get their tip; the
    // labels below do both.
    LoadTipOnce(*imgHardStop[Index], resid::TipHardStop);
}

void frmRelay::imgIDIcon_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*imgIDIcon[Index], resid::TipIDIcon);
}

void frmRelay::lblCounter_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*lblCounter[Index], resid::TipCounter);
    // Repeats the caption as it stands at this moment, either the count or the word "Counter".
    ShowStatusHint(lblCounter[Index]->Caption());
}

void frmRelay::lblInvert_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*lblInvert[Index], resid::TipInvert);
    ShowStatusHint(lblInvert[Index]->Caption());
}

void frmRelay::lblManual_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*lblManual[Index], resid::TipManual);
    ShowStatusHint(lblManual[Index]->Caption());
}

void frmRelay::lblTotalTime_MouseMove(int Index, int, int, double, double) {
    LoadTipOnce(*lblTotalTime[Index], resid::TipTotalTime);
    ShowStatusHint(lblTotalTime[Index]->Caption());
}

} // namespace vx
