// SPDX-License-Identifier: MIT
// What MsgBox does with a box, decided in one place from the situation the box meets: shown
// now, kept for later, or answered at once by its default button. Each case is made with the
// real scopes, keepers and host, and what becomes of the box is read from the host and the
// queues.
#include "platform/msgbox.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/stderrcapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace vx {
namespace {

// A main window as the message boxes see it: it owns a queue and counts the boxes it was told
// about.
class FakeWindow : public KeptBoxesWindow {
public:
    FakeWindow() { setKeptBoxesWindow(this); }
    ~FakeWindow() override { setKeptBoxesWindow(nullptr); }
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;
    KeptBoxes& keptBoxes() override { return queue; }
    void boxKept() override { ++told; }
    QWidget* keptBoxesOwner() override { return nullptr; }
    KeptBoxes queue;
    int told = 0;
};

struct DecisionCase {
    const char* name;
    BoxSituation situation;
    BoxFate fate;
};

BoxSituation S(BoxKind kind, bool suppressed, bool keepMessages, bool window, bool start, bool held = false) {
    BoxSituation s;
    s.kind = kind;
    s.suppressed = suppressed;
    s.keepMessages = keepMessages;
    s.windowShowsKept = window;
    s.startInProgress = start;
    s.held = held;
    return s;
}

constexpr auto Q = BoxKind::Question;
constexpr auto M = BoxKind::Message;
constexpr auto K = BoxKind::KeptMessage;
constexpr auto Now = BoxFate::ShownNow;
constexpr auto Kept = BoxFate::Kept;
constexpr auto Answered = BoxFate::AnsweredAtOnce;

// clang-format off
const DecisionCase kCases[] = {
    //                                     kind supp.  keep   window start  held
    {"question",                         S(Q, false, false, false, false), Now},
    {"question, command done, window",   S(Q, false, true,  true,  false), Now},
    {"question, command done, start",    S(Q, false, true,  false, true),  Now},
    {"question in a tick",               S(Q, true,  false, true,  false), Answered},
    {"question, session ended, start",   S(Q, true,  true,  false, true),  Answered},
    {"message",                          S(M, false, false, false, false), Now},
    {"message, window, no scope",        S(M, false, false, true,  false), Now},
    {"message, start, no scope",         S(M, false, false, false, true),  Now},
    {"message, command done, no keeper", S(M, false, true,  false, false), Now},
    {"message, command done, held",      S(M, false, true,  false, false, true), Now},
    {"message, command done, window",    S(M, false, true,  true,  false), Kept},
    {"message, start's reading",         S(M, false, true,  false, true),  Kept},
    {"message, command done, both",      S(M, false, true,  true,  true),  Kept},
    {"message in a tick, window",        S(M, true,  true,  true,  false), Answered},
    {"message in a tick, no keeper",     S(M, true,  false, false, false), Answered},
    {"later, no keeper",                 S(K, false, false, false, false), Now},
    {"later, window",                    S(K, false, false, true,  false), Kept},
    {"later, start",                     S(K, false, false, false, true),  Kept},
    {"later, held call",                 S(K, false, false, false, false, true), Kept},
    {"later in a tick, window",          S(K, true,  false, true,  false), Kept},
    {"later in a tick, start",           S(K, true,  false, false, true),  Kept},
    {"later in a tick, no keeper",       S(K, true,  false, false, false), Answered},
};
// clang-format on

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

// The rule as written, and the same rule met by a real box in the real situation.
TEST_P(DecisionTest, ABoxIsShownNowKeptOrAnsweredAtOnce) {
    const DecisionCase& c = GetParam();
    EXPECT_EQ(DecideBox(c.situation), c.fate);

    const BoxSituation& s = c.situation;
    ScriptedMsgBoxHost host;
    test::StderrCapture journal;
    int answer = 0;
    std::size_t keptInWindow = 0, keptInStart = 0, shownWhileHeld = 0;
    {
        std::optional<StartInProgress> start;
        if (s.startInProgress) start.emplace();
        std::optional<FakeWindow> window;
        if (s.windowShowsKept) window.emplace();
        std::optional<NoBoxScope> tick;
        if (s.suppressed) tick.emplace();
        std::optional<KeepMessagesScope> kept;
        if (s.keepMessages) kept.emplace();
        {
            std::optional<HeldBoxes> held;
            if (s.held) held.emplace();
            switch (s.kind) {
            case BoxKind::Question:
                host.answer(vbYes);
                answer = MsgBox(QStringLiteral("Save File?"), vbYesNoCancel + vbDefaultButton2);
                break;
            case BoxKind::Message:
                answer = MsgBox(QStringLiteral("Could not set value"));
                break;
            case BoxKind::KeptMessage:
                MsgBoxLater(QStringLiteral("Could not set value"));
                break;
            }
            shownWhileHeld = host.count();
        }
        if (window) keptInWindow = window->queue.size();
        if (start) keptInStart = start->keptBoxes().size();
        if (window) window->queue.clear();
        if (start) start->keptBoxes().clear();
    }
    const bool journalled =
        journal.has({QStringLiteral("Could not set value")}) || journal.has({QStringLiteral("Save File?")});
    switch (c.fate) {
    case BoxFate::ShownNow:
        EXPECT_EQ(host.count(), 1u);
        EXPECT_EQ(keptInWindow + keptInStart, 0u);
        if (s.kind == BoxKind::Question) {
            EXPECT_EQ(answer, vbYes);
        }
        break;
    case BoxFate::Kept:
        EXPECT_EQ(shownWhileHeld, 0u);
        if (s.windowShowsKept) {
            EXPECT_EQ(keptInWindow, 1u) << "the running window keeps it";
        } else if (s.startInProgress) {
            EXPECT_EQ(keptInStart, 1u) << "the start keeps it";
        } else {
            EXPECT_EQ(host.count(), 1u) << "a held box is shown once the call is done";
        }
        if (s.kind == BoxKind::Message) {
            EXPECT_EQ(answer, vbOK);
        }
        EXPECT_TRUE(journalled) << "a kept box is in the journal at once";
        break;
    case BoxFate::AnsweredAtOnce:
        EXPECT_EQ(host.count(), 0u);
        EXPECT_EQ(keptInWindow + keptInStart, 0u);
        if (s.kind == BoxKind::Question) {
            EXPECT_EQ(answer, vbNo) << "the default button";
        }
        EXPECT_TRUE(journalled);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(, DecisionTest, ::testing::ValuesIn(kCases), [](const auto& c) {
    std::string n;
    for (const char* p = c.param.name; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

MsgBoxRequest Box(const QString& prompt, int flags = vbOKOnly,
                  const QString& title = QStringLiteral("Vorlix")) {
    MsgBoxRequest r;
    r.prompt = prompt;
    r.flags = flags;
    r.title = title;
    return r;
}

// The one merging rule: equal text, title and buttons, waiting at the same time. The icon and
// the owner do not make another message.
TEST(KeptBoxes, AMessageEqualToOneWaitingIsNotKeptTwice) {
    struct Case {
        const char* name;
        MsgBoxRequest second;
        bool merged;
    };
    const MsgBoxRequest first = Box(QStringLiteral("Could not set value"));
    const Case cases[] = {
        {"equal", Box(QStringLiteral("Could not set value")), true},
        {"other icon", Box(QStringLiteral("Could not set value"), vbExclamation), true},
        {"other text", Box(QStringLiteral("Could not open key")), false},
        {"other title", Box(QStringLiteral("Could not set value"), vbOKOnly, QStringLiteral("Registry")),
         false},
        {"other buttons", Box(QStringLiteral("Could not set value"), vbOKCancel), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SameNews(first, c.second), c.merged);
        KeptBoxes queue;
        EXPECT_TRUE(queue.keep(KeptBox{first, nullptr, {}}));
        EXPECT_EQ(queue.keep(KeptBox{c.second, nullptr, {}}), !c.merged);
        EXPECT_EQ(queue.size(), c.merged ? 1u : 2u);
    }
    // Once shown it waits no more: the same message kept again is shown again.
    ScriptedMsgBoxHost host;
    KeptBoxes queue;
    queue.keep(KeptBox{first, nullptr, {}});
    queue.showAll();
    EXPECT_TRUE(queue.keep(KeptBox{first, nullptr, {}}));
    queue.showAll();
    EXPECT_EQ(host.count(), 2u);
}

// A box shown now comes after the messages kept before it, wherever they wait; the kept ones
// keep the order in which they came.
TEST(KeptBoxes, WhatWaitsIsShownBeforeABoxShownNow) {
    for (const bool withWindow : {true, false}) {
        SCOPED_TRACE(withWindow ? "the running window" : "the start");
        ScriptedMsgBoxHost host;
        StartInProgress start;
        std::optional<FakeWindow> window;
        if (withWindow) window.emplace();
        MsgBoxLater(QStringLiteral("first"));
        {
            const KeepMessagesScope kept;
            MsgBox(QStringLiteral("second"));
        }
        MsgBoxLater(QStringLiteral("no news"), vbOKOnly, QString(), nullptr, true, [] { return false; });
        EXPECT_EQ(host.count(), 0u);
        host.answer(vbYes);
        EXPECT_EQ(MsgBox(QStringLiteral("Save File?"), vbYesNoCancel), vbYes);
        EXPECT_EQ(host.prompts(), (std::vector<QString>{QStringLiteral("first"), QStringLiteral("second"),
                                                        QStringLiteral("Save File?")}));
        if (window) {
            EXPECT_TRUE(window->queue.empty());
        }
        EXPECT_TRUE(start.keptBoxes().empty());
    }
}

// The start hands what it kept to the main window when that window can show it; a window that
// goes during the start gives back what it did not show; a start that ends with no window shows
// what waits, merged and in order.
TEST(KeptBoxes, TheStartHandsItsBoxesToTheWindowOrShowsThemWhenItEnds) {
    ScriptedMsgBoxHost host;
    {
        StartInProgress start;
        MsgBoxLater(QStringLiteral("Could not set value"));
        MsgBoxLater(QStringLiteral("Could not set value"));
        {
            FakeWindow window;
            EXPECT_TRUE(start.keptBoxes().empty());
            EXPECT_EQ(window.queue.size(), 1u) << "merged, and now the window's";
            EXPECT_EQ(window.told, 1);
            MsgBoxLater(QStringLiteral("The registry file"));
            EXPECT_EQ(window.told, 2);
        }
        EXPECT_EQ(start.keptBoxes().size(), 2u) << "given back by the window that went";
        EXPECT_EQ(host.count(), 0u);
    }
    EXPECT_EQ(host.prompts(), (std::vector<QString>{QStringLiteral("Could not set value"),
                                                    QStringLiteral("The registry file")}));
    EXPECT_EQ(keptBoxesWindow(), nullptr);
}

// A registry call holds a message nobody keeps until it is done; an inner call does not end the
// hold, and a session that ended meanwhile leaves the message to the journal.
TEST(KeptBoxes, AHeldCallShowsItsMessageWhenTheOutermostCallIsDone) {
    ScriptedMsgBoxHost host;
    {
        const HeldBoxes outer;
        {
            const HeldBoxes inner;
            MsgBoxLater(QStringLiteral("The registry file"));
        }
        EXPECT_EQ(host.count(), 0u);
    }
    EXPECT_EQ(host.count(), 1u);
    {
        const HeldBoxes call;
        MsgBoxLater(QStringLiteral("The registry file"));
        setNobodyThere(true);
    }
    setNobodyThere(false);
    EXPECT_EQ(host.count(), 1u);
}

} // namespace
} // namespace vx
