// SPDX-License-Identifier: MIT
// Fixture and helpers for the configuration windows: a fresh prefix and record per test, the
// window shown and active so the focus really moves, message boxes and colour dialogs scripted.
#pragma once

#include "app/clsConfiguration.h"
#include "app/modRegAPI.h"
#include "app/modRelayStructures.h"
#include "platform/commondialog.h"
#include "platform/system.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "tests/support/testenv.h"
#include "windows/frmConfigBoards.h"
#include "windows/frmConfigColors.h"
#include "windows/frmConfiguration.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

namespace vx::test {

// What the stand-ins of the windows opened from the editor saw. The log-folder window's
// stand-in runs onLogFilePath in place of the user's choice.
struct OpenedWindows {
    int helpGeneral = 0, helpConfiguration = 0, about = 0, logFilePath = 0;
    std::function<void()> onLogFilePath;
};
OpenedWindows& openedWindows();

class ConfigWindowTest : public PrefixTest {
protected:
    ConfigWindowTest();
    ~ConfigWindowTest() override;

    // A typical configuration of this build, stored and loaded as start-up would.
    static void fillRecord(ConfigRecordType& c);
    void storeConfig(const std::function<void(ConfigRecordType&)>& change = {});
    static QString stored(const QString& name);

    template <typename W> W* open() {
        auto* f = new W();
        windows_.push_back(f);
        f->Show(vbModeless);
        activate(f);
        return f;
    }
    static void activate(QWidget* w);
    // Moves the focus to w as Tab would (the leaving box is validated).
    static void focusTo(QWidget* w);
    // Gives w the focus, replaces its whole text by typing, and leaves it with Tab.
    static void typeInto(QWidget* w, const QString& text, bool leave = true);
    static void click(QWidget* w);
    static bool isOpen(const QPointer<Form>& f);

    ScriptedCommonDialogHost dialogs;

private:
    std::vector<QPointer<Form>> windows_;
};

// Acts on the configuration windows as they open modally, one step per window, in order.
class ModalScript {
public:
    using Step = std::function<void(frmConfigEditorBase&)>;
    ModalScript();
    void then(const QString& windowName, Step step) { steps_.push_back({windowName, std::move(step)}); }
    std::vector<QString> seen; // names of the windows the steps ran on
    bool done() const { return steps_.empty(); }

private:
    void poll();
    std::deque<std::pair<QString, Step>> steps_;
    QTimer timer_;
    QPointer<QWidget> last_;
    bool running_ = false;
    int idlePolls_ = 0;
};

} // namespace vx::test
