// SPDX-License-Identifier: MIT
#include "msgbox.h"

#include "journal.h"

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
MsgBoxHost* currentHost = &qtHost;

int noBoxDepth = 0;
bool nobodyThere = false;

int laterDepth = 0;
int keepDepth = 0;
std::deque<LaterBox> laterBoxes;
std::function<void()> laterListener;

QString OneLine(const QString& prompt) {
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

void JournalBox(const MsgBoxRequest& r) {
    Journal(QLatin1Char('[') + r.title + QStringLiteral("] ") + OneLine(r.prompt));
}

// Boxes keep their order: a box shown while nobody has shown the kept ones yet (the start before
// its main window) comes after them.
void ShowKeptBeforeThis() {
    if (laterListener || laterBoxes.empty()) return;
    std::deque<LaterBox> waiting;
    waiting.swap(laterBoxes);
    for (const LaterBox& b : waiting)
        if (!b.stillNews || b.stillNews()) ShowLaterBox(b.request);
}

} // namespace

MsgBoxHost& msgBoxHost() {
    return *currentHost;
}

void setMsgBoxHost(MsgBoxHost* host) {
    currentHost = host ? host : &qtHost;
}

NoBoxScope::NoBoxScope() {
    ++noBoxDepth;
}

NoBoxScope::~NoBoxScope() {
    --noBoxDepth;
}

UserEventsScope::UserEventsScope() : saved_(noBoxDepth) {
    noBoxDepth = 0;
}

UserEventsScope::~UserEventsScope() {
    noBoxDepth = saved_;
}

void setNobodyThere(bool on) {
    nobodyThere = on;
}

bool BoxesSuppressed() {
    return nobodyThere || noBoxDepth > 0;
}

int MsgBox(const QString& prompt, int flags, const QString& title, QWidget* owner) {
    MsgBoxRequest r;
    r.prompt = prompt;
    r.flags = flags;
    r.title = title.isEmpty() ? AppTitle() : title;
    r.owner = owner;
    if (BoxesSuppressed()) {
        JournalBox(r);
        return r.defaultButton();
    }
    if (laterDepth > 0 && r.buttonSet() == vbOKOnly && (laterListener || keepDepth > 0)) {
        MsgBoxLater(prompt, flags, title, owner);
        return vbOK;
    }
    ShowKeptBeforeThis();
    return msgBoxHost().show(r);
}

void MsgBoxLater(const QString& prompt, int flags, const QString& title, QWidget* owner, bool journal,
                 std::function<bool()> stillNews) {
    if (!laterListener && keepDepth == 0) {
        // Nobody would show it later: it is shown (or journalled) now.
        MsgBox(prompt, flags, title, owner);
        return;
    }
    MsgBoxRequest r;
    r.prompt = prompt;
    r.flags = flags;
    r.title = title.isEmpty() ? AppTitle() : title;
    r.owner = owner;
    if (journal) JournalBox(r);
    for (const LaterBox& b : laterBoxes)
        if (b.request.title == r.title && b.request.prompt == r.prompt) return;
    laterBoxes.push_back(LaterBox{r, std::move(stillNews)});
    if (laterListener) laterListener();
}

LaterBoxesScope::LaterBoxesScope() {
    ++laterDepth;
}

LaterBoxesScope::~LaterBoxesScope() {
    --laterDepth;
}

KeepBoxesForMainWindow::KeepBoxesForMainWindow() {
    ++keepDepth;
}

KeepBoxesForMainWindow::~KeepBoxesForMainWindow() {
    // A start that ended before its main window listened: the person who started it sees what
    // waited for that window now.
    if (--keepDepth == 0) ShowKeptBeforeThis();
}

void setLaterBoxesListener(std::function<void()> listener) {
    laterListener = std::move(listener);
    if (laterListener && !laterBoxes.empty()) laterListener();
}

bool HasLaterBoxes() {
    return !laterBoxes.empty();
}

void ForgetLaterBoxes() {
    laterBoxes.clear();
}

bool TakeLaterBox(LaterBox& out) {
    if (laterBoxes.empty()) return false;
    out = std::move(laterBoxes.front());
    laterBoxes.pop_front();
    return true;
}

int ShowLaterBox(const MsgBoxRequest& request) {
    if (BoxesSuppressed()) {
        JournalBox(request);
        return request.defaultButton();
    }
    return msgBoxHost().show(request);
}

} // namespace vx
