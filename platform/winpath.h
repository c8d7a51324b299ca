// SPDX-License-Identifier: MIT
// The emulated machine lives in one folder, the prefix ($VORLIX_HOME, by default
// ${XDG_DATA_HOME:-$HOME/.local/share}/vorlix): system.reg, user.reg and drive_c/.
//
// The program keeps paths in Windows form ("c:\logs\", "c:\VXRestart.run"); only this layer
// turns them into host paths. Drive C is $VORLIX_HOME/drive_c, drive Z is the host's "/", any
// other letter a folder drive_<letter> of the prefix. Letters and names are matched without
// regard to case, as Windows does: an existing host entry whose name differs only in case is
// used.
#pragma once

#include <QByteArray>
#include <QString>

namespace vx::winpath {

QString prefixDir();
QString driveDir(QChar letter);
inline QString driveCDir() {
    return driveDir(QLatin1Char('c'));
}
// Creates the prefix and drive C when missing.
void ensurePrefix();

// "c:\logs\a.log" -> "<prefix>/drive_c/logs/a.log". A path without a drive letter is taken
// from the root of drive C when it starts with "\", and as a relative host path otherwise.
QString toHost(const QString& windowsPath);
// The same path with every name as it is spelt, without asking the disk for another case: what
// toHost gives whenever the path is there as spelt.
QString toHostAsSpelt(const QString& windowsPath);
// A host path back into Windows form: under drive C when it lies there, else under Z:.
// A trailing "/" becomes a trailing "\".
QString fromHost(const QString& hostPath);

// The variables that name the prefix (VORLIX_HOME, XDG_DATA_HOME, HOME) as they stood at the
// last call of changed(), so that what is made from the prefix alone is kept until they change
// (a test, or a benchmark, moves the prefix between calls).
class PrefixWatch {
public:
    // True at the first call, after forget(), and whenever one of them differs from the last call.
    bool changed();
    void forget() { valid_ = false; }

private:
    QByteArray vorlixHome_, dataHome_, home_;
    bool valid_ = false;
};

// Wildcard match ("*", "?") without regard to case, as Windows matches "Vorlix*.log".
bool matchPattern(const QString& pattern, const QString& name);

} // namespace vx::winpath
