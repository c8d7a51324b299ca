// SPDX-License-Identifier: MIT
#include "tests/support/configwindowtest.h"

#include "tests/support/sampleconfig.h"

#include "windows/modShowSubForms.h"
#include "windows/modStartup.h"

#include <QCoreApplication>

namespace vx {

namespace test {

// Gives the configuration window tests a clean start, a stored configuration, simulated keyboard
// and mouse input, and a script for modal windows. The fixture resets the global record and the
// shared counters returned here before and after each test. Modal windows block the code that
// opens them, so ModalScript works from a timer that keeps firing in the nested event loop and
// runs one queued step per window.
OpenedWindows& openedWindows() {
    static OpenedWindows w;
    return w;
}

ConfigWindowTest::ConfigWindowTest() {
    ConfigRecord = ConfigRecordType{};
    openedWindows() = OpenedWindows{};
    sys::setScreenSizeTwipsOverride(15360, 11520);
}

ConfigWindowTest::~ConfigWindowTest() {
    // The entries are QPointers, so a window that has already been deleted reads as null and
    // deleting it does nothing.
    for (auto& w : windows_)
        delete w.data();
    // Runs pending deleteLater calls now, so that no window outlives its test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The record and the screen size go back through PrefixTest's GlobalsGuard.
    openedWindows() = OpenedWindows{};
}

void ConfigWindowTest::fillRecord(ConfigRecordType& c) {
    FillSampleConfiguration(c, Sample::Editor);
}

void ConfigWindowTest::storeConfig(const std::function<void(ConfigRecordType&)>& change) {
    ConfigRecordType c;
    fillRecord(c);
    if (change) change(c);
    ConfigRecord = c;
    clsConfiguration().ConfigurationSaveToReg();
    // The record is wiped after saving, so what the test then sees has come through the registry.
    // The version is read first and set in the record before the load.
    ConfigRecord = ConfigRecordType{};
    ConfigRecord.ConfigVersion = clsConfiguration().ConfigurationLoadVersionFromReg();
    clsConfiguration().ConfigurationLoadFromReg();
}

QString ConfigWindowTest::stored(const QString& name) {
    return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
}

void ConfigWindowTest::activate(QWidget* w) {
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QApplication::processEvents();
}

void ConfigWindowTest::focusTo(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void ConfigWindowTest::typeInto(QWidget* w, const QString& text, bool leave) {
    focusTo(w);
    // Select all makes the first typed key replace the old text. Empty text types no key, hence
    // the separate Delete.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else
        QTest::keyClicks(w, text);
    if (leave) QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
}

void ConfigWindowTest::click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

bool ConfigWindowTest::isOpen(const QPointer<Form>& f) {
    return f && f->IsLoaded();
}

ModalScript::ModalScript() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

void ModalScript::poll() {
    // Waiting for activation and running a step both process events, so the timer can call this
    // again before the step has finished.
    if (running_) return;
    auto* w = dynamic_cast<frmConfigEditorBase*>(QApplication::activeModalWidget());
    if (!w || !w->isVisible()) return;
    if (w == last_ || steps_.empty()) {
        // A window that no step closes would hold the test for ever.
        if (++idlePolls_ > 600) {
            ADD_FAILURE() << "window left open: " << w->Name().toStdString();
            idlePolls_ = 0;
            w->HideForm();
        }
        return;
    }
    idlePolls_ = 0;
    running_ = true;
    last_ = w;
    auto [name, step] = std::move(steps_.front());
    steps_.pop_front();
    seen.push_back(w->Name());
    EXPECT_EQ(w->Name(), name);
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    step(*w);
    running_ = false;
}

} // namespace test
} // namespace vx
