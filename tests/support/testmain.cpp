// SPDX-License-Identifier: MIT
// Shared main of the test programs: keeps every test away from the real home and display.
#include "platform/fonts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/globalsguard.h"
#include "tests/support/portguard.h"

// Runs the tests with home, settings and prefix inside a temporary folder. The variables are set
// before QApplication is built, so Qt starts up with them, and the guards are installed before the
// first test. scratch is declared before app and so outlives it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir scratch;
    const QString root = scratch.path();
    for (const char* sub : {"home", "config", "data", "runtime", "prefix"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // Mode 0700, as the XDG rules demand of a runtime folder.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", (root + QStringLiteral("/home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("VORLIX_HOME", (root + QStringLiteral("/prefix")).toLocal8Bit());
    // A platform already chosen is kept: QT_QPA_PLATFORM=xcb still opens real windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vx::test::InstallPortGuard();
    vx::InstallFontSubstitutes(); // the fonts the program itself uses
    vx::test::GuardEveryTest();
    return RUN_ALL_TESTS();
}
