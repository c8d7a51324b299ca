// SPDX-License-Identifier: MIT
// The registry in five calls that take and return text. Each opens the key it needs, does one
// thing, closes the key and tells the user in a message box when something fails; the quiet
// read instead answers "REGKEYNOTFOUND" or "VALUENAMENOTFOUND".
#pragma once

#include <QString>
#include <cstdint>

namespace vx {

constexpr std::uint32_t HKEY_CURRENT_USER_ROOT = 0x80000001u;
constexpr std::uint32_t HKEY_LOCAL_MACHINE_ROOT = 0x80000002u;

inline const QString REGKEYNOTFOUND = QStringLiteral("REGKEYNOTFOUND");
inline const QString VALUENAMENOTFOUND = QStringLiteral("VALUENAMENOTFOUND");

void RegistryDeleteKey(std::uint32_t root, const QString& keyPath);
void RegistryDeleteValue(std::uint32_t root, const QString& keyPath, const QString& valueName);
QString RegistryGetValue(std::uint32_t root, const QString& keyPath, const QString& valueName);
QString RegistryGetValueWarn(std::uint32_t root, const QString& keyPath, const QString& valueName);
// type is "String" (REG_SZ) or "Number" (REG_DWORD).
void RegistrySetValue(std::uint32_t root, const QString& keyPath, const QString& type,
                      const QString& valueName, const QString& value);

// While one lives, the writes made only record where things are (the program's folder and file
// name, a window's position at the start): a failure must not hold what is starting or running,
// so its message goes to the journal at once and is kept for the running main window
// (MsgBoxLater). A batch made only of such writes is reported the same way.
class RecordingWrites {
public:
    RecordingWrites();
    ~RecordingWrites();
    RecordingWrites(const RecordingWrites&) = delete;
    RecordingWrites& operator=(const RecordingWrites&) = delete;
};

// One command that changes several values (a whole configuration, the positions of several
// windows) writes the hive once, under one lock, all of its values or none. The calls above
// made while it lives go into one batch; when the batch cannot be written, the message the
// first of its changes would have given is shown once (not once per value), and the reason
// goes to stderr. Batches opened inside one another make one.
class RegistryBatch {
public:
    RegistryBatch();
    ~RegistryBatch();
    RegistryBatch(const RegistryBatch&) = delete;
    RegistryBatch& operator=(const RegistryBatch&) = delete;
};

// While one lives (a whole load of the configuration), a value the reads cannot read is not told
// on its own: each goes to the journal, and when the outermost one ends a single "Could not read
// Key" message names them all, one "key=" line each.
class GatheredReadFailures {
public:
    GatheredReadFailures();
    ~GatheredReadFailures();
    GatheredReadFailures(const GatheredReadFailures&) = delete;
    GatheredReadFailures& operator=(const GatheredReadFailures&) = delete;
};

// Forgets what this run has learnt of the hives and drops a batch still open, unwritten: the
// registry then looks as a new start of the program finds it.
void RegistryForgetRunState();

} // namespace vx
