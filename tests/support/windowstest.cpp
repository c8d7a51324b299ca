// SPDX-License-Identifier: MIT
#include "tests/support/windowstest.h"

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "platform/registry.h"
#include "windows/modStartup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

namespace vx::test {

// Gives a window test its own TMPDIR, a simulated bus and a default configuration record. The
// destructor unloads the forms and flushes their deletions while the bus and the scripted dialogs,
// being members, still exist.
WindowsTest::WindowsTest() {
    qputenv("TMPDIR", temp_.path().toLocal8Bit());
    bus.install();
    ConfigRecord = ConfigRecordType{};
}

WindowsTest::~WindowsTest() {
    UnloadAllForms();
    Flush();
    // TMPDIR, the record and every override go back through PrefixTest's GlobalsGuard.
}

QStringList WindowsTest::tempFiles() const {
    return QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden);
}

void WindowsTest::WhenShown(const QString& formName, std::function<void(Form&)> act) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, formName, act] {
        Form* f = Form::FindForm(formName);
        if (!f || !f->isVisible()) return;
        // Stopped before act runs: act may spin an event loop of its own, where a live timer would
        // call it again.
        poll->stop();
        poll->deleteLater();
        act(*f);
    });
    poll->start();
}

void WindowsTest::Flush() {
    // Handling one round can post new events or deletions, hence several rounds.
    for (int i = 0; i < 3; ++i) {
        // processEvents() alone can leave deferred deletions waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void WindowsTest::StoreConfiguration() {
    clsConfiguration().ConfigurationSaveToReg();
}

QString WindowsTest::ConfigValue(const QString& name) const {
    reg::ForgetLoadedHives(); // what the file holds, as the next start reads it
    const QString v = RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, ConfigKeyRead, name);
    // A missing key and a missing value both come back as a null string.
    return v == REGKEYNOTFOUND || v == VALUENAMENOTFOUND ? QString() : v;
}

} // namespace vx::test
