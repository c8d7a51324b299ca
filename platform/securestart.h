// SPDX-License-Identifier: MIT
// What a privileged start takes from its caller. The port access taken at start stays with the
// process for its whole run (with /dev/port: every port of the machine), so no code the caller
// chooses may ever run inside it. The dynamic loader already ignores LD_* in secure execution
// (a program with file capabilities or set-id); Qt and the libraries its plugins load do not:
// they would load plugins and modules from folders named by the environment or the command line.
// So when the program starts in secure execution or as root, before the QApplication exists,
// every setting that names such a folder is removed, and every setting that names a plugin is
// kept only when it names one in the system's own plugin folders. Each removal is journalled.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vx::securestart {

// Whether this start must be cleared: secure execution (getauxval(AT_SECURE)) or root.
bool StartIsPrivileged();

// The names (lower case) the system's plugins of one kind ("platforms", "platformthemes",
// "generic", "styles", ...) answer to.
using SystemPluginKeys = std::function<QStringList(const QString& kind)>;
// The keys read from the plugins in the system's own plugin folder, without loading any.
QStringList InstalledPluginKeys(const QString& kind);

// The settings a start is handed, and what is left of them.
struct Settings {
    // The variables looked at; a missing one is not set.
    std::function<std::optional<QByteArray>(const char*)> getenv;
    QList<QByteArray> args; // argv[1..]
};
struct Cleared {
    QList<QByteArray> unset;                      // variables to remove
    QList<std::pair<QByteArray, QByteArray>> set; // variables to set to what is left of them
    QList<QByteArray> args;                       // the arguments left, in their order
    QStringList journal;                          // one line per setting removed or cut
};
Cleared Clear(const Settings& in, const SystemPluginKeys& keys);

// Clears the environment and argv (argc is lowered) of this process when it starts privileged.
// With `held`, the journal's lines are put there instead, for the caller to journal once it
// knows the start goes on.
void ClearUserCodeSettings(int& argc, char** argv, QStringList* held = nullptr);

} // namespace vx::securestart
