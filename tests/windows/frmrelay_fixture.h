// The main window shown and active in a fresh prefix, with the timer stopped so that only the
// test moves things: keys and clicks go through QTest, boxes and dialogs are scripted.
#pragma once

#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/commondialog.h"
#include "portio/simbus.h"
#include "scheduler/runfile.h"
#include "tests/support/testenv.h"
#include "windows/frmRelay.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <memory>

namespace vx::test {

class FrmRelayTest : public PrefixTest {
protected:
    FrmRelayTest() {
        ConfigRecord = ConfigRecordType{};
        bus.install();
        w = std::make_unique<frmRelay>();
        w->Show();
        // The tick would evaluate and redraw between the test's steps.
        w->data.FlagTimerAllowed = false;
        w->tmrCheckTime->setEnabled(false);
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // The focus waits in a box whose text is its stored value, so leaving it commits nothing.
        park = w->txtDisplayName[RelaySlotCount - 1];
        park->setText(w->data.ScheduleRecords[RelaySlotCount - 1].DisplayName);
        focus(park);
        QFile::remove(restartHostPath());
        boxes.clear();
    }
    ~FrmRelayTest() override {
        w.reset();
        ConfigRecord = ConfigRecordType{};
    }

    RelayData& data() { return w->data; }
    ScheduleRecord& rec(int r) { return w->data.ScheduleRecords[r]; }

    void focus(TextBox* box) {
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // Gives the box the focus and types over its whole text (the box selects it on focus).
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

    // Stores a pair and shows it, as loading a schedule would.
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

    QString restartHostPath() const { return prefix.driveC(QStringLiteral("VXRestart.run")); }
    bool restartFileWritten() const { return QFile::exists(restartHostPath()); }
    // What a crash restart would bring back.
    RelayData restartCopy() const {
        RelayData back;
        EXPECT_EQ(RunFileRead(back, RestartFileFolder, RestartFileName, false), RunFileOk);
        return back;
    }

    TestClock clock;
    vorlixio::SimulatedBus bus;
    ScriptedCommonDialogHost dialogs;
    std::unique_ptr<frmRelay> w;
    TextBox* park = nullptr;
};

} // namespace vx::test
