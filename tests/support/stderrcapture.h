// SPDX-License-Identifier: MIT
// What the program writes to stderr (the journal) while the object lives; stderr is given back
// when it goes, and what was captured then still reaches the test's output. stderr goes into a
// pipe rather than a file, so a FullDisk does not stop the journal's lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace vx::test {

class StderrCapture {
public:
    StderrCapture() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
        // Never block the writer: a test writing more than the pipe holds loses the rest.
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(fds[1], STDERR_FILENO);
        ::close(fds[1]);
        read_ = fds[0];
    }
    ~StderrCapture() { end(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Everything written so far, as written ("vorlix: " prefixes kept). The capture goes on.
    QString text() {
        drain();
        return QString::fromUtf8(all_);
    }
    // The journal's lines ("vorlix: ..."), without the prefix. Ends the capture.
    QStringList lines() {
        end();
        QStringList out;
        for (const QString& l : QString::fromUtf8(all_).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(QLatin1String("vorlix: "))) out << l.mid(8);
        return out;
    }
    // Whether a journal line holds every one of the texts. Ends the capture.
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
    void drain() {
        if (read_ < 0) return;
        std::fflush(stderr);
        char buf[4096];
        for (ssize_t n; (n = ::read(read_, buf, sizeof buf)) > 0;)
            all_.append(buf, static_cast<qsizetype>(n));
    }
    void end() {
        if (read_ < 0) return;
        drain();
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        ::close(read_);
        read_ = -1;
        ::fputs(all_.constData(), stderr);
    }

    int read_ = -1;
    int saved_ = -1;
    QByteArray all_;
};

} // namespace vx::test
