// SPDX-License-Identifier: MIT
// The Windows font names the windows use resolve to their metric-compatible faces.
#include "platform/fonts.h"

#include <QFontInfo>
#include <cctype>
#include <gtest/gtest.h>

namespace {

class FontSubstituteTest : public ::testing::TestWithParam<std::pair<QString, QStringList>> {};

std::string Readable(const ::testing::TestParamInfo<std::pair<QString, QStringList>>& info) {
    std::string name = info.param.first.toStdString();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

} // namespace

// Installed from scripts/deps.sh (fonts-liberation) and mapped at start: without them the
// windows fall back to a wider face and their captions are cut.
TEST_P(FontSubstituteTest, ResolvesToItsStandIn) {
    const auto& [name, faces] = GetParam();
    const QString got = QFontInfo(QFont(name)).family();
    EXPECT_TRUE(faces.contains(got)) << name.toStdString() << " became " << got.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WindowsFonts, FontSubstituteTest, ::testing::ValuesIn(vx::FontSubstitutes()),
                         Readable);

TEST(WindowsFont, TheDialogFontIsASixteenthSmallerAndOthersKeepTheirSize) {
    EXPECT_DOUBLE_EQ(vx::WindowsFont(QStringLiteral("MS Sans Serif"), 8).pointSizeF(), 7.5);
    EXPECT_DOUBLE_EQ(vx::WindowsFont(QStringLiteral("Arial"), 8).pointSizeF(), 8);
}
