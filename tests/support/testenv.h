// SPDX-License-Identifier: MIT
// Test helpers: every test runs in a prefix of its own and with a scripted message box host.
#pragma once

#include "platform/msgbox.h"
#include "tests/support/doubles/pdfprinter.h"
#include "tests/support/doubles/scripteddialogs.h"
#include "tests/support/doubles/scriptedmsgbox.h"
#include "tests/support/doubles/testclock.h"
#include "tests/support/globalsguard.h"

#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vx::test {

// A fresh, empty $VORLIX_HOME for the lifetime of the object.
class ScratchPrefix {
public:
    ScratchPrefix();
    ~ScratchPrefix();
    QString path() const { return dir_.path(); }
    // Host path of a file in drive C ("VXRestart.run" -> <prefix>/drive_c/VXRestart.run).
    QString driveC(const QString& rel = QString()) const;
    QString readFile(const QString& hostPath) const;
    void writeFile(const QString& hostPath, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// The document name a PDF printout carries (its Title, as pdfinfo reads it); "" when none.
QString PdfTitle(const QString& pdfHostPath);

// Pretends, while it lives, that the program file is this Windows-form path.
class ProgramFileAt {
public:
    explicit ProgramFileAt(const QString& windowsPath);
    ~ProgramFileAt();
    ProgramFileAt(const ProgramFileAt&) = delete;
    ProgramFileAt& operator=(const ProgramFileAt&) = delete;
};

// Pretends, while it lives, that the program file is at this absolute host path (mapped into
// Windows form as the real file is).
class ProgramFileAtHost {
public:
    explicit ProgramFileAtHost(const QString& hostPath);
    ~ProgramFileAtHost();
    ProgramFileAtHost(const ProgramFileAtHost&) = delete;
    ProgramFileAtHost& operator=(const ProgramFileAtHost&) = delete;
};

// A dark desktop palette for the whole application for the lifetime of the object (light text
// on dark windows, as dark themes have).
class DarkPalette {
public:
    DarkPalette();
    ~DarkPalette();
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

private:
    QPalette previous_;
};

// The usual fixture: every global put back afterwards, a fresh prefix and a scripted message
// box host.
class PrefixTest : public ::testing::Test {
protected:
    GlobalsGuard globals; // first made, last gone
    ScratchPrefix prefix;
    ScriptedMsgBoxHost boxes;
};

} // namespace vx::test
