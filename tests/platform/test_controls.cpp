// SPDX-License-Identifier: MIT
#include "platform/controls.h"
#include "platform/forms.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace vx {
namespace {

// A window with three boxes and a button, shown and active so the focus moves for real.
class ControlsTest : public ::testing::Test {
protected:
    // The boxes and the button are children of the form's client, so the form owns them and the
    // raw pointers stay valid as long as it does.
    ControlsTest() : form(new Form(QStringLiteral("frmTest"))) {
        for (int i = 0; i < 3; ++i) {
            box[i] = new TextBox(form->client());
            box[i]->setName(QStringLiteral("txtBox"), i);
            // Positions are in twips: the tops are 100, 500 and 900 with a height of 300, so no
            // box covers another and a mouse click reaches the one it is meant for.
            box[i]->Move(100, 100 + 400 * i, 1500, 300);
        }
        button = new CommandButton(form->client(), QStringLiteral("Save"));
        button->Move(2000, 100, 1200, 400);
        form->setClientSizeTwips(4000, 2000);
        form->show();
        // A widget reports the focus only inside the active window, so the window is shown,
        // activated and waited for before the first box takes the focus. The last event run lets
        // that change settle before a test installs its handlers.
        QApplication::setActiveWindow(form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        box[0]->setFocus();
        QApplication::processEvents();
    }
    ~ControlsTest() override { delete form; }

    Form* form;
    TextBox* box[3];
    CommandButton* button;
};

// The focus is asked to leave box 0 three times: by Tab and by a click while refused, then by Tab
// when allowed. That gives three validations but a single GotFocus, from box 1. Box 0 logs no
// GotFocus, so a refused move must not look like the box gaining the focus anew.
TEST_F(ControlsTest, ValidateCancelKeepsTheFocusAndSkipsTheNextGotFocus) {
    std::vector<QString> log;
    bool refuse = true;
    box[0]->Validate = [&](bool& cancel) {
        log.push_back(QStringLiteral("validate 0"));
        // The flag is captured by reference, so changing it later in the test changes what this
        // handler answers without installing another one.
        cancel = refuse;
    };
    box[0]->GotFocus = [&] { log.push_back(QStringLiteral("gotfocus 0")); };
    box[1]->GotFocus = [&] { log.push_back(QStringLiteral("gotfocus 1")); };
    QTest::keyClick(box[0], Qt::Key_Tab);
    EXPECT_TRUE(box[0]->hasFocus());
    QTest::mouseClick(box[2], Qt::LeftButton);
    EXPECT_TRUE(box[0]->hasFocus());
    refuse = false;
    QTest::keyClick(box[0], Qt::Key_Tab);
    EXPECT_TRUE(box[1]->hasFocus());
    const std::vector<QString> expected = {QStringLiteral("validate 0"), QStringLiteral("validate 0"),
                                           QStringLiteral("validate 0"), QStringLiteral("gotfocus 1")};
    EXPECT_EQ(log, expected);
}

TEST_F(ControlsTest, ARefusedBoxSwallowsTheButtonClickThatTriedToTakeTheFocus) {
    int clicks = 0;
    button->Click = [&] { ++clicks; };
    bool refuse = true;
    box[0]->Validate = [&](bool& cancel) { cancel = refuse; };
    // The refused click must leave the count at 0: moving the focus back is not enough if the
    // button's handler has run by then. The same click counts once validation lets go.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(box[0]->hasFocus());
    refuse = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, KeyPressReplacesDropsAndEnterSendsTab) {
    // The handler gets the character by reference and may rewrite it; 0 means nothing is typed.
    // From "8.3x0" the point becomes a colon and the x is dropped, which leaves "8:30".
    box[0]->KeyPress = [&](int& k) {
        if (k == '.') k = ':';
        if (k == 'x') k = 0;
        if (k == 13) SendTab(box[0]);
    };
    QTest::keyClicks(box[0], QStringLiteral("8.3x0"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("8:30"));
    QTest::keyClick(box[0], Qt::Key_Return);
    // Runs whatever events are still waiting, so that a Tab sent from inside the key handler has
    // taken effect before the focus is checked.
    QApplication::processEvents();
    EXPECT_TRUE(box[1]->hasFocus());
}

TEST_F(ControlsTest, MaxLengthLimitsTypingButNotCode) {
    int changes = 0;
    box[0]->Change = [&] { ++changes; };
    box[0]->setMaxLength(8);
    box[0]->setText(QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("10:30:00 pm")) << "setting the limit or the text cuts nothing";
    // Only the text set by code counts as a change; setting the limit before it raises none.
    EXPECT_EQ(changes, 1);
    // Emptied first, since the text is already longer than the limit and typing needs room. Of the
    // 11 characters typed next, the first 8 get in.
    box[0]->setText(QString());
    QTest::keyClicks(box[0], QStringLiteral("10:30:00 pm"));
    EXPECT_EQ(box[0]->Text(), QStringLiteral("10:30:00"));
    box[0]->setSelStart(0);
    // A selection longer than the text is cut to what is there: 100 asked from position 0 gives 8.
    box[0]->setSelLength(100);
    EXPECT_EQ(box[0]->SelLength(), 8);
}

TEST(Controls, CheckBoxClickRunsWhenCodeChangesTheValue) {
    QWidget parent;
    // Declared after its parent so that it is destroyed first; otherwise the parent would delete a
    // child that lives on the stack.
    CheckBox c(&parent, QStringLiteral("Log"));
    int clicks = 0;
    c.Click = [&] { ++clicks; };
    c.setValue(1);
    // Setting the value it already has is no click. The two counted are the changes from 0 to 1
    // and from 1 to 0.
    c.setValue(1);
    c.setValue(0);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(c.Value(), 0);
}

// A graphical button's caption stays readable on whatever colour the button shows: the picture
// of the button holds caption pixels far from its back colour, for black and white alike.
TEST(Controls, AButtonCaptionShowsOnAnyBackColour) {
    const std::int32_t colours[] = {0x000000, 0x101010, 0x400000, 0x404040, 0x808080,
                                    0xC0C0C0, 0x00FFFF, 0x00FF00, 0xFFFFFF};
    Form f(QStringLiteral("frmTest"));
    auto* b = new CommandButton(f.client(), QStringLiteral("Relay Off"));
    b->Move(0, 0, 1140, 315);
    f.show();
    for (std::int32_t bgr : colours) {
        SCOPED_TRACE(bgr);
        b->setBackColor(bgr);
        EXPECT_EQ(b->BackColor(), bgr);
        const QImage picture = b->grab().toImage();
        // The lowest byte is red and the third is blue, so 0x400000 is a dark blue and 0x00FFFF is
        // yellow.
        const QColor back(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
        int caption = 0;
        // Only the middle half of the rows and the middle three quarters of the columns are read,
        // so that the button's border is not counted as caption.
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
            for (int x = picture.width() / 8; x < picture.width() * 7 / 8; ++x) {
                const QColor c = picture.pixelColor(x, y);
                // The distance is the sum of the three channel differences, 765 at most. The hard
                // case is the middle grey 0x808080: black is 384 away and white 381, so either
                // caption colour passes 240 there.
                if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                        std::abs(c.blue() - back.blue()) >
                    240)
                    ++caption;
            }
        EXPECT_GT(caption, 20);
    }
}

TEST(Controls, ColoursGeometryAndEnabledState) {
    QWidget parent;
    Label l(&parent, QStringLiteral("Manual"));
    l.setBackColor(0x00FF00);
    EXPECT_EQ(l.palette().color(QPalette::Window), QColor(0, 255, 0));
    l.setBackColor(0x0000FF); // red is the low byte
    EXPECT_EQ(l.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(l.BackColor(), 0x0000FF);
    // At 15 twips to the pixel, 1665, 30, 600 and 270 become 111, 2, 40 and 18.
    l.Move(1665, 30, 600, 270);
    EXPECT_EQ(l.geometry(), QRect(111, 2, 40, 18));
    EXPECT_DOUBLE_EQ(l.Left(), 1665);
    // Qt reports a child of a disabled parent as disabled, so the control has to answer from its
    // own setting instead.
    parent.setEnabled(false);
    EXPECT_TRUE(l.Enabled()) << "its own setting, whatever its container says";
    l.setEnabled(false);
    EXPECT_FALSE(l.Enabled());
    // There and back through the packed form, with three different channels so that swapping red
    // and blue would show.
    EXPECT_EQ(VbColor(ToVbColor(QColor(1, 2, 3))), QColor(1, 2, 3));
}

// A line on a white container, read back from what was drawn.
class LineTest : public ::testing::Test {
protected:
    // The host is declared before the line and so is constructed first; the line becomes its child
    // and is deleted with it.
    LineTest() : line(new Line(&host)) {
        host.resize(100, 100);
        // The host paints its own white background, so a pixel that is not white in the picture
        // was drawn by the line.
        host.setAutoFillBackground(true);
        QPalette p = host.palette();
        p.setColor(QPalette::Window, Qt::white);
        host.setPalette(p);
    }
    // Each call renders the host and its child again, so a reading reflects the latest change
    // without the window being shown.
    QColor at(int x, int y) { return host.grab().toImage().pixelColor(x, y); }

    QWidget host;
    Line* line;
};

TEST_F(LineTest, OnePixelLineRunsFromItsFirstPointUpToItsLast) {
    line->setEnds(150, 150, 750, 150); // pixels (10, 10) to (50, 10)
    EXPECT_EQ(at(10, 10), QColor(Qt::black));
    EXPECT_EQ(at(49, 10), QColor(Qt::black));
    EXPECT_EQ(at(50, 10), QColor(Qt::white)) << "the last point is left out";
    EXPECT_EQ(at(30, 9), QColor(Qt::white));
    EXPECT_EQ(at(30, 11), QColor(Qt::white));

    // Upwards, in blue: from (20, 60) up to (20, 20).
    line->setEnds(300, 900, 300, 300);
    // Blue is the high byte here. The colour stays set for the diagonal below.
    line->setBorderColor(0xFF0000);
    // The start is painted and the end left out in this direction too, so the rule follows the
    // order of the points, not the smaller coordinate.
    EXPECT_EQ(at(20, 60), QColor(Qt::blue));
    EXPECT_EQ(at(20, 21), QColor(Qt::blue));
    EXPECT_EQ(at(20, 20), QColor(Qt::white));
    EXPECT_EQ(at(30, 10), QColor(Qt::white)) << "the old place is cleared";

    // A diagonal touches one pixel per step.
    line->setEnds(0, 0, 150, 150);
    EXPECT_EQ(at(0, 0), QColor(Qt::blue));
    EXPECT_EQ(at(5, 5), QColor(Qt::blue));
    EXPECT_EQ(at(5, 6), QColor(Qt::white));
}

TEST_F(LineTest, WiderPenCoversItsWidthAndTheEnds) {
    line->setEnds(150, 300, 750, 300); // pixels (10, 20) to (50, 20)
    line->setBorderWidth(3);
    // Three pixels centred on row 20 cover rows 19 to 21.
    for (int y : {19, 20, 21})
        EXPECT_EQ(at(30, y), QColor(Qt::black)) << y;
    EXPECT_EQ(at(30, 23), QColor(Qt::white));
    // A line one pixel wide leaves its end point out; a wider one must cover it.
    EXPECT_EQ(at(50, 20), QColor(Qt::black)) << "round ends reach the end point";
}

TEST_F(LineTest, KeepsItsEndsInTwipsAndTakesNoInput) {
    // Values such as 100 and 7 are not whole pixels, so ends read back from pixel positions would
    // come out changed. Setting one coordinate must leave the others alone.
    line->setEnds(100, 200, 3000, 7);
    EXPECT_DOUBLE_EQ(line->X1(), 100);
    EXPECT_DOUBLE_EQ(line->Y1(), 200);
    EXPECT_DOUBLE_EQ(line->X2(), 3000);
    EXPECT_DOUBLE_EQ(line->Y2(), 7);
    line->setY1(450);
    EXPECT_DOUBLE_EQ(line->Y1(), 450);
    EXPECT_DOUBLE_EQ(line->X2(), 3000);
    EXPECT_TRUE(Control::Of(line)->IsLine());
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
}

} // namespace
} // namespace vx
