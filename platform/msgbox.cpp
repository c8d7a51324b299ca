// SPDX-License-Identifier: MIT
#include "msgbox.h"

#include "journal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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
        QString text = r.prompt;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        Journal(QLatin1Char('[') + r.title + QStringLiteral("] ") + text.simplified());
        return r.defaultButton();
    }
    return msgBoxHost().show(r);
}

} // namespace vx
