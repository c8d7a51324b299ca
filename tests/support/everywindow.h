// SPDX-License-Identifier: MIT
// Every window of the program, made by name, for the tests that walk all of them (menus, text
// fit, palettes). A window is created and loaded as its show procedure would load it, but not
// shown modally: the tests look at it and unload it.
#pragma once

#include "platform/forms.h"

#include <QString>
#include <functional>
#include <vector>

namespace vx::test {

struct WindowMaker {
    QString name;
    // Creates the window; load also runs its Load (the log viewer then finds no file chosen).
    std::function<Form*(bool load)> make;
};

const std::vector<WindowMaker>& EveryWindow();
const WindowMaker& WindowNamed(const QString& name);

// The window names, for parameterised tests.
std::vector<QString> EveryWindowName();

// Every menu action of a window's menu bar, the menu titles included, depth first.
std::vector<QAction*> MenuActions(const Form& f);

} // namespace vx::test
