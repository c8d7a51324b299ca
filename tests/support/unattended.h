// Fixtures for unattended running: a full disk for every atomic write, and the journal lines a
// piece of code writes to stderr.
#pragma once

#include "platform/atomicfile.h"

#include <QString>
#include <QStringList>
#include <cerrno>
#include <gtest/gtest.h>

namespace vx::test {

// While it lives, every write of an AtomicFile (registry hives, run files, the restart file)
// fails as on a full disk.
class FullDisk {
public:
    explicit FullDisk(int err = ENOSPC) { setAtomicWriteFault(err); }
    ~FullDisk() { setAtomicWriteFault(0); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

// Collects what is written to stderr while it lives; lines() ends the capture.
class JournalCapture {
public:
    JournalCapture() { ::testing::internal::CaptureStderr(); }
    ~JournalCapture() {
        if (!done_) ::testing::internal::GetCapturedStderr();
    }
    JournalCapture(const JournalCapture&) = delete;
    JournalCapture& operator=(const JournalCapture&) = delete;

    // The journal's lines ("vorlix: ..."), without the prefix. Ends the capture.
    QStringList lines() {
        if (!done_) {
            done_ = true;
            const QString all = QString::fromStdString(::testing::internal::GetCapturedStderr());
            for (const QString& l : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                if (l.startsWith(QLatin1String("vorlix: "))) lines_ << l.mid(8);
        }
        return lines_;
    }
    // Whether a journal line holds every one of the texts.
    bool has(std::initializer_list<QString> texts) {
        for (const QString& l : lines()) {
            bool all = true;
            for (const QString& t : texts)
                all = all && l.contains(t);
            if (all) return true;
        }
        return false;
    }

private:
    bool done_ = false;
    QStringList lines_;
};

} // namespace vx::test
