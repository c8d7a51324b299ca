// SPDX-License-Identifier: MIT
#include "everywindow.h"

#include "windows/frmAbout.h"
#include "windows/frmConfigBoards.h"
#include "windows/frmConfigColors.h"
#include "windows/frmConfiguration.h"
#include "windows/frmHelpGeneral.h"
#include "windows/frmLogFileDelete.h"
#include "windows/frmLogFilePath.h"
#include "windows/frmLogFileViewer.h"
#include "windows/frmRelay.h"
#include "windows/frmSplash.h"
#include "windows/frmTime.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

namespace vx::test {

namespace {

// Keeps a single table pairing each window's name with a function that creates it. The lookup by
// name and the list of names both read that table, so a window added there reaches them too.
// Separately, a window's menu tree is flattened into a list of actions.
template <typename W> WindowMaker Maker(const QString& name) {
    // The caller owns the returned window; without load it is only constructed.
    return {name, [](bool load) -> Form* {
                auto* f = new W();
                if (load) f->LoadForm();
                return f;
            }};
}

void Walk(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        out.push_back(a);
        // A title goes in before its entries: File holding Open and Exit gives File, Open, Exit.
        if (QMenu* m = a->menu()) Walk(m->actions(), out);
    }
}

} // namespace

const std::vector<WindowMaker>& EveryWindow() {
    // Built on the first call and kept until exit, so references from WindowNamed stay valid.
    static const std::vector<WindowMaker> all = {
        Maker<frmRelay>(QStringLiteral("frmRelay")),
        Maker<frmConfiguration>(QStringLiteral("frmConfiguration")),
        Maker<frmConfigBoards>(QStringLiteral("frmConfigBoards")),
        Maker<frmConfigColors>(QStringLiteral("frmConfigColors")),
        Maker<frmAbout>(QStringLiteral("frmAbout")),
        Maker<frmHelpGeneral>(QStringLiteral("frmHelpGeneral")),
        Maker<frmHelpConfiguration>(QStringLiteral("frmHelpConfiguration")),
        Maker<frmSplash>(QStringLiteral("frmSplash")),
        Maker<frmTime>(QStringLiteral("frmTime")),
        Maker<frmLogFilePath>(QStringLiteral("frmLogFilePath")),
        Maker<frmLogFileDelete>(QStringLiteral("frmLogFileDelete")),
        Maker<frmLogFileViewer>(QStringLiteral("frmLogFileViewer")),
    };
    return all;
}

const WindowMaker& WindowNamed(const QString& name) {
    for (const auto& m : EveryWindow())
        if (m.name == name) return m;
    // A reference can't stand for "not found", so an unknown name throws.
    throw std::invalid_argument("no such window");
}

std::vector<QString> EveryWindowName() {
    std::vector<QString> out;
    for (const auto& m : EveryWindow())
        out.push_back(m.name);
    return out;
}

std::vector<QAction*> MenuActions(const Form& f) {
    std::vector<QAction*> out;
    // A menu bar nested deeper in the window is not considered; without a direct one the list is
    // empty.
    if (QMenuBar* bar = f.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        Walk(bar->actions(), out);
    return out;
}

} // namespace vx::test
