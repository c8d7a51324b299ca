// SPDX-License-Identifier: MIT
// Every message box of the program goes through MsgBox: text, button / icon / default-button
// flags and title in, the code of the pressed button out. A host shows it: Qt's message box in
// the program, a scripted host in tests, which answers from a queue and records what was shown.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <list>
#include <vector>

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

// ---- messages kept for later ---------------------------------------------------------------
// A message (an OK-only box: it asks nothing) met where nobody must wait for it is kept and
// shown later, in the order the messages came. Its title and text go to the journal at once,
// so a run nobody watches leaves a trace. There are two ways a message comes to be kept:
//
// - KeepMessagesScope names WHICH messages are kept: those of a command's steps that follow its
//   change (its tick is stopped, and the relays must not wait for a click) and those of the
//   start's reading of what is stored. MsgBoxLater keeps one message wherever it comes from.
// - The keeper says WHERE a kept message waits: the running main window, which shows it from
//   its event loop once its tick runs again; before it exists, the start in progress
//   (StartInProgress), which hands what it kept to that window, or shows it when the start
//   ends without one. A registry call holding a hive's lock (HeldBoxes) keeps a message that
//   nobody else would keep until the call is done. With no keeper the message is shown now.
//
// Whatever keeps it, a message is shown before any later box that is shown now, so the person
// reads the messages in the order they came. Merging is one rule, SameNews: a message equal to
// one already waiting in the same queue is not kept twice (the journal has both).

struct KeptBox {
    MsgBoxRequest request; // its owner is not used: the window may be gone when it is shown
    QPointer<QWidget> owner;
    // Asked just before showing: false drops a message that is no news any more.
    std::function<bool()> stillNews;
};

// Two messages are the same news when their text, title and buttons are equal.
bool SameNews(const MsgBoxRequest& a, const MsgBoxRequest& b);

// A queue of kept boxes in the order they came, merged by SameNews.
class KeptBoxes {
public:
    // False when the same news waits already (then nothing is added).
    bool keep(KeptBox box);
    // Takes the oldest box out; false when none waits.
    bool take(KeptBox& out);
    bool empty() const { return boxes_.empty(); }
    std::size_t size() const { return boxes_.size(); }
    // Adds the boxes of other after these, merged, and empties other.
    void append(KeptBoxes& other);
    // Shows every box that is still news now, oldest first (owner, when given, owns them).
    void showAll(QWidget* owner = nullptr);
    void clear() { boxes_.clear(); }

private:
    // A list: an empty one allocates nothing, and every registry call makes one (HeldBoxes).
    std::list<KeptBox> boxes_;
};

// The window that shows kept boxes (the main window): it owns their queue and is told each time
// one is added, so that it can post their showing.
class KeptBoxesWindow {
public:
    virtual KeptBoxes& keptBoxes() = 0;
    virtual void boxKept() = 0;
    // The window that owns the boxes when they are shown.
    virtual QWidget* keptBoxesOwner() = 0;

protected:
    virtual ~KeptBoxesWindow() = default;
};

// The main window registers itself once it can show kept boxes and unregisters (nullptr) when
// it goes; what a start in progress kept moves into its queue, and what it leaves when it goes
// during the start goes back to the start.
void setKeptBoxesWindow(KeptBoxesWindow* window);
KeptBoxesWindow* keptBoxesWindow();

// Keeps one message for later (see above). journal false: the caller has journalled it.
void MsgBoxLater(const QString& prompt, int flags = vbOKOnly, const QString& title = QString(),
                 QWidget* owner = nullptr, bool journal = true, std::function<bool()> stillNews = {});

// While one lives, MsgBox keeps every OK-only box for later and answers OK at once (when there
// is a keeper); boxes that ask a question are shown as ever.
class KeepMessagesScope {
public:
    KeepMessagesScope();
    ~KeepMessagesScope();
    KeepMessagesScope(const KeepMessagesScope&) = delete;
    KeepMessagesScope& operator=(const KeepMessagesScope&) = delete;
};

// The start, until its main window runs: kept messages wait in its queue. When it ends, what
// no main window took is shown: a person started the program (a refused stage, Cancel at
// "configure now").
class StartInProgress {
public:
    StartInProgress();
    ~StartInProgress();
    StartInProgress(const StartInProgress&) = delete;
    StartInProgress& operator=(const StartInProgress&) = delete;
    KeptBoxes& keptBoxes() { return boxes_; }

private:
    StartInProgress* outer_;
    KeptBoxes boxes_;
};

// A registry call holding a hive's lock: a message nobody else keeps waits until the outermost
// one ends, so that no box is shown half-way through the call.
class HeldBoxes {
public:
    HeldBoxes();
    ~HeldBoxes();
    HeldBoxes(const HeldBoxes&) = delete;
    HeldBoxes& operator=(const HeldBoxes&) = delete;

private:
    bool outermost_;
    KeptBoxes boxes_;
};

// ---- the decision ------------------------------------------------------------------------------
// What becomes of a box: made in one place from the situation it meets, for MsgBox and
// MsgBoxLater alike.
enum class BoxKind {
    Question,   // a box with more than an OK button
    Message,    // an OK-only box given to MsgBox
    KeptMessage // a message given to MsgBoxLater
};
struct BoxSituation {
    BoxKind kind = BoxKind::Message;
    bool suppressed = false;      // a NoBoxScope lives, or the session is ending
    bool keepMessages = false;    // a KeepMessagesScope lives
    bool windowShowsKept = false; // a main window shows kept boxes
    bool startInProgress = false; // a StartInProgress lives
    bool held = false;            // a HeldBoxes lives
};
enum class BoxFate {
    ShownNow,      // after what waits already
    Kept,          // in the queue of the keeper
    AnsweredAtOnce // by its default button; the journal has it
};
BoxFate DecideBox(const BoxSituation& s);

// Shows a kept box now, bypassing the keeping (the journal already has it), unless boxes are
// suppressed. Returns the pressed button's code.
int ShowKeptBox(const MsgBoxRequest& request);

MsgBoxHost& msgBoxHost();
// Installs a host (nullptr goes back to the Qt host). The caller keeps ownership.
void setMsgBoxHost(MsgBoxHost* host);

} // namespace vx
