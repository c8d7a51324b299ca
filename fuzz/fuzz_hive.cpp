// SPDX-License-Identifier: MIT
// The hive reader on any bytes: it must not crash, and what it keeps must read back the same.
// The text written from a parsed hive parses without damage to a hive that is written the same
// way again, byte for byte.
#include "platform/regtext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vx::reg::text;
    Hive first;
    Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), first);
    const QByteArray written = Serialise(first);
    Hive second;
    if (Parse(written, second).damaged()) std::abort();
    if (Serialise(second) != written) std::abort();
    return 0;
}
