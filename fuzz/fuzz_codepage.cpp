// SPDX-License-Identifier: MIT
// The Windows-1252 codec on any bytes. Every byte string decodes to as many characters and
// encodes back to itself, so a run file or log passes through unchanged. The same bytes read as
// UTF-16 text encode to one byte per character: "?" exactly for the characters outside the
// code page, and a byte that decodes back to the character for every other one.
#include "fuzz/fuzzsupport.h"
#include "platform/codepage.h"

#include <bitset>
#include <cstring>
#include <vector>

using vx::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = vx::fuzz::Bytes(data, size);
    const QString decoded = vx::fromAnsi(bytes);
    Check(decoded.size() == bytes.size(), "one character per byte");
    Check(vx::toAnsi(decoded) == bytes, "toAnsi(fromAnsi(bytes)) == bytes");

    // The characters of the code page: what its 256 bytes decode to.
    static const std::bitset<65536> codePage = [] {
        std::bitset<65536> s;
        for (int b = 0; b < 256; ++b)
            s.set(vx::fromAnsi(QByteArray(1, static_cast<char>(b)))[0].unicode());
        return s;
    }();
    Check(codePage.count() == 256, "256 different characters");

    std::vector<char16_t> units(size / 2);
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(char16_t));
    const QString text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
    const QByteArray encoded = vx::toAnsi(text);
    Check(encoded.size() == text.size(), "one byte per character");
    const QString back = vx::fromAnsi(encoded);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (codePage.test(c))
            Check(back[i] == text[i], "a character of the code page comes back");
        else
            Check(encoded[i] == '?', "a character outside the code page becomes ?");
    }
    return 0;
}
