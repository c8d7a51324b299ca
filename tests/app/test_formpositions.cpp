// SPDX-License-Identifier: MIT
#include "app/clsConfiguration.h"
#include "app/formpositions.h"
#include "app/modRegAPI.h"
#include "platform/system.h"
#include "tests/support/testenv.h"

namespace vx {
namespace {

// Twips land on whole pixels: 15 twips a pixel here.
constexpr double kPixel = 15.0;

// Runs the saving and restoring of window positions against a screen of fixed size and positions
// kept in the registry, one comma-separated text per window name. A test puts such a text there
// with store() or FormPositionSave, or leaves it out to get the defaults, then builds a form with
// form() and passes it to FormPositionRestore. The form's measures are compared to within half a
// pixel, and the recorded message boxes show whether the window's name was accepted. The screen
// size has to be set before a restore, because centred positions are worked out from it.
class FormPositionsTest : public test::PrefixTest {
protected:
    // 15360 by 11520 twips is 1024 by 768 pixels at 15 twips a pixel. The size is held outside the
    // fixture, so the destructor sets it back to 0 by 0 and later tests don't inherit it.
    FormPositionsTest() { sys::setScreenSizeTwipsOverride(15360, 11520); }
    ~FormPositionsTest() override { sys::setScreenSizeTwipsOverride(0, 0); }

    // The size is set while the border is sizable and the wanted border comes after it, so w and h
    // are given the same way whatever border a case asks for. Left 45 and top 60 are whole pixels
    // that no stored text here uses, which makes a measure the restore left alone easy to
    // recognise.
    static std::unique_ptr<Form> form(const QString& name, int border, double w = 3000, double h = 1500) {
        auto f = std::make_unique<Form>(name);
        f->setBorderStyle(vbSizable);
        f->setWidth(w);
        f->setHeight(h);
        f->setBorderStyle(border);
        f->setLeft(45);
        f->setTop(60);
        return f;
    }
    // The value is named after the window. The key has a backslash at both ends here and none in
    // stored().
    static void store(const QString& name, const QString& text) {
        RegistrySetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("\\SOFTWARE\\Vorlix\\Startup\\"),
                         QStringLiteral("String"), name, text);
    }
    static QString stored(const QString& name) {
        return RegistryGetValue(HKEY_LOCAL_MACHINE_ROOT, QStringLiteral("SOFTWARE\\Vorlix\\Startup"), name);
    }
};

// A twip is 1/1440 of an inch, so 96 dots an inch give 1440 / 96 = 15. The tolerance of the other
// tests rests on this.
TEST(TwipsPerPixel, IsFifteenAtNinetySixDpi) {
    EXPECT_DOUBLE_EQ(sys::TwipsPerPixelX(), kPixel);
}

// Nothing is stored for these windows, so the result comes from the defaults, which depend on the
// name, the border and the size of the form.
TEST_F(FormPositionsTest, DefaultsOnFirstStart) {
    struct Case {
        const char* name;
        int border;
        double w, h;
        double left, top, width, height; // expected
    };
    // The sizable frmTime is centred by the size it had before it shrinks: left is (15360 - 3000)
    // / 2 = 6180, where the new width of 2490 would give 6435. A window that fills the screen in
    // one direction goes to the corner in both: at 15360 by 9000 centring would give top 1260, but
    // 0 is expected.
    const Case cases[] = {
        {"frmLogFileViewer", vbSizable, 3000, 1500, 500, 500, 3000, 1500},
        {"frmTime", vbSizable, 3000, 1500, (15360 - 3000) / 2.0, (11520 - 1500) / 2.0, 2490, 990},
        {"frmTime", vbFixedSingle, 3000, 1500, (15360 - 3000) / 2.0, (11520 - 1500) / 2.0, 3000, 1500},
        {"frmAbout", vbFixedDouble, 6000, 4500, (15360 - 6000) / 2.0, (11520 - 4500) / 2.0, 6000, 4500},
        {"frmRelay", vbSizable, 12000, 9000, 1680, 1260, 12000, 9000},
        // Larger than the screen in one direction: top-left corner.
        {"frmRelay", vbSizable, 15360, 9000, 0, 0, 15360, 9000},
        {"frmConfiguration", vbFixedSingle, 9000, 12000, 0, 0, 9000, 12000},
    };
    for (const auto& c : cases) {
        auto f = form(QLatin1String(c.name), c.border, c.w, c.h);
        FormPositionRestore(*f);
        // 500 twips is 33.3 pixels. Rounded to 33 pixels it reads back as 495, which half a pixel,
        // 7.5 twips, still lets through.
        EXPECT_NEAR(f->Left(), c.left, kPixel / 2) << c.name;
        EXPECT_NEAR(f->Top(), c.top, kPixel / 2) << c.name;
        EXPECT_NEAR(f->Width(), c.width, kPixel / 2) << c.name;
        EXPECT_NEAR(f->Height(), c.height, kPixel / 2) << c.name;
    }
    // A name the restore doesn't know brings up a box, so a count of 0 shows that the names in the
    // table are all known.
    EXPECT_EQ(boxes.count(), 0u);
}

// The fields are left, top, width and height. Each is accepted or refused by itself, and width and
// height count only when the border is sizable.
TEST_F(FormPositionsTest, StoredValuesMoveAndOnlySizableWindowsResize) {
    struct Case {
        const char* text;
        int border;
        double left, top, width, height;
    };
    // A position needs at least two fields, so "600" moves nothing, while "-1500,-750" moves the
    // window and keeps its size. Fields after the fourth are ignored. In "300,195,-5010,3990" the
    // width is refused and stays 3000, yet the height after it still becomes 3990. The last case
    // has a height of 1 with 40 zeros, above the Single limit of about 3.4E+38, and only that
    // height is dropped.
    const Case cases[] = {
        {"300,195,5010,3990", vbFixedSingle, 300, 195, 3000, 1500},
        {"300,195,5010,3990", vbSizable, 300, 195, 5010, 3990},
        {"300,195,5010,3990,77,88", vbSizable, 300, 195, 5010, 3990},
        {"600", vbSizable, 45, 60, 3000, 1500},             // one field: the design position
        {"abc,195,x,3990", vbSizable, 45, 195, 3000, 3990}, // a field that is no number: that measure stays
        {"-1500,-750", vbSizable, -1500, -750, 3000, 1500}, // off the screen is allowed
        {"3000000,-3000000", vbSizable, 3000000, -3000000, 3000, 1500}, // far off the screen too
        // Sizes the window refuses keep its own: 0 or below, or more than its twips can hold.
        {"300,195,0,-15", vbSizable, 300, 195, 3000, 1500},
        {"300,195,-5010,3990", vbSizable, 300, 195, 3000, 3990},
        {"300,195,99999999999,3990", vbSizable, 300, 195, 3000, 3990},
        // So do positions that overflow, and a number beyond single precision.
        {"99999999999,-99999999999,5010,3990", vbSizable, 45, 60, 5010, 3990},
        {"300,195,5010,10000000000000000000000000000000000000000", vbSizable, 300, 195, 5010, 1500},
    };
    for (const auto& c : cases) {
        // Each pass overwrites the same value and builds a new form, so nothing carries over from
        // the case before.
        store(QStringLiteral("frmHelpGeneral"), QLatin1String(c.text));
        auto f = form(QStringLiteral("frmHelpGeneral"), c.border);
        FormPositionRestore(*f);
        EXPECT_NEAR(f->Left(), c.left, kPixel / 2) << c.text;
        EXPECT_NEAR(f->Top(), c.top, kPixel / 2) << c.text;
        EXPECT_NEAR(f->Width(), c.width, kPixel / 2) << c.text;
        EXPECT_NEAR(f->Height(), c.height, kPixel / 2) << c.text;
    }
}

TEST_F(FormPositionsTest, SaveWritesTwipsAndSkipsMinimizedAndMaximizedWindows) {
    auto f = form(QStringLiteral("frmRelay"), vbSizable, 9600, 7200);
    f->setLeft(1200);
    f->setTop(900);
    FormPositionSave(*f);
    EXPECT_EQ(stored(QStringLiteral("frmRelay")), QStringLiteral("1200,900,9600,7200"));
    // The second form has the same name but starts at 3000 by 1500, so a width of 9600 can only
    // come from the saved text.
    auto g = form(QStringLiteral("frmRelay"), vbSizable, 3000, 1500);
    FormPositionRestore(*g);
    EXPECT_NEAR(g->Left(), 1200, kPixel / 2);
    EXPECT_NEAR(g->Width(), 9600, kPixel / 2);

    for (int state : {vbMinimized, vbMaximized}) {
        // The move makes a wrong save visible: the text would then no longer begin with 1200.
        f->setLeft(3000);
        f->setWindowStateVb(state);
        // If the state had not taken effect, the save below would be an ordinary one and its check
        // would mean nothing.
        ASSERT_EQ(f->WindowState(), state);
        FormPositionSave(*f);
        EXPECT_EQ(stored(QStringLiteral("frmRelay")), QStringLiteral("1200,900,9600,7200"));
        f->setWindowStateVb(vbNormal);
    }
    // A window of no known name can still be saved.
    auto odd = form(QStringLiteral("frmOdd"), vbFixedSingle);
    FormPositionSave(*odd);
    EXPECT_EQ(stored(QStringLiteral("frmOdd")), QStringLiteral("45,60,3000,1500"));
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(FormPositionsTest, UnknownWindowIsNotRestored) {
    // The text is well formed and would move the window to 300, so it is the unknown name alone
    // that stops the restore and leaves Left at 45.
    store(QStringLiteral("frmOdd"), QStringLiteral("300,200"));
    auto f = form(QStringLiteral("frmOdd"), vbSizable);
    FormPositionRestore(*f);
    // An assertion, because last() needs at least one box to read.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.last().prompt, QStringLiteral("Prior Position Not Set"));
    EXPECT_EQ(boxes.last().title, QStringLiteral("Unsupported Form"));
    EXPECT_EQ(boxes.last().flags, vbOKOnly);
    EXPECT_NEAR(f->Left(), 45, kPixel / 2);
}

TEST_F(FormPositionsTest, RemovingAllPositionsBringsTheDefaultsBack) {
    // Had this value survived the deletion, the window would open at 3000 instead of the default
    // 500.
    store(QStringLiteral("frmLogFileViewer"), QStringLiteral("3000,3000"));
    clsConfiguration().ConfigurationDeleteLastPos();
    auto f = form(QStringLiteral("frmLogFileViewer"), vbSizable);
    FormPositionRestore(*f);
    EXPECT_NEAR(f->Left(), 500, kPixel / 2);
    EXPECT_NEAR(f->Top(), 500, kPixel / 2);
}

// 1234.567 has no exact Single value; the nearest is about 1234.567017. The text therefore has to
// be rounded to seven significant digits, not written out in full.
TEST(SingleText, WritesWholeNumbersWithoutAPoint) {
    EXPECT_EQ(SingleText(1200), QStringLiteral("1200"));
    EXPECT_EQ(SingleText(4567.5), QStringLiteral("4567.5"));
    EXPECT_EQ(SingleText(-7.25), QStringLiteral("-7.25"));
    EXPECT_EQ(SingleText(1234.567), QStringLiteral("1234.567")) << "all seven digits a Single holds";
}

} // namespace
} // namespace vx
