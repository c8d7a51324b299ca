// SPDX-License-Identifier: MIT
// Shared fixture of the window tests: a fresh prefix and temporary folder, scripted boxes and
// dialogs, a simulated bus, and no window left behind.
#pragma once

#include "app/modRelayStructures.h"
#include "platform/commondialog.h"
#include "platform/forms.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "tests/support/doubles/simbus.h"
#include "tests/support/testenv.h"

#include <QTemporaryDir>
#include <functional>

namespace vx::test {

class WindowsTest : public PrefixTest {
protected:
    WindowsTest();
    ~WindowsTest() override;

    // Host path of the temporary folder the program uses in this test.
    QString tempDir() const { return temp_.path(); }
    // Files in the temporary folder.
    QStringList tempFiles() const;

    // Runs act on the named window as soon as it is shown (from inside whatever modal loop is
    // running then). act should close it.
    static void WhenShown(const QString& formName, std::function<void(Form&)> act);
    // Lets deferred deletions and posted events run.
    static void Flush();

    // A stored configuration of this build (the record's defaults).
    void StoreConfiguration();
    // A registry value under HKLM\SOFTWARE\Vorlix\Config, or "" when missing.
    QString ConfigValue(const QString& name) const;

    ScriptedCommonDialogHost dialogs;
    vorlixio::SimulatedBus bus;

private:
    QTemporaryDir temp_;
};

} // namespace vx::test
