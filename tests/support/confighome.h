// SPDX-License-Identifier: MIT
// A fresh $XDG_CONFIG_HOME inside the test's prefix, so autostart entries of one test never
// meet another's.
#pragma once

#include "tests/support/testenv.h"

#include <QByteArray>
#include <QDir>
#include <QString>

namespace vx::test {

class ScratchConfigHome {
public:
    explicit ScratchConfigHome(const ScratchPrefix& prefix)
        : path_(prefix.path() + QStringLiteral("/config")), previous_(qgetenv("XDG_CONFIG_HOME")) {
        QDir().mkpath(path_);
        qputenv("XDG_CONFIG_HOME", path_.toLocal8Bit());
    }
    ~ScratchConfigHome() { qputenv("XDG_CONFIG_HOME", previous_); }
    QString autostart() const { return path_ + QStringLiteral("/autostart"); }
    // The names of the files in the autostart folder, sorted.
    QStringList entries() const {
        return QDir(autostart()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private:
    QString path_;
    QByteArray previous_;
};

} // namespace vx::test
