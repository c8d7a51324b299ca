// SPDX-License-Identifier: MIT
// The start-up keys of the registry as the desktop session sees them. A value in
// HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER under SOFTWARE\Microsoft\Windows\CurrentVersion\Run
// (every start) or ...\RunOnce (next start only) is kept as one XDG autostart entry in
// $XDG_CONFIG_HOME/autostart (default ~/.config/autostart), named
// "vorlix-<hklm|hkcu>-<run|runonce>-<value name>.desktop".
//
// The entry starts the program the value names, with $VORLIX_HOME set to this prefix so it
// sees the same machine: "Exec=env VORLIX_HOME=<prefix> <program>", each argument in double
// quotes when it holds a blank or another reserved character. Only the program path is taken
// from the value: the program reads no command line, and the text after the path is not passed
// on. Paths that no such line can carry alike to every reader (gio, dex, desktop-file-validate)
// get no entry, and the caller is told why (ExecRefusal).
//
// A RunOnce entry first renames itself to "<entry>.ran" and then starts the program, so the
// session starts it once (Exec=sh -c "mv -f -- '<entry>' '<entry>.ran'; exec env ..."). The
// next registry call on that hive (the started program's first one, as a rule) sees the ".ran"
// file, removes the RunOnce value, as Windows does before it starts such a program, and then
// the ".ran" file.
//
// The registry calls this under the hive's lock after every change of these keys, so two
// running copies cannot leave the folder out of step with the hive.
#pragma once

#include "registry.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vx::autostart {

// One start-up value of a hive: key is "Run" or "RunOnce".
struct Entry {
    QString key;
    QString name;
    QString text;
    bool operator==(const Entry&) const = default;
};
using Entries = std::vector<Entry>;

// The key paths below a root that are mirrored, and their short names.
inline const QString StartupKeyBase = QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\");
inline const QStringList StartupKeys = {QStringLiteral("Run"), QStringLiteral("RunOnce")};

// $XDG_CONFIG_HOME/autostart; ~/.config/autostart when the variable is unset or not absolute.
QString Folder();
// "vorlix-hklm-run-VorlixRunMe.desktop". Characters other than letters, digits and "-" in the
// value name are written as "_" and two hexadecimal digits per UTF-8 byte.
QString FileName(reg::HKEY root, const Entry& e);

// The program a value names, in Windows form: the text inside leading double quotes; else the
// text without a trailing marker (a blank, 14 lower-case letters and digits, a blank, "0x" and
// eight hexadecimal digits); else, when a leading part of the text up to a blank is a program
// file that exists, that part (Windows reads an unquoted "C:\x.exe /min" so); else all of it.
QString ProgramPath(const QString& valueText);

// The name, the icon (of the installed icon theme) and the registry value name of the program's
// own entry.
inline const QString AppName = QStringLiteral("Vorlix");
inline const QString IconName = QStringLiteral("org.vorlix.Vorlix");
inline const QString OwnValueName = QStringLiteral("VorlixRunMe");

// Why an entry starting the host program file with this prefix cannot be written so that every
// Desktop Entry reader runs it alike; empty when it can. A RunOnce entry also names its own
// file (entryFile) and refuses more characters, as it passes its paths through a shell.
QString ExecRefusal(const QString& program, const QString& prefix, const QString& entryFile = QString(),
                    bool runOnce = false);

// One argument of an Exec line, in double quotes when it holds a blank or another reserved
// character. Only for texts that ExecRefusal lets through: nothing inside is escaped.
QString QuoteExecArgument(const QString& arg);
// The arguments joined into an Exec value.
QString ExecValue(const QStringList& args);

// The whole .desktop file of an entry; empty, with the reason in error, when the value names no
// program that can be started from a full host path.
QString DesktopFile(reg::HKEY root, const Entry& e, QString* error = nullptr);

// Why the program file at this Windows path cannot be registered to start at log-in through the
// HKEY_LOCAL_MACHINE value VorlixRunMe in the Run key (runOnce false) or the RunOnce key; empty
// when it can. Besides what DesktopFile refuses, the path must name an executable file.
QString RegistrationRefusal(const QString& windowsProgramPath, bool runOnce);

// Brings the folder in line with a change of the hive's start-up values. Returns the text of a
// message for the user when an entry could not be written or removed; empty otherwise.
QString Follow(reg::HKEY root, const Entries& before, const Entries& after);

// The RunOnce entries of current whose programs have been started since the entry was written.
Entries Started(reg::HKEY root, const Entries& current);
// Forgets that those entries ran, once their values are out of the hive.
void ForgetStarted(reg::HKEY root, const Entries& started);

} // namespace vx::autostart
