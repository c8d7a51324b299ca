// SPDX-License-Identifier: MIT
#include "app/modRelayStructures.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Checks the pair that turns hexadecimal port text into a signed 16-bit number and back. Outer
// blanks and leading zeros don't count towards the four digits, so 00001 passes and 12345 doesn't.
// From 8000 up the value wraps to negative: FFFF reads as -1, and HexPortText writes -1 as FFFF
// again.
TEST(ParseHexPort, ReadsUpToFourSignificantDigitsIntoSixteenBits) {
    const struct {
        const char* text;
        std::optional<std::int16_t> value;
    } cases[] = {
        {"0", 0},
        {"200", 512},
        {"2a0", 672},
        {"2A0", 672},
        {"3f8", 1016},
        {"3F8", 1016},
        {"FFFF", -1},
        {"8000", -32768},
        {"0300", 768},
        {"00001", 1},
        {" 300 ", 768},
        {"12345", std::nullopt},
        {"G00", std::nullopt},
        {"-200", std::nullopt},
        {"+200", std::nullopt},
        {"3 00", std::nullopt},
        {"&H300", std::nullopt},
        {"", std::nullopt},
        {"3.0", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexPort(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(HexPortText(-1), QStringLiteral("FFFF"));
    EXPECT_EQ(HexPortText(672), QStringLiteral("2A0"));
    EXPECT_EQ(HexPortText(0), QStringLiteral("0"));
}

} // namespace
} // namespace vx
