// What the program writes to stderr (the journal) while the object lives; stderr is given back
// when it goes.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace vx::test {

class CapturedStderr {
public:
    CapturedStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        file_ = std::tmpfile();
        if (file_) ::dup2(::fileno(file_), STDERR_FILENO);
    }
    ~CapturedStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
        if (file_) std::fclose(file_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    QString text() const {
        std::fflush(stderr);
        if (!file_) return {};
        QByteArray all;
        char buf[4096];
        off_t at = 0;
        for (;;) {
            const ssize_t n = ::pread(::fileno(file_), buf, sizeof buf, at);
            if (n <= 0) break;
            all.append(buf, n);
            at += n;
        }
        return QString::fromUtf8(all);
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

} // namespace vx::test
