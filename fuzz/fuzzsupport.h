// SPDX-License-Identifier: MIT
// What the fuzz targets share: the input as bytes, a check that stops the run when a property
// fails, and a throw-away prefix for the targets that reach files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vx::fuzz {

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// libFuzzer keeps the input that made the target abort; the line says which property failed.
inline void Check(bool ok, const char* property) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property failed: %s\n", property);
    std::abort();
}

// Points VORLIX_HOME at a new empty folder in $TMPDIR and creates its drive C; the folder goes
// again when the run ends. Returns the prefix.
inline QString UseThrowAwayPrefix() {
    static QByteArray tmpl = QFile::encodeName(QDir::tempPath() + QStringLiteral("/vorlix-fuzz-XXXXXX"));
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    const QString prefix = QFile::decodeName(tmpl);
    qputenv("VORLIX_HOME", tmpl);
    QDir().mkpath(prefix + QStringLiteral("/drive_c"));
    std::atexit([] { QDir(QFile::decodeName(tmpl)).removeRecursively(); });
    return prefix;
}

} // namespace vx::fuzz
