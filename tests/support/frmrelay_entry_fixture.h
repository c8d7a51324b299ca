// SPDX-License-Identifier: MIT
// The main window shown and active, with the focus waiting in a box that commits nothing, so
// that keys and clicks sent through QTest move the focus and run the Validate handlers for real.
#pragma once

#include "platform/winpath.h"
#include "scheduler/runfile.h"
#include "tests/support/frmrelay_fixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>

namespace vx::test {

class FrmRelayTest : public RelayWindowTest {
protected:
    void SetUp() override {
        RelayWindowTest::SetUp();
        open();
        // The tick would evaluate and redraw between the test's steps.
        w->data.FlagTimerAllowed = false;
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // Leaving a box whose text is its stored value commits nothing.
        park = w->txtDisplayName[RelaySlotCount - 1];
        ASSERT_EQ(park->Text(), rec(RelaySlotCount - 1).DisplayName);
        focus(park);
        QFile::remove(restartHostPath());
        boxes.clear();
    }

    RelayData& data() { return w->data; }

    void focus(TextBox* box) {
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Gives the box the focus and types over its whole text.
    void type(TextBox* box, const QString& text) {
        focus(box);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
    }

    // Leaves the focused box with Tab, which runs its Validate.
    void leave(TextBox* box) {
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
    }

    void enter(TextBox* box, const QString& text) {
        type(box, text);
        leave(box);
    }

    // Stores a pair and shows it, as opening a schedule would.
    void putPair(int slot, const QString& start, const QString& end) {
        data().StartTime[slot] = start;
        data().EndTime[slot] = end;
        w->txtStartTime[slot]->setText(start);
        w->txtEndTime[slot]->setText(end);
    }

    void hover(QWidget* target) {
        const QPointF p(2, 2);
        QMouseEvent move(QEvent::MouseMove, p, target->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }

    QString restartHostPath() const { return winpath::toHost(RestartFileFolder + RestartFileName); }
    bool restartFileWritten() const { return QFile::exists(restartHostPath()); }
    // What a crash restart would bring back.
    RelayData restartCopy() const {
        RelayData back;
        EXPECT_EQ(RunFileRead(back, RestartFileFolder, RestartFileName, false), RunFileOk);
        return back;
    }

    TextBox* park = nullptr;
};

} // namespace vx::test
