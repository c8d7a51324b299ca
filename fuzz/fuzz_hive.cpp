// SPDX-License-Identifier: MIT
// The hive reader on any bytes: it must not crash, and what it keeps must read back the same.
// The text written from a parsed hive parses without damage to the very hive that was first
// read - the same keys with the same values in the same order, not merely a hive that is
// written the same way again - and is written again byte for byte.
#include "fuzzsupport.h"
#include "platform/regtext.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace vx::reg::text;

bool SameHive(const Hive& a, const Hive& b) {
    if (a.keys().size() != b.keys().size()) return false;
    for (std::size_t k = 0; k < a.keys().size(); ++k) {
        const Key& x = a.keys()[k];
        const Key& y = b.keys()[k];
        if (x.path != y.path || x.values.size() != y.values.size()) return false;
        for (std::size_t v = 0; v < x.values.size(); ++v) {
            const Value& p = x.values[v];
            const Value& q = y.values[v];
            if (p.name != q.name || p.type != q.type || p.data != q.data) return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Hive first;
    Parse(vx::fuzz::Bytes(data, size), first);
    const QByteArray written = Serialise(first);
    Hive second;
    vx::fuzz::Check(!Parse(written, second).damaged(), "the written hive reads without damage");
    vx::fuzz::Check(SameHive(first, second), "the written hive reads back as the hive first read");
    vx::fuzz::Check(Serialise(second) == written, "the re-read hive is written the same again");
    return 0;
}
