// SPDX-License-Identifier: MIT
// Boxes nobody would answer: a timer's tick shows none (its text goes to the journal and the
// default button answers), while the commands a person starts from inside a tick show theirs.
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/signalpipe.h"
#include "platform/system.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/unattended.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace vx {
namespace {

// Runs events until done() or a generous deadline.
template <class F> bool RunUntil(F done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(Unattended, ATimersTickShowsNoBoxButAPersonsCommandInsideItDoes) {
    ScriptedMsgBoxHost boxes;
    test::StderrCapture journal;
    Timer timer(nullptr, 1);
    int answer = 0;
    bool ticked = false;
    timer.Tick = [&] {
        timer.setEnabled(false);
        answer = MsgBox(QStringLiteral("Could not set value\r\nkey=x"), vbYesNo + vbDefaultButton2,
                        QStringLiteral("Registry"));
        // What a person sent meanwhile (here a posted command) runs with its boxes.
        QTimer::singleShot(0, qApp,
                           [] { MsgBox(QStringLiteral("When you are ready to Continue, press 'OK' ")); });
        sys::DoEvents();
        MsgBox(QStringLiteral("after the person's events"));
        ticked = true;
    };
    timer.setEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return ticked; }));
    EXPECT_EQ(answer, vbNo) << "the default button answers";
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("When you are ready to Continue, press 'OK' "));
    EXPECT_TRUE(journal.has({QStringLiteral("[Registry] Could not set value key=x")}))
        << journal.text().toStdString();
    EXPECT_TRUE(journal.has({QStringLiteral("after the person's events")})) << journal.text().toStdString();
    EXPECT_FALSE(BoxesSuppressed());
}

TEST(Unattended, AfterTheSessionEndsNoBoxIsShownAnywhere) {
    ScriptedMsgBoxHost boxes;
    test::StderrCapture journal;
    int answer = 0;
    {
        const test::NobodyThere ended;
        answer = MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbDefaultButton2);
        const UserEventsScope person;
        MsgBox(QStringLiteral("inside a person's events"));
    }
    EXPECT_EQ(answer, vbNo);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(journal.lines().size(), 2);
}

// A signal reaches the callback from the event loop, never from the handler itself; one the
// program was started to ignore (nohup and SIGHUP) stays ignored.
TEST(Unattended, SignalsArriveInTheEventLoopAndIgnoredOnesStayIgnored) {
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    std::vector<int> seen;
    {
        SignalPipe pipe([&](int sig) { seen.push_back(sig); });
        ::kill(::getpid(), SIGHUP);
        ::kill(::getpid(), SIGTERM);
        EXPECT_TRUE(seen.empty()) << "nothing runs inside the handler";
        ASSERT_TRUE(RunUntil([&] { return !seen.empty(); }));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(seen, std::vector<int>{SIGTERM});
    EXPECT_EQ(SignalPipe::Name(SIGTERM), QStringLiteral("SIGTERM"));
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL) << "the previous handler is back";
}

TEST(Unattended, AWriteToAPeerThatWentAwayFailsInsteadOfEndingTheProgram) {
    // The X server ending at a logout closes the program's socket under it; the close that
    // follows must still run, so the write fails with EPIPE.
    struct sigaction before {};
    ::sigaction(SIGPIPE, nullptr, &before);
    std::optional<SignalPipe> pipe(std::in_place, [](int) {});
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    errno = 0;
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
    pipe.reset();
    struct sigaction after {};
    ::sigaction(SIGPIPE, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the previous handler is back";
}

} // namespace
} // namespace vx
