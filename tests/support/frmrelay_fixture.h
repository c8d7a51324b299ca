// SPDX-License-Identifier: MIT
// A main window under test: a fresh prefix, a test clock, a simulated bus, scripted boxes and
// dialogs, distinct colours for every setting, and the window created, loaded and shown
// offscreen.
#pragma once

#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/commondialog.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/sampleconfig.h"
#include "tests/support/testenv.h"
#include "windows/frmRelay.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace vx::test {

// The main window's sample configuration (TestBase, TestInput and the TestColor colours come
// from sampleconfig.h).
inline void ResetTestConfig() {
    ConfigRecord = SampleConfiguration(Sample::MainWindow);
}

class RelayWindowTest : public PrefixTest {
protected:
    void SetUp() override {
        ResetTestConfig();
        bus.install();
        sys::setPendingInputOverride(0);
        frmRelay::ProgramEnd = [this] { ++programEnds; };
    }
    void TearDown() override {
        if (w) {
            w->data.FlagScheduleChanged = false;
            w->Unload(vbFormCode);
            delete w.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        // The record, ProgramEnd and every override go back through PrefixTest's GlobalsGuard.
    }

    // Creates, loads and shows the window (the timer is stopped again: tests tick by hand).
    frmRelay& open(bool show = true) {
        w = new frmRelay();
        if (show)
            w->Show();
        else
            w->LoadForm();
        QCoreApplication::processEvents();
        w->tmrCheckTime->setEnabled(false);
        return *w;
    }

    void tick() { w->tmrCheckTime_Timer(); }

    ScheduleRecord& rec(int r) { return w->data.ScheduleRecords[static_cast<std::size_t>(r)]; }

    TestClock clock{QDateTime(QDate(2001, 6, 28), QTime(8, 0, 0))};
    vorlixio::SimulatedBus bus;
    ScriptedCommonDialogHost dialogs;
    QPointer<frmRelay> w;
    int programEnds = 0;
};

} // namespace vx::test
