// SPDX-License-Identifier: MIT
// Which platform getVersion32 reports, and how it reports a failing query.
#include "app/clsWin32Version.h"
#include "tests/support/testenv.h"

using namespace vx;

namespace {

// Runs getVersion32 once for each row, with the platform number and the failure of the query set
// from outside. A row without a number leaves the host's own answer in force. A failing query must
// give an empty text and exactly one message box, and the other rows must give none.
struct PlatformCase {
    const char* name;
    std::optional<std::uint32_t> platformId;
    bool fails;
    const char* expected;
};
void PrintTo(const PlatformCase& c, std::ostream* os) {
    *os << c.name;
}

class Win32VersionTest : public test::PrefixTest, public ::testing::WithParamInterface<PlatformCase> {
protected:
    // Both settings live outside the test object, so they would leak into the next test if they
    // were not reset.
    void TearDown() override {
        sys::setPlatformIdOverride(std::nullopt);
        sys::setGetVersionFails(false);
    }
};

} // namespace

TEST_P(Win32VersionTest, NamesTheWindowsFamilyOrSaysWhyTheQueryFailed) {
    const PlatformCase& c = GetParam();
    sys::setPlatformIdOverride(c.platformId);
    sys::setGetVersionFails(c.fails);
    EXPECT_EQ(clsWin32Version().getVersion32(), QString::fromLatin1(c.expected));
    if (c.fails) {
        // Must stop the test, since last() needs a box to read.
        ASSERT_EQ(boxes.count(), 1u);
        EXPECT_EQ(boxes.last().prompt,
                  QStringLiteral("Can't find DLL entry point GetVersionExA in kernel32\r\n453\r\n"));
        EXPECT_EQ(boxes.last().title, QStringLiteral("Vorlix")) << "the error's source is the title";
        EXPECT_EQ(boxes.last().flags, vbOKOnly);
    } else {
        EXPECT_EQ(boxes.count(), 0u);
    }
}

// 1 and 2 are the numbers with a name; their neighbours 0 and 3 must give "Unknown".
INSTANTIATE_TEST_SUITE_P(, Win32VersionTest,
                         ::testing::Values(PlatformCase{"Host", std::nullopt, false, "95"},
                                           PlatformCase{"Win95Family", 1, false, "95"},
                                           PlatformCase{"NT", 2, false, "NT"},
                                           PlatformCase{"Win32s", 0, false, "Unknown"},
                                           PlatformCase{"Other", 3, false, "Unknown"},
                                           PlatformCase{"QueryFails", std::nullopt, true, ""}),
                         [](const auto& i) { return std::string(i.param.name); });
