// SPDX-License-Identifier: MIT
#include "displayguard.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>
#include <utility>

namespace vx {

namespace {

// A message kept for later replay. QMessageLogContext carries only raw char pointers, which need
// not outlive the handler call, so the names are copied into byte arrays.
struct Held {
    QtMsgType type;
    QByteArray category, file, function;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
QList<Held>* held = nullptr;
// Qt's own threads may log while the application object is made.
QMutex heldLock;

// Queues ordinary messages for the guard's destructor to replay in order. A fatal one is passed on
// at once, because Qt ends the process when the handler returns and no replay would follow.
void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt's last word when no platform plugin could start: nothing after it can show a window.
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        // Written straight to the descriptor because _exit flushes no stdio buffers; it also skips
        // static destructors, and whatever is queued is dropped.
        const QByteArray line =
            NoDisplayLine(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                          qEnvironmentVariable("WAYLAND_DISPLAY"))
                .toLocal8Bit() +
            '\n';
        (void)!::write(STDERR_FILENO, line.constData(), static_cast<size_t>(line.size()));
        ::_exit(1);
    }
    QMutexLocker lock(&heldLock);
    // A null list means the destructor has already detached it, so a thread arriving late prints
    // its message instead of queueing it.
    if (type == QtFatalMsg || !held) {
        if (previous)
            previous(type, context, text);
        else
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    held->push_back({type, QByteArray(context.category), QByteArray(context.file),
                     QByteArray(context.function), context.line, text});
}

QtMessageHandler beforeWatch = nullptr;
std::function<void()>* onDisplayLoss = nullptr;

void WatchForLoss(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (beforeWatch)
        beforeWatch(type, context, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Qt's words right before its exit(1), from its event reader and from Xlib's I/O handler.
    if (!onDisplayLoss || !text.startsWith(QLatin1String("The X11 connection broke"))) return;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        // Xlib's handler on another thread would end the process from here next: this thread
        // waits, and the GUI thread, which meets the broken connection too, ends the program.
        for (;;)
            ::pause();
    }
    // Only the GUI thread gets this far, so a plain static is enough. It is set before the
    // callback runs, so a matching message logged from inside it cannot start it again.
    static bool once = false;
    if (once) return;
    once = true;
    (*onDisplayLoss)();
}

} // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> onLoss) {
    // The callback must exist before the handler goes in; the destructor undoes this in reverse
    // order.
    onDisplayLoss = new std::function<void()>(std::move(onLoss));
    beforeWatch = qInstallMessageHandler(WatchForLoss);
}

DisplayLossWatch::~DisplayLossWatch() {
    qInstallMessageHandler(beforeWatch);
    beforeWatch = nullptr;
    delete onDisplayLoss;
    onDisplayLoss = nullptr;
}

// DISPLAY wins when both displays are set. With platform "xcb" and display ":7" the line ends:
// could not open the X display ":7" (DISPLAY), platform "xcb" (QT_QPA_PLATFORM).
QString NoDisplayLine(const QString& qpaPlatform, const QString& display, const QString& waylandDisplay) {
    QString tried;
    if (!display.isEmpty())
        tried = QStringLiteral("could not open the X display \"%1\" (DISPLAY)").arg(display);
    else if (!waylandDisplay.isEmpty())
        tried =
            QStringLiteral("could not open the Wayland display \"%1\" (WAYLAND_DISPLAY)").arg(waylandDisplay);
    else
        tried = QStringLiteral("no display is set (DISPLAY and WAYLAND_DISPLAY are empty)");
    if (!qpaPlatform.isEmpty())
        tried += QStringLiteral(", platform \"%1\" (QT_QPA_PLATFORM)").arg(qpaPlatform);
    return QStringLiteral("vorlix: needs a graphical session, but ") + tried;
}

DisplayGuard::DisplayGuard() {
    held = new QList<Held>;
    previous = qInstallMessageHandler(Hold);
}

DisplayGuard::~DisplayGuard() {
    // The old handler returns first, so nothing logged during the replay is queued again.
    qInstallMessageHandler(previous);
    QList<Held>* messages = nullptr;
    {
        // The lock covers only the detaching; the replay then works on a list no other thread can
        // reach.
        QMutexLocker lock(&heldLock);
        messages = held;
        held = nullptr;
    }
    for (const Held& m : *messages) {
        // A null name was stored as an empty array, so empty turns back into null here.
        const QMessageLogContext context(m.file.isEmpty() ? nullptr : m.file.constData(), m.line,
                                         m.function.isEmpty() ? nullptr : m.function.constData(),
                                         m.category.isEmpty() ? nullptr : m.category.constData());
        if (previous)
            previous(m.type, context, m.text);
        else
            qt_message_output(m.type, context, m.text);
    }
    delete messages;
}

} // namespace vx
