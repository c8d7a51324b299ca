// SPDX-License-Identifier: MIT
#include "msgbox.h"

#include "journal.h"
#include "runmemory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <algorithm>
#include <cstdio>

namespace vx {

QString AppTitle() {
    return QStringLiteral("Vorlix");
}

std::vector<int> MsgBoxRequest::buttons() const {
    switch (buttonSet()) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int MsgBoxRequest::defaultButton() const {
    const auto b = buttons();
    std::size_t i = 0;
    if (flags & vbDefaultButton3)
        i = 2;
    else if (flags & vbDefaultButton2)
        i = 1;
    return i < b.size() ? b[i] : b.front();
}

int MsgBoxTitleWidth(const QString& title) {
    // Title bars draw in a bold face of about the application's size; the window system's
    // buttons (close, maximise, minimise) and the window icon take about a bar height each.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = std::max(fm.height() + 8, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    return fm.horizontalAdvance(title) + 4 * bar + 2 * fm.averageCharWidth();
}

namespace {

class QtMsgBoxHost : public MsgBoxHost {
public:
    int show(const MsgBoxRequest& r) override {
        // Without a window system (a command-line tool linking the platform layer) the text
        // still reaches the user, and the default button answers.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(r.title), qPrintable(r.prompt));
            return r.defaultButton();
        }
        QMessageBox box(r.owner ? r.owner : QApplication::activeWindow());
        box.setWindowTitle(r.title);
        // The texts are kept with CR LF line ends; the label wants plain line feeds.
        QString text = r.prompt;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        box.setText(text);
        box.setTextFormat(Qt::PlainText);
        switch (r.icon()) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
        }
        const int def = r.defaultButton();
        for (int code : r.buttons()) {
            QAbstractButton* b = box.addButton(label(code), role(code));
            b->setProperty("vbCode", code);
            if (code == def) box.setDefaultButton(qobject_cast<QPushButton*>(b));
            if (code == vbCancel || (r.buttonSet() == vbOKOnly)) box.setEscapeButton(b);
        }
        // The box is as wide as its text and buttons need; a longer title would be cut by the
        // title bar ("Load T... Error"). Room for the whole title and the title bar's own
        // buttons goes into the layout's last row.
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addItem(
                new QSpacerItem(MsgBoxTitleWidth(r.title), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (!clicked) return r.buttonSet() == vbYesNo ? vbNo : (r.buttonSet() == vbOKOnly ? vbOK : vbCancel);
        return clicked->property("vbCode").toInt();
    }

private:
    static QString label(int code) {
        switch (code) {
        case vbOK:
            return QStringLiteral("OK");
        case vbCancel:
            return QStringLiteral("Cancel");
        case vbAbort:
            return QStringLiteral("&Abort");
        case vbRetry:
            return QStringLiteral("&Retry");
        case vbIgnore:
            return QStringLiteral("&Ignore");
        case vbYes:
            return QStringLiteral("&Yes");
        default:
            return QStringLiteral("&No");
        }
    }
    static QMessageBox::ButtonRole role(int code) {
        switch (code) {
        case vbOK:
        case vbYes:
        case vbRetry:
            return QMessageBox::AcceptRole;
        case vbNo:
            return QMessageBox::NoRole;
        default:
            return QMessageBox::RejectRole;
        }
    }
};

QtMsgBoxHost qtHost;

// What the boxes of a run remember, in one place. The host, the scopes, the window and the
// start belong to the objects that install them, which put them back when they go.
struct BoxState {
    MsgBoxHost* host = &qtHost;
    int noBoxDepth = 0;
    bool nobodyThere = false;
    int keepDepth = 0;
    KeptBoxesWindow* window = nullptr;
    StartInProgress* start = nullptr;
    KeptBoxes* held = nullptr;
};
BoxState state;

// A new start has nobody gone and no box waiting.
const run::Piece boxMemory("message boxes", [] {
    state.nobodyThere = false;
    if (state.window) state.window->keptBoxes().clear();
    if (state.start) state.start->keptBoxes().clear();
    if (state.held) state.held->clear();
});

QString OneLine(const QString& prompt) {
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

void JournalBox(const MsgBoxRequest& r) {
    Journal(QLatin1Char('[') + r.title + QStringLiteral("] ") + OneLine(r.prompt));
}

MsgBoxRequest Request(const QString& prompt, int flags, const QString& title, QWidget* owner) {
    MsgBoxRequest r;
    r.prompt = prompt;
    r.flags = flags;
    r.title = title.isEmpty() ? AppTitle() : title;
    r.owner = owner;
    return r;
}

BoxSituation Situation(BoxKind kind) {
    BoxSituation s;
    s.kind = kind;
    s.suppressed = BoxesSuppressed();
    s.keepMessages = state.keepDepth > 0;
    s.windowShowsKept = state.window != nullptr;
    s.startInProgress = state.start != nullptr;
    s.held = state.held != nullptr;
    return s;
}

// The queue a kept box goes to: the main window's, else the start's, else the held call's.
KeptBoxes* Keeper() {
    if (state.window) return &state.window->keptBoxes();
    if (state.start) return &state.start->keptBoxes();
    return state.held;
}

void Keep(KeptBox box) {
    KeptBoxes* queue = Keeper();
    if (queue && queue->keep(std::move(box)) && state.window && queue == &state.window->keptBoxes())
        state.window->boxKept();
}

// Boxes keep their order: what waits is shown before a box that is shown now.
void ShowWaiting() {
    if (state.window)
        state.window->keptBoxes().showAll(state.window->keptBoxesOwner());
    else if (state.start)
        state.start->keptBoxes().showAll();
}

} // namespace

MsgBoxHost& msgBoxHost() {
    return *state.host;
}

void setMsgBoxHost(MsgBoxHost* host) {
    state.host = host ? host : &qtHost;
}

NoBoxScope::NoBoxScope() {
    ++state.noBoxDepth;
}

NoBoxScope::~NoBoxScope() {
    --state.noBoxDepth;
}

UserEventsScope::UserEventsScope() : saved_(state.noBoxDepth) {
    state.noBoxDepth = 0;
}

UserEventsScope::~UserEventsScope() {
    state.noBoxDepth = saved_;
}

void setNobodyThere(bool on) {
    state.nobodyThere = on;
}

bool BoxesSuppressed() {
    return state.nobodyThere || state.noBoxDepth > 0;
}

BoxFate DecideBox(const BoxSituation& s) {
    const bool keeper = s.windowShowsKept || s.startInProgress;
    switch (s.kind) {
    case BoxKind::Question:
        // A question needs its answer now, or the default one when nobody is there.
        return s.suppressed ? BoxFate::AnsweredAtOnce : BoxFate::ShownNow;
    case BoxKind::Message:
        if (s.suppressed) return BoxFate::AnsweredAtOnce;
        return s.keepMessages && keeper ? BoxFate::Kept : BoxFate::ShownNow;
    case BoxKind::KeptMessage:
        // Kept even inside a tick: the window shows it once the tick is through.
        if (keeper || s.held) return BoxFate::Kept;
        return s.suppressed ? BoxFate::AnsweredAtOnce : BoxFate::ShownNow;
    }
    return BoxFate::ShownNow;
}

int MsgBox(const QString& prompt, int flags, const QString& title, QWidget* owner) {
    const MsgBoxRequest r = Request(prompt, flags, title, owner);
    switch (DecideBox(Situation(r.buttonSet() == vbOKOnly ? BoxKind::Message : BoxKind::Question))) {
    case BoxFate::AnsweredAtOnce:
        JournalBox(r);
        return r.defaultButton();
    case BoxFate::Kept:
        JournalBox(r);
        Keep(KeptBox{r, owner, {}});
        return vbOK;
    case BoxFate::ShownNow:
        break;
    }
    ShowWaiting();
    return msgBoxHost().show(r);
}

void MsgBoxLater(const QString& prompt, int flags, const QString& title, QWidget* owner, bool journal,
                 std::function<bool()> stillNews) {
    const MsgBoxRequest r = Request(prompt, flags, title, owner);
    switch (DecideBox(Situation(BoxKind::KeptMessage))) {
    case BoxFate::AnsweredAtOnce:
        if (journal) JournalBox(r);
        return;
    case BoxFate::Kept:
        if (journal) JournalBox(r);
        Keep(KeptBox{r, owner, std::move(stillNews)});
        return;
    case BoxFate::ShownNow:
        break;
    }
    if (stillNews && !stillNews()) return;
    ShowWaiting();
    msgBoxHost().show(r);
}

bool SameNews(const MsgBoxRequest& a, const MsgBoxRequest& b) {
    return a.prompt == b.prompt && a.title == b.title && a.buttonSet() == b.buttonSet();
}

bool KeptBoxes::keep(KeptBox box) {
    for (const KeptBox& b : boxes_)
        if (SameNews(b.request, box.request)) return false;
    box.request.owner = nullptr;
    boxes_.push_back(std::move(box));
    return true;
}

bool KeptBoxes::take(KeptBox& out) {
    if (boxes_.empty()) return false;
    out = std::move(boxes_.front());
    boxes_.pop_front();
    return true;
}

void KeptBoxes::append(KeptBoxes& other) {
    std::list<KeptBox> boxes;
    boxes.swap(other.boxes_);
    for (KeptBox& b : boxes)
        keep(std::move(b));
}

void KeptBoxes::showAll(QWidget* owner) {
    KeptBox box;
    while (take(box)) {
        if (box.stillNews && !box.stillNews()) continue;
        box.request.owner = owner ? owner : box.owner.data();
        ShowKeptBox(box.request);
    }
}

KeepMessagesScope::KeepMessagesScope() {
    ++state.keepDepth;
}

KeepMessagesScope::~KeepMessagesScope() {
    --state.keepDepth;
}

StartInProgress::StartInProgress() : outer_(state.start) {
    state.start = this;
}

StartInProgress::~StartInProgress() {
    if (state.start == this) state.start = outer_;
    // A start that ended before its main window took what it kept: the person who started it
    // sees it now.
    if (state.window) {
        KeptBoxes& queue = state.window->keptBoxes();
        queue.append(boxes_);
        if (!queue.empty()) state.window->boxKept();
    } else if (state.start)
        state.start->keptBoxes().append(boxes_);
    else
        boxes_.showAll();
}

HeldBoxes::HeldBoxes() : outermost_(state.held == nullptr) {
    if (outermost_) state.held = &boxes_;
}

HeldBoxes::~HeldBoxes() {
    if (!outermost_ || state.held != &boxes_) return;
    state.held = nullptr;
    if (boxes_.empty()) return;
    // The call is done: each message is decided again as if it came now (the journal has it).
    KeptBox box;
    while (boxes_.take(box))
        MsgBoxLater(box.request.prompt, box.request.flags, box.request.title, box.owner, false,
                    std::move(box.stillNews));
}

void setKeptBoxesWindow(KeptBoxesWindow* window) {
    KeptBoxesWindow* gone = state.window;
    state.window = window;
    if (window) {
        if (state.start) window->keptBoxes().append(state.start->keptBoxes());
        if (!window->keptBoxes().empty()) window->boxKept();
    } else if (gone && state.start) {
        // The main window went during the start: what it did not show waits for the start's end.
        state.start->keptBoxes().append(gone->keptBoxes());
    }
}

KeptBoxesWindow* keptBoxesWindow() {
    return state.window;
}

int ShowKeptBox(const MsgBoxRequest& request) {
    if (BoxesSuppressed()) return request.defaultButton();
    return msgBoxHost().show(request);
}

} // namespace vx
