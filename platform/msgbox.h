// SPDX-License-Identifier: MIT
// Every message box of the program goes through MsgBox: text, button / icon / default-button
// flags and title in, the code of the pressed button out. A host shows it: Qt's message box in
// the program, a scripted host in tests, which answers from a queue and records what was shown.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace vx {

// Button sets, icons and default button, combined by addition as the flags argument.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Codes of the pressed button.
enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7
};

inline const QString vbCrLf = QStringLiteral("\r\n");

// The application title: the title of a box given none, and the name in captions and messages.
QString AppTitle();

struct MsgBoxRequest {
    QString prompt;
    int flags = vbOKOnly;
    QString title; // already resolved: never empty
    QWidget* owner = nullptr;

    int buttonSet() const { return flags & 7; }
    int icon() const { return flags & 0x70; }
    // The codes of the buttons, left to right, and the code of the default one.
    std::vector<int> buttons() const;
    int defaultButton() const;
};

class MsgBoxHost {
public:
    virtual ~MsgBoxHost() = default;
    virtual int show(const MsgBoxRequest& request) = 0;
};

// The width, in pixels, a box must have for the title bar to show the whole title.
int MsgBoxTitleWidth(const QString& title);

// Shows a modal box. An empty title shows the application title.
int MsgBox(const QString& prompt, int flags = vbOKOnly, const QString& title = QString(),
           QWidget* owner = nullptr);

// ---- boxes nobody is there to answer ---------------------------------------------------------
// While a NoBoxScope lives (the tick, any timer, the daily log's own work), or for good once the
// session is ending, MsgBox shows nothing: the box's title and text go to the journal and the
// default button answers. Nothing then waits for a click while the relays should switch.
class NoBoxScope {
public:
    NoBoxScope();
    ~NoBoxScope();
    NoBoxScope(const NoBoxScope&) = delete;
    NoBoxScope& operator=(const NoBoxScope&) = delete;
};

// Lifts the NoBoxScopes around it for the events a person sent (a tick letting pending input
// run): the commands they start show their boxes as ever. A session end is not lifted.
class UserEventsScope {
public:
    UserEventsScope();
    ~UserEventsScope();
    UserEventsScope(const UserEventsScope&) = delete;
    UserEventsScope& operator=(const UserEventsScope&) = delete;

private:
    int saved_;
};

// Nobody will answer a box again: the session is ending (false again only for tests).
void setNobodyThere(bool on);
// Whether MsgBox would show nothing now.
bool BoxesSuppressed();

// ---- boxes that wait for the running main window --------------------------------------------
// A message met where nobody must wait for it (a command whose change is done while its tick is
// still stopped, the start before the main window runs) is kept and shown from the main
// window's event loop once its timer runs again, in the order the messages came; an equal
// message already waiting is not kept twice. Its title and text go to the journal at once, so
// a run nobody watches leaves a trace. Without a window that shows kept boxes (a tool, the
// engine under test) the box is shown at once, as before.
struct LaterBox {
    MsgBoxRequest request;
    // Asked just before showing: false drops a message that is no news any more.
    std::function<bool()> stillNews;
};

// Keeps one OK-only box for later (see above). journal false: the caller has journalled it.
void MsgBoxLater(const QString& prompt, int flags = vbOKOnly, const QString& title = QString(),
                 QWidget* owner = nullptr, bool journal = true, std::function<bool()> stillNews = {});

// While one lives, MsgBox keeps every OK-only box for later and answers OK at once; boxes that
// ask a question are shown as ever. For the steps of a command that follow its change.
class LaterBoxesScope {
public:
    LaterBoxesScope();
    ~LaterBoxesScope();
    LaterBoxesScope(const LaterBoxesScope&) = delete;
    LaterBoxesScope& operator=(const LaterBoxesScope&) = delete;
};

// While one lives, kept boxes wait even without a window to show them yet: the start, until its
// main window runs. A box that is shown meanwhile (a question nobody can skip) first shows what
// is waiting, in order, so the question comes after the reason for it.
class KeepBoxesForMainWindow {
public:
    KeepBoxesForMainWindow();
    ~KeepBoxesForMainWindow();
    KeepBoxesForMainWindow(const KeepBoxesForMainWindow&) = delete;
    KeepBoxesForMainWindow& operator=(const KeepBoxesForMainWindow&) = delete;
};

// The main window: called each time a box is kept (it posts their showing); nullptr when it goes.
void setLaterBoxesListener(std::function<void()> listener);
bool HasLaterBoxes();
// Takes the oldest kept box out of the queue; false when none waits.
bool TakeLaterBox(LaterBox& out);
// Drops the kept boxes nobody has shown, as a new start of the program has none.
void ForgetLaterBoxes();
// Shows a kept box now, bypassing the keeping (the journal already has it), unless boxes are
// suppressed. Returns the pressed button's code.
int ShowLaterBox(const MsgBoxRequest& request);

MsgBoxHost& msgBoxHost();
// Installs a host (nullptr goes back to the Qt host). The caller keeps ownership.
void setMsgBoxHost(MsgBoxHost* host);

} // namespace vx
