// SPDX-License-Identifier: MIT
#include "platform/vbconv.h"
#include "tests/support/paramnames.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// One text and what ToInt16 should make of it. When ok is false, value is not looked at and its 0
// is only a filler.
struct Int16Case {
    const char* text;
    bool ok;
    int value;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Int16Case.
void PrintTo(const Int16Case& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ToInt16Test : public ::testing::TestWithParam<Int16Case> {};

TEST_P(ToInt16Test, ConvertsAsTheProgramDoes) {
    const auto& c = GetParam();
    const auto v = ToInt16(QString::fromLatin1(c.text));
    // Stops the test on a mismatch, so that the value below is never read from an empty optional.
    ASSERT_EQ(v.has_value(), c.ok) << c.text;
    if (c.ok) {
        EXPECT_EQ(*v, c.value) << c.text;
    }
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and .5 gives 0. The range is
// checked after rounding, so 32767.5 becomes 32768 and is refused. Blanks around a number are
// allowed, but blanks alone or any trailing letter are not.
INSTANTIATE_TEST_SUITE_P(Texts, ToInt16Test,
                         ::testing::Values(Int16Case{"768", true, 768}, Int16Case{" 5", true, 5},
                                           Int16Case{"  -12  ", true, -12}, Int16Case{"2.5", true, 2},
                                           Int16Case{"3.5", true, 4}, Int16Case{"-2.5", true, -2},
                                           Int16Case{"32767", true, 32767}, Int16Case{"32767.5", false, 0},
                                           Int16Case{"-32768", true, -32768}, Int16Case{"40000", false, 0},
                                           Int16Case{"", false, 0}, Int16Case{" ", false, 0},
                                           Int16Case{"x", false, 0}, Int16Case{"1x", false, 0},
                                           Int16Case{".5", true, 0}, Int16Case{"1.2.3", false, 0},
                                           Int16Case{"-", false, 0}, Int16Case{"+7", true, 7}),
                         test::ParamNames([](const Int16Case& c) { return c.text; }));

TEST(VbConv, Int32RangeAndNumericTest) {
    EXPECT_EQ(ToInt32(QStringLiteral("16777215")), 16777215);
    EXPECT_EQ(ToInt32(QStringLiteral("-2147483648")), INT32_MIN);
    // One above the largest 32-bit value gives no result instead of wrapping round to a negative
    // number.
    EXPECT_FALSE(ToInt32(QStringLiteral("2147483648")).has_value());
    EXPECT_TRUE(IsNumeric(QStringLiteral("246")));
    EXPECT_TRUE(IsNumeric(QStringLiteral(" 8 ")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("Days")));
    EXPECT_FALSE(IsNumeric(QStringLiteral("")));
}

TEST(VbConv, LeadingNumberStrAndHex) {
    // LeadingNumber reads as far as the text is a number and ignores the rest. With no number at
    // all it answers 0, so "abc" and "0" cannot be told apart.
    EXPECT_EQ(LeadingNumber(QStringLiteral("12abc")), 12);
    EXPECT_EQ(LeadingNumber(QStringLiteral("  -3.5x")), -3.5);
    EXPECT_EQ(LeadingNumber(QStringLiteral("abc")), 0);
    // StrNum keeps a place for the sign, which is a blank for positive numbers.
    EXPECT_EQ(StrNum(5), QStringLiteral(" 5"));
    EXPECT_EQ(StrNum(-1), QStringLiteral("-1"));
    // The &H prefix is required, while the closing & is optional.
    EXPECT_EQ(ParseHexLiteral(QStringLiteral("&HFF&")), 255);
    EXPECT_EQ(ParseHexLiteral(QStringLiteral("&H8000FF")), 0x8000FF);
    EXPECT_FALSE(ParseHexLiteral(QStringLiteral("FF")).has_value());
}

} // namespace
} // namespace vx
