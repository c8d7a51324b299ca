// A main window under test: a fresh prefix, a test clock, a simulated bus, scripted boxes and
// dialogs, distinct colours for every setting, and the window created, loaded and shown
// offscreen.
#pragma once

#include "app/modRelayStructures.h"
#include "platform/clock.h"
#include "platform/commondialog.h"
#include "platform/previnstance.h"
#include "platform/system.h"
#include "portio/simbus.h"
#include "tests/support/testenv.h"
#include "windows/frmRelay.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

namespace vx::test {

constexpr std::uint16_t TestBase = 0x300;
constexpr std::uint16_t TestInput = 0x301;

// Colours that differ from each other, so a test sees which one a control got.
enum TestColor : std::int32_t {
    cRelayON = 0x00FF00,
    cRelayOFF = 0x004000,
    cTimeON = 0x00FFFF,
    cTimeOFF = 0x808000,
    cManualON = 0xFF00FF,
    cManualOFF = 0x400040,
    cInputON = 0xFFFF00,
    cInputOFF = 0x404000,
    cTTimeBkgrnd = 0xE0E0E0,
    cNameBkgrnd = 0x80FFFF,
};

inline void ResetTestConfig() {
    ConfigRecord = ConfigRecordType{};
    ConfigRecordType& c = ConfigRecord;
    c.ColorRelayON = cRelayON;
    c.ColorRelayOFF = cRelayOFF;
    c.ColorTimeON = cTimeON;
    c.ColorTimeOFF = cTimeOFF;
    c.ColorManualON = cManualON;
    c.ColorManualOFF = cManualOFF;
    c.ColorInputON = cInputON;
    c.ColorInputOFF = cInputOFF;
    c.ColorTTimeBkgrnd = cTTimeBkgrnd;
    c.ColorNameBkgrnd = cNameBkgrnd;
    for (int i = 0; i < 8; ++i)
        c.ColorRelayGroup[static_cast<std::size_t>(i)] = 0x101010 * (i + 1);
    BoardRecord& b = c.Boards[0];
    b.ChipSetType = QStringLiteral("PIO-24");
    b.BaseAddress = static_cast<std::int16_t>(TestBase);
    b.InputAddress = static_cast<std::int16_t>(TestInput);
    for (int r = 0; r < 8; ++r)
        b.RelayName[static_cast<std::size_t>(r)] = QStringLiteral("Relay %1").arg(r + 1);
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
